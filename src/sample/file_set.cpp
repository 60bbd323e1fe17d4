/*
 * Keeps the files in a vector, for their order, beside a hash index from upper-cased name to
 * position, and checks names before either is touched.
 */
#include "sample/file_set.h"

#include <utility>

#include "base/error.h"
#include "base/text/case.h"
#include "base/text/strings.h"

namespace vuldo {
namespace {

constexpr std::size_t ArchiveNameMaxLength = 12;

bool IsValidName(std::string_view name, SampleFilePlace place) {
  if (name.empty()) return false;
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte > 0x7E || c == '\\') return false;
  }
  if (place == SampleFilePlace::Archive)
    return name.size() <= ArchiveNameMaxLength && !Contains(name, "/") && name != "." && name != "..";
  for (std::string_view part : Split(name, '/')) {
    if (part.empty() || part == "." || part == "..") return false;
  }
  return true;
}

}  // namespace

void SampleFileSet::Add(std::string name, std::vector<std::uint8_t> bytes, SampleFilePlace place) {
  RequireArgument(IsValidName(name, place), "name", "SAMPLE_FILE_NAME_INVALID:" + name);
  // The index records the position that the file is about to take, so this must run before
  // push_back. A duplicate leaves both containers as they were, and the name is moved only after
  // its last use in an error text.
  const bool added = index_.emplace(ToUpper(name), files_.size()).second;
  RequireArgument(added, "name", "SAMPLE_FILE_DUPLICATE:" + name);
  files_.push_back({std::move(name), std::move(bytes), place});
}

void SampleFileSet::AddText(std::string name, std::string_view text, SampleFilePlace place) {
  Add(std::move(name), std::vector<std::uint8_t>(text.begin(), text.end()), place);
}

const SampleFile* SampleFileSet::Find(std::string_view name) const {
  const auto found = index_.find(ToUpper(name));
  // The pointer goes into the vector: a later Add may move the files and leave it dangling.
  return found == index_.end() ? nullptr : &files_[found->second];
}

}  // namespace vuldo
