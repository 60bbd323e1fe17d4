// A copy of the classic data as the release sees it: the session opened once on its folder, and its release
// description, when it has one.
//
// The description is `VULDO-RELEASE.JSON` directly in the copy's folder, in any letter case, or a file named
// by the caller. It is outside input: its size is limited and every section checked by its reader. Where it
// gives the digests of the three required files, a copy that differs is refused before anything is built.
// A copy without a description is measured as it is and plays without what only a description can give.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "release/pack.h"
#include "source/archive/source_session.h"
#include "source/release_description.h"

namespace vuldo {

struct VuldoReleaseCopy {
  std::shared_ptr<const VuldoSourceSession> Session;
  std::optional<ReleaseDescription> Description;
  // Lower-case hex of the description's bytes as read.
  std::optional<std::string> DescriptionSha256;
  // The lower-case digests of the three required files, as the session measured them.
  VuldoReleaseCopyDigests Digests;
};

namespace VuldoReleaseCopyV01 {

// The copy's own description file, or nothing.
std::optional<std::filesystem::path> FindDescription(const std::filesystem::path& source_root);

// Opens and validates the folder, and reads the description: `description_file` when given, else the copy's
// own. The session's and the description reader's errors pass on; invalid data
// "RELEASE_COPY_DIFFERS_FROM_DESCRIPTION:<names>" names, sorted and joined with ", ", every required file
// whose digest the description gives and the copy does not have.
VuldoReleaseCopy Open(const std::filesystem::path& source_root,
                      const std::optional<std::filesystem::path>& description_file = std::nullopt);

// The one line about what the copy plays without, for the shell to show; empty when nothing is missing.
std::string MissingFeatures(const std::optional<ReleaseDescription>& description);

}  // namespace VuldoReleaseCopyV01
}  // namespace vuldo
