// A small, valid pair of routing indexes around the routes that a test gives.
//
// Both files are written under "Runtime/hydrator-runtime/manifests" of an install root. Besides the test's
// own routes they hold the eight content families, the four fixed visual groups, one interface group and one
// population group, each fixed group with one picture member of its own, so that both indexes load. A route
// hash that the test leaves empty is made from the key; group route hashes are computed from the members.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vuldo::testing {

struct FixtureAssetRoute {
  std::string Key;
  std::string RouteKind = "IN_PROCESS_SOURCE_INDEX";
  std::vector<std::string> SourceMembers;
  std::vector<std::string> Decoders;
  std::vector<std::string> NormalizedHashes;
  std::string Family = "UI";
  // Made from the key when empty.
  std::string RouteSha256;
  // "RGBA8_PIXELS_<w>x<h>" gives the picture its size.
  std::vector<std::string> NormalizationRules;
};

// Bytes that the visual index announces for a routed asset.
struct FixtureArtifactRoute {
  std::string Key;
  std::string ProducerId;
  std::vector<std::uint8_t> Bytes;
};

struct FixtureGroup {
  std::string GroupId;
  std::string ProducerId = "FIXTURE_GROUP_PRODUCER";
  std::vector<std::string> AssetKeys;
};

struct RoutingFixture {
  std::vector<FixtureAssetRoute> Assets;
  std::vector<FixtureArtifactRoute> Artifacts;
  std::vector<FixtureGroup> Groups;
};

struct WrittenRoutingIndexes {
  std::filesystem::path MainPath;
  std::filesystem::path VisualPath;
  std::string MainSha256;
  std::string VisualSha256;
  // What each asset's route hash ended up as, in the order given.
  std::vector<std::string> AssetRouteHashes;
};

// The route hash the fixture gives a key whose test left it empty.
std::string FixtureRouteHash(const std::string& key);
// The group route hash: the id, then each member's key and route hash, by lower-cased key, one a line.
std::string FixtureGroupRouteHash(const std::string& group_id,
                                  std::vector<std::pair<std::string, std::string>> members);

WrittenRoutingIndexes WriteRoutingIndexes(const std::filesystem::path& install_root,
                                          const RoutingFixture& fixture);

}  // namespace vuldo::testing
