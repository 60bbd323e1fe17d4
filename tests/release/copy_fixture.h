// A small copy of the classic data on disk, opened as a session, for the release's tests.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/files/files.h"
#include "encoders/archive/qda_writer.h"
#include "encoders/still_writers.h"
#include "source/archive/source_session.h"
#include "support/temp_dir.h"

namespace vuldo::testing {

inline constexpr VuldoInfKey CopyInfKey{1, 2, 3, 4, 5, 6, 7, 8};

// Loose files and archive members; START.MIF is always there, as the session requires it, and PAL.COL unless
// a test gives its own: colour i is (i / 4, 1, 2), 6-bit values.
class CopyFixture {
 public:
  void Loose(const std::string& name, std::vector<std::uint8_t> bytes) { loose_[name] = std::move(bytes); }
  void Member(const std::string& name, std::vector<std::uint8_t> bytes) {
    members_.push_back({name, std::move(bytes)});
  }

  const IVuldoSourceSession& Open() {
    if (!loose_.contains("START.MIF")) loose_["START.MIF"] = {1, 2, 3};
    if (!loose_.contains("PAL.COL")) {
      std::vector<std::uint8_t> palette(768);
      for (int i = 0; i < 256; ++i) {
        palette[3 * i] = static_cast<std::uint8_t>(i / 4);
        palette[3 * i + 1] = 1;
        palette[3 * i + 2] = 2;
      }
      loose_["PAL.COL"] = WriteCol(palette);
    }
    for (const auto& [name, bytes] : loose_) WriteFile(folder_ / name, bytes);
    // The archive must hold a member.
    if (members_.empty()) members_.push_back({"EMPTY.TXT", {0}});
    WriteFile(folder_ / "GLOBAL.QDA", WriteQdaArchive(members_, CopyInfKey));
    const VuldoSourceValidationPolicy policy(true, {"START.MIF"});
    session_ = VuldoSourceSession::OpenValidated(folder_.Path(), &policy, nullptr, CopyInfKey);
    return *session_;
  }

 private:
  TempDirectory folder_;
  std::map<std::string, std::vector<std::uint8_t>> loose_;
  std::vector<QdaMemberToWrite> members_;
  std::shared_ptr<const VuldoSourceSession> session_;
};

// A picture of `width` × `height` pixels all of index `index`.
inline std::vector<std::uint8_t> FlatImg(std::int32_t width, std::int32_t height, std::uint8_t index) {
  IndexedPictureToWrite picture{width, height, 0, 0,
                                std::vector<std::uint8_t>(static_cast<std::size_t>(width * height), index)};
  return WriteImg(picture, 0);
}

// A texture set of `count` 64 × 64 tiles, tile t all of index t + 1.
inline std::vector<std::uint8_t> TileSet(int count) {
  std::vector<IndexedPictureToWrite> tiles;
  for (int t = 0; t < count; ++t)
    tiles.push_back({64, 64, 0, 0, std::vector<std::uint8_t>(64 * 64, static_cast<std::uint8_t>(t + 1))});
  return WriteSet(tiles);
}

inline std::vector<std::uint8_t> Text(std::string_view text) { return {text.begin(), text.end()}; }

}  // namespace vuldo::testing
