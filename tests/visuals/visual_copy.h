// A small written copy of the classic data with one picture of each format, its own routing indexes, and the
// visual materializer wired in, for tests of the whole road from a key to a proved PNG in the cache.
//
// Every picture is drawn with the palette file PAL.COL, whose 6-bit values the decoder must expand, except
// one that takes them as stored. Each route's hash is worked from the drawn indices and that palette, never
// from a decode.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/context.h"
#include "encoders/still_writers.h"
#include "support/routing_fixture.h"
#include "support/temp_dir.h"

namespace vuldo::testing {

// A picture route: its key, the member it is drawn from and the pixels it must come back as.
struct DrawnPicture {
  std::string Key;
  std::string Member;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::vector<std::uint8_t> Rgba;
};

// What a test adds to the copy.
struct VisualCopyExtras {
  RoutingFixture Routes;
  // Further members of GLOBAL.QDA.
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> ArchiveMembers;
  // Files beside GLOBAL.QDA, as named on disk.
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> LooseFiles;
  // Sets the profile's own measurements before activation.
  std::function<void(ReleaseProfile&)> Profile;
  // The text of the shipped validation manifest, written beside the routing indexes, from the profile.
  std::function<std::string(const ReleaseProfile&)> Manifest;
};

class VisualCopy {
 public:
  // The routes of `Pictures()`, plus the extras.
  explicit VisualCopy(VisualCopyExtras extras = {});
  ~VisualCopy();

  const std::vector<DrawnPicture>& Pictures() const { return pictures_; }
  const DrawnPicture& Picture(std::string_view member) const;
  // Rewrites one archive member and activates again, so that the session sees it.
  void ReplaceMember(const std::string& name, std::vector<std::uint8_t> bytes);
  const std::filesystem::path& SourceRoot() const { return source_; }
  VuldoContentContext& Context() const { return *context_; }
  // How many group requests reached the visual materializer.
  int GroupRequests() const;
  // Runs `step` inside each later group request, before the group is materialized.
  void DuringGroupRequests(std::function<void()> step);
  // The 6-bit palette as written, and expanded as the pictures use it.
  static std::vector<std::uint8_t> SixBitPalette();
  static std::vector<std::uint8_t> Expanded();

 private:
  void WriteArchive();
  void Activate();

  TempDirectory folder_;
  std::filesystem::path source_;
  std::filesystem::path user_;
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> members_;
  std::vector<DrawnPicture> pictures_;
  RoutingFixture routes_;
  VisualCopyExtras extras_;
  std::shared_ptr<VuldoContentContext> context_;
  std::shared_ptr<IVuldoVisualMaterializer> materializer_;
  std::shared_ptr<VuldoContentContext> previous_;
};

}  // namespace vuldo::testing
