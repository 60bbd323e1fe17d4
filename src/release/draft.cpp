/*
 * Guards the draft's file map: AddFile refuses a taken path before it moves the bytes, and File
 * throws for an absent one.
 */
#include "release/draft.h"

#include "base/error.h"

namespace vuldo {

const VuldoBytes& VuldoReleaseDraft::File(std::string_view path) const {
  const auto found = Files.find(std::string(path));
  RequireOperation(found != Files.end(), "RELEASE_DRAFT_FILE_MISSING:{}", path);
  return found->second;
}

void VuldoReleaseDraft::AddFile(std::string path, VuldoBytes bytes) {
  RequireOperation(!Files.contains(path), "RELEASE_DRAFT_FILE_REPEATED:{}", path);
  Files.emplace(std::move(path), std::move(bytes));
}

}  // namespace vuldo
