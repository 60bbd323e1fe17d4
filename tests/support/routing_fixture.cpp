/*
 * Writes the two routing index files that a test install needs, the main one for assets and the
 * visual one for groups and artifacts. Standing groups that the test did not give are added first,
 * then the asset hashes are settled, since the group and artifact entries are made from them. The
 * main text is finished before the visual one, which holds its hash. The paths, hashes and asset
 * route hashes are returned to the test.
 */
#include "support/routing_fixture.h"

#include <algorithm>
#include <map>

#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/json/serialize.h"
#include "base/json/value.h"
#include "base/text/case.h"

namespace vuldo::testing {
namespace {

json::Value Strings(const std::vector<std::string>& items) {
  json::Value array = json::Value::EmptyArray();
  for (const auto& item : items) array.Append(item);
  return array;
}

// Most ids become part of the key: UI_SOURCE/FIXTURE gives Fixture/UI_SOURCE/FIXTURE/frame0.png.
// Population groups share one fixed path instead.
std::string FixedMemberKey(const std::string& group_id) {
  if (group_id.starts_with("POPULATION_FOLDER/"))
    return "Vuldo/ClassicOriginal/Population/Fixture/frame0.png";
  return "Fixture/" + group_id + "/frame0.png";
}

}  // namespace

std::string FixtureRouteHash(const std::string& key) { return Sha256HexLower("route\n" + key); }

std::string FixtureGroupRouteHash(const std::string& group_id,
                                  std::vector<std::pair<std::string, std::string>> members) {
  // Sorting by lower-case key makes the hash independent of the order in which members are listed;
  // keys that differ only in case keep their listed order. The list is a copy, so the caller's
  // order is untouched, and the keys are hashed in their own case.
  std::stable_sort(members.begin(), members.end(),
                   [](const auto& a, const auto& b) { return ToLower(a.first) < ToLower(b.first); });
  std::string text = group_id + "\n";
  for (const auto& [key, hash] : members) text += key + "\n" + hash + "\n";
  return Sha256HexLower(text);
}

WrittenRoutingIndexes WriteRoutingIndexes(const std::filesystem::path& install_root,
                                          const RoutingFixture& fixture) {
  std::vector<FixtureAssetRoute> assets = fixture.Assets;
  std::vector<FixtureGroup> groups = fixture.Groups;
  const auto has_group = [&](std::string_view prefix, bool exact) {
    return std::any_of(groups.begin(), groups.end(), [&](const FixtureGroup& group) {
      return exact ? group.GroupId == prefix : group.GroupId.starts_with(prefix);
    });
  };
  const std::pair<std::string, bool> standing[] = {
      {"GAME_START/AUTHORITY", true}, {"PLAYABLE_RUNTIME/VIEWMODELS", true},
      {"MAGIC/RUNTIME", true},        {"PRESENTATION/STATIC_RUNTIME", true},
      {"UI_SOURCE/FIXTURE", false},   {"POPULATION_FOLDER/FIXTURE", false}};
  for (const auto& [id, exact] : standing) {
    // An exact id must be present as it stands. For the others the part up to the slash is enough:
    // a test group UI_SOURCE/ANYTHING stops UI_SOURCE/FIXTURE from being added.
    const std::string prefix = exact ? id : id.substr(0, id.find('/') + 1);
    if (has_group(prefix, exact)) continue;
    const std::string key = FixedMemberKey(id);
    // Added behind the test's own assets, with an empty hash that the loop below fills in.
    assets.push_back(
        {key, "IN_PROCESS_SOURCE_INDEX", {"GLOBAL.QDA#FIXTURE.IMG"}, {"FIXTURE_DECODER"}, {}, "UI", ""});
    groups.push_back({id,
                      id.starts_with("POPULATION_FOLDER/") ? "ISOLATED_VISUAL_MULTI_SOURCE_GROUP_V01"
                                                           : "FIXTURE_GROUP_PRODUCER",
                      {key}});
  }

  WrittenRoutingIndexes written;
  std::map<std::string, std::string> hashes;
  json::Value asset_members = json::Value::EmptyObject();
  // Taken by reference because the hash is written back for the artifacts and the result. A hash
  // that the test set is kept; an empty one is replaced by the hash of the key.
  for (auto& asset : assets) {
    if (asset.RouteSha256.empty()) asset.RouteSha256 = FixtureRouteHash(asset.Key);
    hashes[asset.Key] = asset.RouteSha256;
    json::Value entry = json::Value::EmptyObject();
    entry.Add("family", asset.Family);
    entry.Add("route_kind", asset.RouteKind);
    entry.Add("route_sha256", asset.RouteSha256);
    entry.Add("source_members", Strings(asset.SourceMembers));
    entry.Add("decoder_ids", Strings(asset.Decoders));
    entry.Add("normalized_hashes", Strings(asset.NormalizedHashes));
    entry.Add("normalization_rules", Strings(asset.NormalizationRules));
    asset_members.Add(asset.Key, std::move(entry));
  }
  // Covers only the assets the test gave, in its order. This works because the standing ones were
  // appended after them.
  for (std::size_t i = 0; i < fixture.Assets.size(); ++i)
    written.AssetRouteHashes.push_back(assets[i].RouteSha256);

  json::Value families = json::Value::EmptyArray();
  for (const char* name : {"UI", "PRESENTATION", "GAME_START", "STARTING_DUNGEON", "PLAYABLE_RUNTIME",
                           "GLOBAL_RPG", "INTRO_CINEMATICS", "AUDIO_REQUESTED"}) {
    json::Value family = json::Value::EmptyObject();
    family.Add("family", name);
    family.Add("route_kind",
               std::string(name) == "STARTING_DUNGEON" ? "PER_MAP_COMPILER" : "IN_PROCESS_SOURCE_INDEX");
    family.Add("target_route_tree_sha256", Sha256HexLower(std::string("family\n") + name));
    family.Add("decoder_ids", json::Value::EmptyArray());
    family.Add("python_cold_fallback_stage_ids", json::Value::EmptyArray());
    families.Append(std::move(family));
  }
  json::Value main = json::Value::EmptyObject();
  main.Add("schema_id", "QUORVANE_0_9_0_ON_DEMAND_ROUTING_INDEX_V01");
  main.Add("assets", std::move(asset_members));
  main.Add("families", std::move(families));
  main.Add("drevmoor_payload_bytes", 0);
  // The same string is hashed and written to disk. Rendering it again after a change to the tree
  // would break the match with the hash in the visual index.
  const std::string main_text = json::Write(main, json::Canonical);

  json::Value group_members = json::Value::EmptyObject();
  for (const auto& group : groups) {
    std::vector<std::pair<std::string, std::string>> members;
    // A key with no asset goes in with an empty hash, so a test can describe a group whose member
    // is unknown.
    for (const auto& key : group.AssetKeys)
      members.emplace_back(key, hashes.contains(key) ? hashes[key] : "");
    json::Value entry = json::Value::EmptyObject();
    entry.Add("route_sha256", FixtureGroupRouteHash(group.GroupId, members));
    entry.Add("producer_id", group.ProducerId);
    entry.Add("asset_keys", Strings(group.AssetKeys));
    group_members.Add(group.GroupId, std::move(entry));
  }
  json::Value artifacts = json::Value::EmptyObject();
  for (const auto& artifact : fixture.Artifacts) {
    // An artifact takes its route hash and lists from the asset with the same key. Without one it
    // gets the default hash of its key and empty lists, while the size and content hash come from
    // its own bytes.
    const auto asset =
        std::find_if(assets.begin(), assets.end(), [&](const auto& a) { return a.Key == artifact.Key; });
    json::Value entry = json::Value::EmptyObject();
    entry.Add("bytes", static_cast<std::int64_t>(artifact.Bytes.size()));
    entry.Add("producer_id", artifact.ProducerId);
    entry.Add("artifact_sha256", Sha256HexLower(artifact.Bytes));
    entry.Add("route_sha256", asset != assets.end() ? asset->RouteSha256 : FixtureRouteHash(artifact.Key));
    entry.Add("source_members",
              Strings(asset != assets.end() ? asset->SourceMembers : std::vector<std::string>{}));
    entry.Add("decoder_ids", Strings(asset != assets.end() ? asset->Decoders : std::vector<std::string>{}));
    entry.Add("normalized_hashes",
              Strings(asset != assets.end() ? asset->NormalizedHashes : std::vector<std::string>{}));
    artifacts.Add(artifact.Key, std::move(entry));
  }
  json::Value authority = json::Value::EmptyObject();
  authority.Add("main_routing_index_sha256", Sha256HexLower(main_text));
  json::Value visual = json::Value::EmptyObject();
  visual.Add("schema_id", "QUORVANE_0_9_0_ON_DEMAND_VISUAL_ROUTING_V01");
  visual.Add("authority", std::move(authority));
  visual.Add("groups", std::move(group_members));
  visual.Add("artifact_routes", std::move(artifacts));
  visual.Add("drevmoor_payload_bytes", 0);
  visual.Add("prehydrated_content_bytes", 0);
  const std::string visual_text = json::Write(visual, json::Canonical);

  const auto folder = install_root / "Runtime/hydrator-runtime/manifests";
  CreateFolders(folder);
  written.MainPath = folder / "VULDO_ON_DEMAND_ROUTING_INDEX_V01.json";
  written.VisualPath = folder / "VULDO_ON_DEMAND_VISUAL_ROUTING_V01.json";
  WriteFile(written.MainPath, main_text);
  WriteFile(written.VisualPath, visual_text);
  written.MainSha256 = Sha256HexLower(main_text);
  written.VisualSha256 = Sha256HexLower(visual_text);
  return written;
}

}  // namespace vuldo::testing
