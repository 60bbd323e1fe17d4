/*
 * Ties a randomly named folder to an object's lifetime; the destructor swallows the `Error` of a
 * failed removal, since an exception leaving it would end the program.
 */
#include "base/files/temporary_folder.h"

#include <string>

#include "base/error.h"
#include "base/files/files.h"
#include "base/ids/guid.h"

namespace vuldo {

TemporaryFolder::TemporaryFolder(std::string_view prefix)
    : path_(std::filesystem::temp_directory_path() /
            (std::string(prefix) + RandomIdSource().NewId().ToHex().substr(0, 12))) {
  CreateFolders(path_);
}

TemporaryFolder::~TemporaryFolder() {
  try {
    RemoveTree(path_);
  } catch (const Error&) {
  }
}

}  // namespace vuldo
