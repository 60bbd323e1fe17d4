/*
 * Checks that a quest registry loads from JSON text into sorted, queryable data, and that a
 * damaged document is refused with a specific code. Most tests take a valid fixture document,
 * change it in memory, turn it back into text and load that, so the loader sees the same kind of
 * input as in normal use. Helpers return references into the document, which is how a change
 * reaches the text. The remaining tests cover the digest, patches from mods, and lookup of anchors
 * by map and cell.
 */
#include "quests/registry/quest_registry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/error.h"
#include "base/files/files.h"
#include "mods/host/host.h"
#include "support/quests/quest_registry_fixture.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

using test::QuestRegistryDocument;
using test::QuestRegistryText;

// Searches by stage_number and not by position, so a case does not depend on the order of stages
// in the fixture. The reference points into root and is only good while root's stage list is not
// resized.
json::Value& StageOf(json::Value& root, int number) {
  for (json::Value& stage : root.Find("main_campaign")->Find("stages")->Items())
    if (stage.Find("stage_number")->AsInt64() == number) return stage;
  throw std::logic_error("no stage");
}

// The index is the position in the list, not the family's type: palace position 6 is type 2 and
// tavern position 3 is also type 2, as the expected codes below show.
json::Value& FamilyOf(json::Value& root, const char* list, int index) {
  return root.Find(list)->Items()[index];
}

// Gives the refusal's full text. The word "loaded" stands for success and matches none of the
// codes, so a change that the loader wrongly accepts shows up as a readable mismatch.
std::string LoadError(const json::Value& document) {
  try {
    VuldoQuestRegistryLoaderV01::Load(QuestRegistryText(document));
  } catch (const Error& error) {
    return error.what();
  }
  return "loaded";
}

TEST(QuestRegistryLoader, LoadsTheDocumentSortedAndWithItsSubstitutions) {
  const VuldoQuestRegistryV01 registry = test::LoadFixtureQuestRegistry();
  ASSERT_EQ(registry.MainStages.size(), 8u);
  // Stages are stored in order of their number, so stage n sits at index n - 1.
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(registry.MainStages[n - 1].StageNumber, n);
  EXPECT_EQ(registry.Stage(7).GiverCity, "Ossmire");
  EXPECT_EQ(registry.Stage(3).LeadItemId, "VULDO-QUEST-ITEM-STAFF-LEAD-03-V01");
  // Palace families come before tavern work in the one combined list. Index 7 is the tavern list's
  // first item, which the test of the failure keys relies on.
  EXPECT_EQ(registry.GeneratedFamilies[0].Family, VuldoQuestFamilyV01::Palace);
  EXPECT_EQ(registry.GeneratedFamilies[7].Family, VuldoQuestFamilyV01::TavernWork);
  EXPECT_EQ(registry.MainQuestClueSections.size(), 10u);
  // A SHA-256 digest written in hex has 64 digits.
  EXPECT_EQ(registry.SourceRegistrySha256.size(), 64u);
  EXPECT_EQ(registry.CinematicSequence("VULDO-CINEMATIC-SEQUENCE-ENDING-V01").CinematicIds.size(), 2u);
}

TEST(QuestRegistryLoader, TheDigestIsThatOfTheTextAsGiven) {
  const std::string text = QuestRegistryText(QuestRegistryDocument());
  const auto a = VuldoQuestRegistryLoaderV01::Load(text);
  const auto b = VuldoQuestRegistryLoaderV01::Load(text);
  // The leading space changes nothing in the parsed document but gives another digest, so the
  // digest covers the text exactly as given and not a normalized form.
  const auto c = VuldoQuestRegistryLoaderV01::Load(" " + text);
  EXPECT_EQ(a.SourceRegistrySha256, b.SourceRegistrySha256);
  EXPECT_NE(a.SourceRegistrySha256, c.SourceRegistrySha256);
}

TEST(QuestRegistryLoader, RefusesBrokenDocumentsWithTheirCodes) {
  // Each case makes one change to an otherwise valid document and names the start of the error it
  // must cause. Further detail may follow the code, since only the prefix is compared.
  struct Case {
    const char* Name;
    std::function<void(json::Value&)> Change;
    const char* Code;
  };
  // A code often ends with the stable id or the JSON path of the faulty part, so the table also
  // fixes where an error is located. Values are compared exactly: lower-case "none" and "map1" are
  // refused, and 65536 is the first number too large for 16 bits.
  const Case cases[] = {
      {"section 1306 with 11 entries",
       [](json::Value& r) { r.Find("template_sections")->Items()[2].Find("entries")->Append("x"); },
       "MAIN_QUEST_CITIZEN_CLUE_SECTION_MISSING:1306"},
      {"section id with a leading zero",
       [](json::Value& r) { r.Find("template_sections")->Items()[1].Set("section_id", "01305"); },
       "MAIN_QUEST_CITIZEN_CLUE_SECTION_MISSING:1305"},
      {"two stages numbered 3", [](json::Value& r) { StageOf(r, 4).Set("stage_number", 3); },
       "MAIN_QUEST_STAGE_ORDER_INVALID"},
      {"lowercase none boundary",
       [](json::Value& r) { r.Find("cinematic_sequences")->Items()[0].Set("commit_boundary", "none"); },
       "CINEMATIC_COMMIT_BOUNDARY_UNKNOWN:cinematic_sequences[0].commit_boundary: none"},
      {"dismissal boundary on a sequence",
       [](json::Value& r) {
         // AFTER_DISMISSAL is a known boundary, unlike "none" in the case above, so parsing
         // succeeds and it is the sequence's own definition that fails.
         r.Find("cinematic_sequences")->Items()[0].Set("commit_boundary", "AFTER_DISMISSAL");
       },
       "CINEMATIC_SEQUENCE_DEFINITION_INVALID:VULDO-CINEMATIC-SEQUENCE-ILVRA-FIRST-CONTACT-V01"},
      {"sequence naming an unknown film",
       [](json::Value& r) {
         r.Find("cinematic_sequences")->Items()[3].Set("cinematic_ids", json::Value::EmptyArray());
       },
       "CINEMATIC_SEQUENCE_DEFINITION_INVALID:VULDO-CINEMATIC-SEQUENCE-CREDITS-V01"},
      {"null speech section",
       [](json::Value& r) {
         // The null is reported by its path, because it is found while the list is being read.
         r.Find("cinematic_sequences")->Items()[3].Find("speech_section_ids")->Items()[0] = nullptr;
       },
       "CINEMATIC_SEQUENCE_DEFINITION_INVALID:cinematic_sequences[3].speech_section_ids[0]"},
      {"a second stage with two support anchors",
       [](json::Value& r) {
         json::Value& anchors = *StageOf(r, 2).Find("support_quest_anchors");
         // The anchor is copied before the append, as growing the list could invalidate a
         // reference into it. The new id keeps the copy from being a duplicate, so only the number
         // of anchors is at fault.
         json::Value extra = anchors.Items()[0];
         extra.Set("anchor_id", "EXTRA");
         anchors.Append(extra);
       },
       "QUEST_ANCHOR_DENOMINATOR_INVALID"},
      {"support anchor granting the staff piece",
       [](json::Value& r) {
         // Gives the support anchor the item that the main anchor already grants. The counts in
         // the message are all unchanged, and the same id appears under support_items and
         // main_items.
         StageOf(r, 2)
             .Find("support_quest_anchors")
             ->Items()[0]
             .Set("semantic_item_id", test::FixtureStaffPieceId(2));
       },
       "MAIN_QUEST_STAGE_DEFINITION_INVALID:VULDO-MAIN-STAGE-02-V01:lead=VULDO-QUEST-ITEM-STAFF-LEAD-02-V01:"
       "staff=VULDO-QUEST-ITEM-STAFF-PIECE-02-V01:dialogs=6:support=1:main=1:support_items="
       "VULDO-QUEST-ITEM-STAFF-PIECE-02-V01:main_items=VULDO-QUEST-ITEM-STAFF-PIECE-02-V01"},
      {"seventh lead branch",
       [](json::Value& r) {
         // Copies a valid branch under a new name, so the content is fine and only the total,
         // seven where the fixture has six, can be refused.
         StageOf(r, 5)
             .Find("lead_dialogue")
             ->Add("EXTRA", *StageOf(r, 5).Find("lead_dialogue")->Find("ACCEPTED"));
       },
       "MAIN_QUEST_STAGE_DEFINITION_INVALID:VULDO-MAIN-STAGE-05-V01"},
      {"anchor word over 16 bits",
       [](json::Value& r) { StageOf(r, 3).Find("main_quest_anchors")->Items()[0].Set("source_word", 65536); },
       "QUEST_ANCHOR_DEFINITION_INVALID:VULDO-ANCHOR-03-MAIN-5"},
      {"anchor layer in lower case",
       [](json::Value& r) { StageOf(r, 3).Find("main_quest_anchors")->Items()[0].Set("layer", "map1"); },
       "QUEST_ANCHOR_DEFINITION_INVALID:VULDO-ANCHOR-03-MAIN-5"},
      {"inactive tavern family of type 3",
       [](json::Value& r) { FamilyOf(r, "tavern_work_quest_families", 3).Set("source_type_index", 3); },
       "GENERATED_QUEST_FAMILY_INVALID:VULDO-TAVERN-TYPE-2"},
      {"palace level band row of two",
       [](json::Value& r) {
         // Each row of the band table needs its full set of values; removing the last one from a
         // single row is enough to refuse the family.
         FamilyOf(r, "palace_quest_families", 1).Find("level_band_values")->Items()[2].Items().pop_back();
       },
       "PALACE_QUEST_STATIC_TABLES_INVALID:VULDO-PALACE-TYPE-1"},
      {"inactive palace family without tables",
       [](json::Value& r) {
         // A family that is not in use must still carry its tables, so leaving them out cannot
         // serve as a way to switch it off.
         auto& members = FamilyOf(r, "palace_quest_families", 6).Members();
         std::erase_if(members, [](const json::Member& m) { return m.Name == "excluded_target_type_ids"; });
       },
       "PALACE_QUEST_STATIC_TABLES_INVALID:VULDO-PALACE-TYPE-2"},
      {"blank branch entry",
       [](json::Value& r) {
         FamilyOf(r, "palace_quest_families", 0)
             .Find("dialogue_branches")
             ->Find("DECLINE")
             ->Set("entries", json::Value::EmptyArray());
       },
       "QUEST_DIALOGUE_BRANCH_INVALID:VULDO-PALACE-TYPE-0:DECLINE"},
      {"artifact price one short",
       [](json::Value& r) { r.Find("artifact_quests")->Items()[15].Set("offer_price_gold", 949); },
       "ARTIFACT_QUEST_DEFINITION_INVALID:VULDO-ARTIFACT-QUEST-15-V01"},
      {"film decoded with as many frames as declared",
       [](json::Value& r) { r.Find("cinematics")->Items()[4].Set("decoded_frame_count", 11); },
       "CINEMATIC_DEFINITION_INVALID:VULDO-CINEMATIC-FILM02-V01"},
      {"optional token without an empty fallback",
       [](json::Value& r) {
         // The item at position 1 is the token %tok1 named in the code. Being optional, it may not
         // use the VERBATIM behavior.
         r.Find("quest_dialogue_authority")
             ->Find("token_context_contract")
             ->Items()[1]
             .Set("format_behavior", "VERBATIM");
       },
       "QUEST_DIALOGUE_TOKEN_CONTRACT_INVALID:%tok1"},
      {"a wrong villain percentage",
       [](json::Value& r) {
         r.Find("kessok_encounter_authority")->Set("base_percent_after_first_piece", 25);
       },
       "QUEST_REGISTRY_HEADER_OR_DENOMINATOR_INVALID"},
      {"a duplicated artifact id",
       [](json::Value& r) {
         // Both quests remain valid on their own; the clash only shows when ids are compared
         // across the registry.
         r.Find("artifact_quests")->Items()[1].Set("quest_id", test::FixtureArtifactQuestId(0));
       },
       "QUEST_REGISTRY_STABLE_ID_DUPLICATION"},
      {"missing families",
       [](json::Value& r) {
         std::erase_if(r.Members(),
                       [](const json::Member& m) { return m.Name == "tavern_work_quest_families"; });
       },
       "JSON_MEMBER_MISSING:tavern_work_quest_families"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case starts from a fresh document, so changes do not pile up from one case to the next.
    json::Value document = QuestRegistryDocument();
    c.Change(document);
    EXPECT_THAT(LoadError(document), ::testing::StartsWith(c.Code));
  }
  try {
    // Text made only of whitespace gets a code of its own instead of a JSON syntax error.
    VuldoQuestRegistryLoaderV01::Load(" \n ");
    ADD_FAILURE() << "a blank document loaded";
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(), "QUEST_REGISTRY_JSON_EMPTY");
  }
}

TEST(QuestRegistryLoader, ReadsTheFailureKeysOfEitherNameAndTheOptionalTables) {
  json::Value document = QuestRegistryDocument();
  json::Value& tavern = FamilyOf(document, "tavern_work_quest_families", 0);
  // This has to run before the two Add calls, because the alternative names also begin with
  // "failure_" and would be erased with the rest.
  std::erase_if(tavern.Members(), [](const json::Member& m) { return m.Name.starts_with("failure_"); });
  tavern.Add("failure_or_event_section_id", "EVENT-SECTION");
  tavern.Add("failure_or_event_entries", json::Value::EmptyArray());
  const auto registry = VuldoQuestRegistryLoaderV01::Load(QuestRegistryText(document));
  EXPECT_EQ(registry.GeneratedFamilies[7].FailureSectionId, "EVENT-SECTION");
  // The threshold table and the day-doubling flag may be absent, and then read as empty and false.
  EXPECT_TRUE(registry.GeneratedFamilies[7].RewardBandThresholds.empty());
  EXPECT_FALSE(registry.GeneratedFamilies[7].DoubleRouteDays);

  // With neither name present, the error reports the main one, failure_entries, and not the
  // alternative that was just removed.
  std::erase_if(tavern.Members(), [](const json::Member& m) { return m.Name == "failure_or_event_entries"; });
  EXPECT_THAT(LoadError(document),
              ::testing::StartsWith("JSON_MEMBER_MISSING:tavern_work_quest_families[0]: failure_entries"));
}

TEST(QuestRegistryLoader, AppliesTheQuestPatchesOfActiveMods) {
  const testing::TempDirectory temp;
  const auto mod = temp / "mods" / "story";
  CreateFolders(mod / "data");
  // The files must be in place before the host is initialized, since that call is given the folder
  // to read.
  WriteFile(mod / "mod.json",
            std::string_view(R"({"id": "story", "name": "story", "capabilities": ["DataPatch"]})"));
  WriteFile(mod / "data" / "quests.json",
            std::string_view(R"({"domain": "Quests", "patches": [{"targetId": "QUEST_CORE", "payload":
              {"main_campaign": {"first_campaign_text": "A patched beginning."}}}]})"));
  VuldoModRuntimeHostV01 mods;
  mods.InitializeFromDirectories((temp / "mods").string(), (temp / "mods-config.json").string(), false);
  // The mod starts out disabled, so one toggle turns it on; a second one would turn it off again.
  ASSERT_TRUE(mods.ToggleModEnabled("story"));
  ASSERT_TRUE(mods.HasActiveMods());
  const std::string text = QuestRegistryText(QuestRegistryDocument());
  // The payload holds a single member of main_campaign. The load still succeeds, so the patch is
  // merged into the object and the stages beside that member are kept.
  const auto patched = VuldoQuestRegistryLoaderV01::Load(text, &mods);
  const auto plain = VuldoQuestRegistryLoaderV01::Load(text);
  EXPECT_EQ(patched.FirstCampaignText, "A patched beginning.");
  // The same text gives another digest once patched, so the digest tells a modded registry from a
  // plain one.
  EXPECT_NE(patched.SourceRegistrySha256, plain.SourceRegistrySha256);
}

TEST(QuestRegistry, ResolvesAnchorsByMapAndCell) {
  const VuldoQuestRegistryV01 registry = test::LoadFixtureQuestRegistry();
  // This form finds an anchor without naming a layer; the form used below also takes the layer's
  // name.
  const auto* piece = registry.ResolveQuestAnchor(test::FixtureMainMapId(4), 0, 5, 4, 13);
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(piece->SemanticItemId, test::FixtureStaffPieceId(4));
  // The .MIF extension on the map name is ignored. The layer does count: the same cell under MAP1
  // finds nothing.
  EXPECT_NE(registry.ResolveQuestAnchor(test::FixtureSupportMapId(1) + ".MIF", 0, "FLOR", 9, 4, 13), nullptr);
  EXPECT_EQ(registry.ResolveQuestAnchor(test::FixtureSupportMapId(1), 0, "MAP1", 9, 4, 13), nullptr);
  // One cell away there is no anchor. A lookup that finds nothing returns null, which callers must
  // test for, whereas an unknown stage number throws.
  EXPECT_EQ(registry.ResolveQuestAnchor(test::FixtureMainMapId(4), 0, 5, 4, 12), nullptr);
  EXPECT_THROW(registry.Stage(9), Error);
}

}  // namespace
}  // namespace vuldo
