/*
 * Checks how data patches from loaded mods change JSON nodes, whole documents, record registries
 * and typed values. Small helpers turn text into patches and packages, a patcher is built from a
 * list of those packages, and its output is compared with expected JSON. Target ids match in any
 * letter case, and input that no patch touches must come back as it was. Document patching throws
 * on bad input, whereas registry patching returns the raw text and logs a line.
 */
#include "mods/host/patcher.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/json/reader.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;
using Op = VuldoModPatchOperationV01;

json::Value Json(std::string_view text) { return json::Parse(text); }

// A missing payload leaves Payload empty, while the text "null" gives a payload that is present
// and holds JSON null; the tests need both forms.
VuldoModDataPatchRecordV01 Patch(VuldoModDomainV01 domain, std::string target, Op op,
                                 std::optional<std::string_view> payload) {
  VuldoModDataPatchRecordV01 record{domain, std::move(target), op, std::nullopt};
  if (payload) record.Payload = Json(*payload);
  return record;
}

VuldoLoadedModPackageV01 ModWith(std::vector<VuldoModDataPatchRecordV01> patches) {
  VuldoLoadedModPackageV01 mod;
  mod.Manifest.Id = "mod";
  mod.DataPatches = std::move(patches);
  return mod;
}

// A null deletes a key when it merges into an object. In the third case the current stats is 5, so
// the patch object replaces it whole and its "luck": null stays in the result.
TEST(ModPatches, DeepMergeRemovesNullsMergesObjectsAndReplacesTheRest) {
  const struct {
    const char* Current;
    const char* Patch;
    const char* Merged;
  } cases[] = {
      {R"({"stable_id": "x", "damage": 5, "name": "Sword", "tags": ["a"]})", R"({"damage": 7, "name": null})",
       R"({"stable_id":"x","damage":7,"tags":["a"]})"},
      {R"({"stats": {"str": 1, "int": 3}})", R"({"stats": {"str": 2}})", R"({"stats":{"str":2,"int":3}})"},
      {R"({"stats": 5})", R"({"stats": {"str": 2, "luck": null}})", R"({"stats":{"str":2,"luck":null}})"},
      {R"({"tags": ["a"]})", R"({"tags": ["b"]})", R"({"tags":["b"]})"},
      {R"([1, 2])", R"({"a": 1.50})", R"({"a":1.50})"},
      {R"({"a": 1})", R"(3)", R"(3)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Patch);
    const json::Value current = Json(c.Current);
    const auto merged = VuldoModPatcherV01::DeepMerge(current, Json(c.Patch));
    ASSERT_TRUE(merged.has_value());
    EXPECT_EQ(*merged, Json(c.Merged));
    EXPECT_EQ(current, Json(c.Current));
  }
  EXPECT_FALSE(VuldoModPatcherV01::DeepMerge(Json("{}"), std::nullopt).has_value());
}

TEST(ModPatches, AppliesEachModsPatchesInLoadOrder) {
  using enum VuldoModDomainV01;
  const VuldoModPatcherV01 patcher(
      {ModWith({Patch(Items, "sword", Op::Replace, R"({"damage": 9})"),
                Patch(Items, "axe", Op::Merge, R"({"damage": 4})")}),
       ModWith({Patch(Items, "SWORD", Op::Merge, R"({"name": "Blade"})"),
                Patch(Items, "Axe", Op::Remove, std::nullopt), Patch(Items, "bow", Op::Add, "null")})});
  // The first mod's Replace drops "old" and leaves {"damage": 9}, then the second mod's Merge adds
  // the name. In the reverse order the Replace would wipe out the name.
  EXPECT_EQ(*patcher.ApplyDataPatchesToNode(Items, "Sword", Json(R"({"damage": 1, "old": true})")),
            Json(R"({"damage": 9, "name": "Blade"})"));
  EXPECT_FALSE(patcher.ApplyDataPatchesToNode(Items, "axe", Json(R"({"damage": 1})")).has_value());
  EXPECT_FALSE(patcher.ApplyDataPatchesToNode(Items, "bow", Json("{}")).has_value());
  EXPECT_EQ(*patcher.ApplyDataPatchesToNode(Spells, "sword", Json("1")), Json("1"));
  // Ids come back sorted and in upper case, with "sword" and "SWORD" listed once.
  EXPECT_THAT(patcher.ListPatchedTargetIds(Items), ElementsAre("AXE", "BOW", "SWORD"));
  EXPECT_TRUE(patcher.HasAnyPatchesInDomain(Items));
  EXPECT_FALSE(patcher.HasAnyPatchesInDomain(Spells));
}

TEST(ModPatches, PatchesAWholeDocumentAndKeepsItWhenNothingApplies) {
  using enum VuldoModDomainV01;
  const std::string raw = "{ \"quests\": [1],\n \"price\": 1.50 }";
  const VuldoModPatcherV01 merge(
      {ModWith({Patch(Quests, "QUEST_CORE", Op::Merge, R"({"extra": {"a": null}})")})});
  // An applied patch rewrites the document in compact form, yet 1.50 keeps its digits. The raw
  // text has no "extra", so its inner null is stored and not treated as a deletion.
  EXPECT_EQ(merge.ApplyDocumentPatches(Quests, "quest_core", raw),
            R"({"quests":[1],"price":1.50,"extra":{"a":null}})");
  EXPECT_EQ(merge.ApplyDocumentPatches(Quests, "OTHER", raw), raw);
  EXPECT_EQ(merge.ApplyDocumentPatches(Quests, "QUEST_CORE", "  "), "  ");
  EXPECT_EQ(VuldoModPatcherV01().ApplyDocumentPatches(Quests, "QUEST_CORE", raw), raw);

  const VuldoModPatcherV01 remove({ModWith({Patch(Quests, "QUEST_CORE", Op::Remove, std::nullopt)})});
  // Remove has no effect on a whole document; the caller still gets the text.
  EXPECT_EQ(remove.ApplyDocumentPatches(Quests, "QUEST_CORE", raw), raw);

  const VuldoModPatcherV01 no_payload({ModWith({Patch(Quests, "QUEST_CORE", Op::Replace, std::nullopt)})});
  EXPECT_VULDO_ERROR(no_payload.ApplyDocumentPatches(Quests, "QUEST_CORE", raw), ErrorKind::InvalidData,
                     "MOD_PATCH_PAYLOAD_MISSING:QUEST_CORE");
  EXPECT_VULDO_ERROR(merge.ApplyDocumentPatches(Quests, "QUEST_CORE", "{"), ErrorKind::Format,
                     StartsWith("JSON_SYNTAX"));
}

TEST(ModPatches, PatchesRegistryRecordsByIdAndAppendsCompleteNewOnes) {
  using enum VuldoModDomainV01;
  const std::string raw = R"({"schema": 1, "records": [{"stable_id": "knight", "hp": 10}, 7, {"hp": 1},
    {"stable_id": "MAGE", "hp": 4}, {"stable_id": " ", "hp": 0}]})";
  // Of the targets that match no record, just zealot and bard are appended. The cook lacks the
  // required original_id, the ghost is a Merge with nothing to merge into, and the payload of
  // scalar is not an object.
  const VuldoModPatcherV01 patcher({ModWith(
      {Patch(Classes, "KNIGHT", Op::Merge, R"({"hp": 12})"), Patch(Classes, "mage", Op::Remove, std::nullopt),
       Patch(Classes, "zealot", Op::Add, R"({"original_id": 9})"),
       Patch(Classes, "bard", Op::Add, R"({"original_id": 8, "stable_id": "bard"})"),
       Patch(Classes, "cook", Op::Add, R"({"name": "no id"})"),
       Patch(Classes, "ghost", Op::Merge, R"({"original_id": 1})"),
       Patch(Classes, "scalar", Op::Replace, "5")})});
  VuldoModLogV01 log;
  // The vector lists fields that a new record must bring along. The id field is not among them,
  // because zealot gets its missing stable_id from the target id, in upper case.
  EXPECT_EQ(patcher.ApplyRegistryRecordsPatches(Classes, raw, "stable_id",
                                                std::vector<std::string>{"original_id"}, log),
            R"({"schema":1,"records":[{"stable_id":"knight","hp":12},7,{"hp":1},{"stable_id":" ","hp":0},)"
            R"({"original_id":8,"stable_id":"bard"},{"original_id":9,"stable_id":"ZEALOT"}]})");
  EXPECT_TRUE(log.Lines().empty());

  EXPECT_EQ(patcher.ApplyRegistryRecordsPatches(Races, raw, "stable_id", std::nullopt, log), raw);
  EXPECT_EQ(
      patcher.ApplyRegistryRecordsPatches(Classes, R"({"records": {}})", "stable_id", std::nullopt, log),
      R"({"records": {}})");
  const std::string untouched = R"({"records": [{"stable_id": "other"}]})";
  const VuldoModPatcherV01 merge_only({ModWith({Patch(Classes, "ghost", Op::Merge, "{}")})});
  // A patch that exists but matches no record must not reformat the text.
  EXPECT_EQ(merge_only.ApplyRegistryRecordsPatches(Classes, untouched, "stable_id", std::nullopt, log),
            untouched);
}

TEST(ModPatches, FallsBackToTheRawRegistryWithOneLogLineOnAnyFailure) {
  using enum VuldoModDomainV01;
  const VuldoModPatcherV01 patcher(
      {ModWith({Patch(Races, "elf", Op::Merge, "{}"), Patch(Races, "orc", Op::Replace, std::nullopt)})});
  // The three failures arise at different stages: parsing, reading an id that is a number, and
  // applying a Replace that has no payload.
  const std::string cases[] = {"{not json", R"({"records": [{"stable_id": 5}]})",
                               R"({"records": [{"stable_id": "orc"}]})"};
  for (const std::string& raw : cases) {
    SCOPED_TRACE(raw);
    VuldoModLogV01 log;
    EXPECT_EQ(patcher.ApplyRegistryRecordsPatches(Races, raw, "stable_id", std::nullopt, log), raw);
    EXPECT_THAT(log.Lines(), ElementsAre(StartsWith("REGISTRY_PATCH_FALLBACK:Races:")));
  }
}

struct Weapon {
  std::string Name;
  std::int32_t Damage = 0;
  bool operator==(const Weapon&) const = default;
};
VULDO_FIELDS(Weapon, Name, Damage)

TEST(ModPatches, PatchesATypedValueThroughItsJsonForm) {
  using enum VuldoModDomainV01;
  // The patch key DAMAGE reaches the Damage field, so letter case in field names does not matter
  // on this path.
  const VuldoModPatcherV01 patcher({ModWith({Patch(Items, "sword", Op::Merge, R"({"DAMAGE": 7})"),
                                             Patch(Items, "axe", Op::Remove, std::nullopt)})});
  EXPECT_EQ(patcher.ApplyDataOverride(Items, "sword", Weapon{"Sword", 5}), (Weapon{"Sword", 7}));
  // A removed target gives a default-built value, here an empty name and damage 0, so the type
  // must be default constructible.
  EXPECT_EQ(patcher.ApplyDataOverride(Items, "axe", Weapon{"Axe", 5}), Weapon{});
  EXPECT_EQ(patcher.ApplyDataOverride(Items, "bow", Weapon{"Bow", 2}), (Weapon{"Bow", 2}));
}

}  // namespace
}  // namespace vuldo
