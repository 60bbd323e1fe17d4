// A small classic folder that holds a starting dungeon: START.MIF and START.INF loose beside a GLOBAL.QDA,
// written with the encoders.
//
// The one level is 50 x 50 cells of floor walled round the edge, with the gate at (46, 48) in the south
// wall, a door in a short wall, and three cells that a player may stand in although their cells are solid:
// a low raised platform (height 0), a diagonal wall and a colliding edge.
#pragma once

#include <cstdint>
#include <memory>

#include "source/archive/source_session.h"
#include "source/release_profile.h"
#include "support/temp_dir.h"

namespace vuldo::testing {

struct FixtureCell {
  std::int32_t X = 0;
  std::int32_t Y = 0;
};

class StartingDungeonInstall {
 public:
  static constexpr FixtureCell PlayerStart = {10, 10};
  static constexpr FixtureCell Gate = {46, 48};
  static constexpr FixtureCell Door = {30, 30};
  static constexpr FixtureCell LowPlatform = {20, 20};
  static constexpr FixtureCell Diagonal = {22, 20};
  static constexpr FixtureCell CollidingEdge = {24, 20};

  // `inf_comment` changes START.INF's bytes, and so its digest, without changing what it says.
  explicit StartingDungeonInstall(std::string_view inf_comment = {});

  const std::filesystem::path& Path() const { return folder_.Path(); }
  std::shared_ptr<const VuldoSourceSession> Session() const;
  // The digests of GLOBAL.QDA, START.MIF and START.INF as the release builder measures them.
  ReleaseProfile Profile() const;
  // Rewrites START.INF with another comment, so that its digest changes.
  void RewriteInf(std::string_view inf_comment) const;

 private:
  TempDirectory folder_;
};

}  // namespace vuldo::testing
