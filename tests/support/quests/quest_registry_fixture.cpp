/*
 * Builds a quest registry as a json::Value tree, writes the tree as JSON text and loads it through
 * the registry loader; a speech registry is made in a similar way from a struct document. Each
 * helper in the unnamed namespace returns one finished subtree, which QuestRegistryDocument moves
 * into its parent, so calls share no state and a test may alter the tree it gets. Passing a
 * changed tree through QuestRegistryText gives the text to load. The Fixture functions make the
 * ids for both the document and the tests, so the two agree without the tests reading the tree.
 */
#include "support/quests/quest_registry_fixture.h"

#include <fmt/format.h>

#include <map>

#include "base/json/serialize.h"

namespace vuldo::test {

namespace {

json::Value Strings(std::initializer_list<std::string> texts) {
  json::Value array = json::Value::EmptyArray();
  for (const auto& text : texts) array.Append(text);
  return array;
}

json::Value Numbers(std::initializer_list<int> numbers) {
  json::Value array = json::Value::EmptyArray();
  for (const int n : numbers) array.Append(n);
  return array;
}

// Numbers the entries from 1 so that those of one section differ: the stem "The relic fades" with
// a count of 3 gives "The relic fades 1." to "The relic fades 3.". A count of zero gives an empty
// array.
json::Value Repeated(const std::string& stem, int count) {
  json::Value array = json::Value::EmptyArray();
  for (int i = 0; i < count; ++i) array.Append(fmt::format("{} {}.", stem, i + 1));
  return array;
}

json::Value Branch(const std::string& section, json::Value entries) {
  json::Value branch = json::Value::EmptyObject();
  branch.Add("section_id", section);
  branch.Add("entries", std::move(entries));
  return branch;
}

// The id is made of stage, role and x, as in VULDO-ANCHOR-01-SUPPORT-3, so two anchors of the same
// stage and role need different x values to keep their ids apart. The map id comes without its
// extension, which is added for mif_name.
json::Value Anchor(int stage, const std::string& role, const std::string& map_id, int x,
                   const std::string& item) {
  json::Value a = json::Value::EmptyObject();
  a.Add("anchor_id", fmt::format("VULDO-ANCHOR-{:02}-{}-{}", stage, role, x));
  a.Add("role", role);
  a.Add("map_id", map_id);
  a.Add("mif_name", map_id + ".MIF");
  // Has the length of a SHA-256 digest in hex, but is not the hash of any file.
  a.Add("mif_sha256", std::string(64, 'a'));
  a.Add("level_index", 0);
  a.Add("layer", "FLOR");
  a.Add("x", x);
  a.Add("y", 4);
  // The low byte, 0x0D, is 13, the same number as in flat_index, source_item_id and the asset name
  // below.
  a.Add("source_word", 0x800D);
  a.Add("flat_index", 13);
  a.Add("source_item_id", 13);
  a.Add("asset", "FLAT13");
  a.Add("semantic_item_id", item);
  a.Add("semantic_event", "PLAYER_ACQUIRED_ITEM");
  a.Add("duplicate_policy", "FIRST_STAGE_ITEM_GRANT_WINS");
  return a;
}

// Takes n from 1 to 8. Names count from n itself, while the province index and the location ids
// count from n - 1, so stage 1 is "Province 1" with index 0 and its main location is in P00.
json::Value Stage(int n) {
  json::Value s = json::Value::EmptyObject();
  s.Add("stage_number", n);
  s.Add("stage_id", FixtureStageId(n));
  s.Add("staff_piece_item_id", FixtureStaffPieceId(n));
  s.Add("province", fmt::format("Province {}", n));
  s.Add("province_index", n - 1);
  s.Add("main_location_name", fmt::format("Vault {}", n));
  s.Add("main_location_id", FixtureMainLocationId(n));
  s.Add("main_map_id", FixtureMainMapId(n));
  s.Add("main_source_map_id", FixtureMainMapId(n) + ".MIF");
  s.Add("support_location_name", fmt::format("Crypt {}", n));
  s.Add("support_location_id", FixtureSupportLocationId(n));
  s.Add("support_map_id", FixtureSupportMapId(n));
  s.Add("support_source_map_id", FixtureSupportMapId(n) + ".MIF");
  // Stage 7 is written as Conclave although FixtureGiverCity(7) returns Ossmire, so for that stage
  // a test cannot compare this field with the helper's result.
  s.Add("giver_city", n == 7 ? std::string("Conclave") : FixtureGiverCity(n));
  // Stages 1, 4 and 7 get RULER, 2, 5 and 8 MAGES_GUILD, 3 and 6 TEMPLE, so each role occurs at
  // least twice.
  s.Add("giver_role", n % 3 == 0 ? "TEMPLE" : n % 3 == 1 ? "RULER" : "MAGES_GUILD");
  // Adds a section id and its text under one key, so the two cannot drift apart: "lead_item" with
  // "LEAD" at stage 2 writes lead_item_section_id as LEAD2 next to lead_item_text.
  const auto text = [&](const char* key, const char* section, const std::string& value) {
    s.Add(std::string(key) + "_section_id", fmt::format("{}{}", section, n));
    s.Add(std::string(key) + "_text", value);
  };
  // Ilvra's visions and Kessok's taunts are spoken: their sections are speech sections.
  s.Add("ilvra_section_id", std::to_string(1293 + n));
  s.Add("ilvra_text", fmt::format("Ilvra speaks of stage {} to %pcn.", n));
  text("lead_item", "LEAD", fmt::format("You found the lead of stage {}, %pcf.", n));
  text("staff_piece", "PIECE", fmt::format("Piece {} of the staff is yours.", n));
  text("main_reveal", "MREV", fmt::format("The vault of stage {} is revealed.", n));
  text("support_reveal", "SREV", fmt::format("The crypt of stage {} is revealed.", n));
  // Has no section id beside it, which is why it does not go through the lambda.
  s.Add("arrival_text", fmt::format("You arrive at vault {}.", n));
  // Gives 1392 to 1399, within the range to which FixtureSpeechRegistry assigns KESSOK_MORVEK. The
  // vision ids, 1294 to 1301, lie below that range and belong to ILVRA_VELLAMOR. Moving either
  // base can put a stage's section under the wrong speaker.
  s.Add("kessok_section_id", std::to_string(1391 + n));
  s.Add("kessok_text", fmt::format("Kessok mocks %pcn at piece {}.", n));
  s.Add("lead_dialogue_section_ids", Strings({"L1", "L2", "L3", "L4", "L5", "L6"}));
  s.Add("lead_offer_entries", Strings({fmt::format("Will you seek lead {}, %pcn?", n)}));
  json::Value branches = json::Value::EmptyObject();
  // The keys are taken from the stage definition, so a key added there gets a branch here without
  // a change to this loop.
  for (const char* key : VuldoQuestStageDefinitionV01::BranchKeys)
    branches.Add(key,
                 Branch(fmt::format("LEAD{}-{}", n, key), Strings({fmt::format("{} {} for %pcf.", key, n)})));
  s.Add("lead_dialogue", std::move(branches));
  json::Value support = json::Value::EmptyArray();
  // The support map holds the lead item of the stage, and the main map further down holds its
  // staff piece.
  support.Append(
      Anchor(n, "SUPPORT", FixtureSupportMapId(n), 3, VuldoQuestStageDefinitionV01::LeadItemIdFor(n)));
  // Only stage 1 has a second support anchor. It offers the same lead item at another x, so the
  // document has a case where two anchors grant one item, and the total becomes 8 * 2 + 1 = 17.
  if (n == 1)
    support.Append(
        Anchor(n, "SUPPORT", FixtureSupportMapId(n), 9, VuldoQuestStageDefinitionV01::LeadItemIdFor(n)));
  s.Add("support_quest_anchors", std::move(support));
  json::Value main = json::Value::EmptyArray();
  main.Append(Anchor(n, "MAIN", FixtureMainMapId(n), 5, FixtureStaffPieceId(n)));
  s.Add("main_quest_anchors", std::move(main));
  return s;
}

// The tokens a family's texts may use: those its quests always carry.
std::string FamilyTokens(int type, bool palace) {
  // The conditions add up. A palace family of type 5 gets this base, then %r, %mi, the pair %tg
  // and %o, and the pair %tan and %mt; a tavern family of type 1 gets the base and %omq only.
  std::string tokens = " (%qt, %a gold, %ti days, by %da, to %nr)";
  if (!palace && type <= 1) tokens += " [%omq]";
  if (type == 3 || type == 5) tokens += " [%r]";
  if (type == 4) tokens += " [%tt]";
  if (palace) tokens += " [%mi]";
  if (palace && type != 6) tokens += " [%tg, %o]";
  if (palace && type >= 4) tokens += " [%tan, %mt]";
  return tokens;
}

// The active flag decides the disposition, the three permission fields and the reachability
// together, so they cannot contradict each other. An inactive family still has its sections,
// branches and, for a palace, its tables, but its texts carry no tokens beyond %pcn.
json::Value Family(const std::string& family_id, int type, bool active, bool palace) {
  const std::string tokens = active ? FamilyTokens(type, palace) : std::string();
  json::Value f = json::Value::EmptyObject();
  f.Add("family_id", family_id);
  f.Add("offer_section_id", family_id + "-OFFER");
  f.Add("offer_entries", Strings({"Take this work, %pcn?"}));
  f.Add("completion_section_id", family_id + "-DONE");
  f.Add("completion_entries", Strings({"Well done."}));
  f.Add("failure_section_id", family_id + "-FAIL");
  f.Add("failure_entries", Strings({"You failed."}));
  f.Add("journal_section_id", family_id + "-JOURNAL");
  f.Add("journal_entries", Strings({"Work for %pcn."}));
  json::Value branches = json::Value::EmptyObject();
  for (const char* key : {"OFFER", "ACCEPTED", "DECLINE", "COMPLETION", "FAILURE", "JOURNAL"}) {
    // The tokens are placed before the full stop. Both entries of a branch carry the same tokens
    // and differ only in the closing " Again.", so whichever entry is picked needs the same
    // context.
    const std::string text = fmt::format("{} of {} for %pcn{}.", key, family_id, tokens);
    branches.Add(key, Branch(family_id + "-" + key, Strings({text, text + " Again."})));
  }
  // ITEM_PICKUP belongs to type 1 of both palace and tavern, NO_OFFER to palace type 0 alone; the
  // other families lack these keys altogether.
  if (type == 1) branches.Add("ITEM_PICKUP", Branch(family_id + "-ITEM", Strings({"You pick it up."})));
  if (palace && type == 0) branches.Add("NO_OFFER", Branch(family_id + "-NONE", Strings({"No work today."})));
  f.Add("dialogue_branches", std::move(branches));
  f.Add("selection_disposition", active ? "IMPLEMENTED_EXACT" : "ORIGINAL_UNUSED");
  f.Add("active_original_family", active);
  f.Add("product_binding_allowed", active);
  f.Add("save_state_allowed", active);
  f.Add("reachability_classification",
        active ? "ACTIVE_REACHABLE_ORIGINAL_FAMILY" : "ORIGINAL_UNUSED_DEAD_TEMPLATE");
  f.Add("source_type_index", type);
  f.Add("selection_owner", "RANDOM_SELECTOR");
  f.Add("deadline_formula", "ROUTE_DAYS");
  f.Add("reward_formula", "BAND_TABLE");
  // Tavern families have none of these keys, while the inactive palace family has them all.
  if (palace) {
    f.Add("reward_band_thresholds", Numbers({-8, -4, 0, 4, 8}));
    f.Add("reward_context_coefficients", Numbers({256, 256, 256}));
    f.Add("level_band_thresholds", Numbers({4, 8, 12, 16}));
    json::Value rows = json::Value::EmptyArray();
    // Each cell is different, so a value tells its place: 22 can only be row 2, column 1, counting
    // from zero. The rows run from 10, 20, 30 to 13, 23, 33.
    for (int r = 0; r < 4; ++r) rows.Append(Numbers({10 + r, 20 + r, 30 + r}));
    f.Add("level_band_values", std::move(rows));
    f.Add("selection_target_pool_thresholds", Numbers({4, 8, 12, 16, 24}));
    f.Add("selection_target_pool_values", Numbers({0, 1, 2, 3, 6}));
    f.Add("excluded_target_type_ids", Numbers({1, 2, 4, 5, 6, 9, 12}));
  }
  return f;
}

// Takes i from 0 to 15, where the stages count from 1.
json::Value Artifact(int i) {
  json::Value a = json::Value::EmptyObject();
  a.Add("quest_id", FixtureArtifactQuestId(i));
  a.Add("text_order_index", i);
  // The ordinal runs against the text order: i = 0 has ordinal 15 and i = 15 has ordinal 0. No i
  // has the same number in both, so code that confuses the two indexes gets a different artifact.
  // The stable id follows the ordinal, not i.
  a.Add("source_artifact_ordinal", 15 - i);
  a.Add("artifact_stable_id", VuldoArtifactQuestDefinitionV01::StableIdFor(15 - i));
  a.Add("artifact_id", 128 + i);
  a.Add("artifact_name", fmt::format("Relic {}", i));
  // Wraps after eight, so each index from 0 to 7 is used by two artifacts.
  a.Add("first_province_index", i % 8);
  a.Add("second_province_policy", "ORIGINAL_RANDOM_0_TO_7_EXCLUDING_FIRST");
  // Runs from 500 to 950, with a different price for each artifact.
  a.Add("offer_price_gold", 500 + 30 * i);
  a.Add("deadline_minimum_days", 2);
  a.Add("deadline_maximum_days_exclusive", 8);
  a.Add("local_dungeon_index_minimum", 2);
  a.Add("local_dungeon_index_maximum", 15);
  a.Add("world_dungeon_slot_minimum", 34);
  a.Add("world_dungeon_slot_maximum", 47);
  a.Add("map_item_id", fmt::format("VULDO-QUEST-ITEM-ARTIFACT-MAP-{:02}-V01", i));
  a.Add("rumor_section_id", fmt::format("RUMOR{}", i));
  a.Add("rumor_entries", Repeated("They say %an in %mpr knows of %art, rumour", 3));
  // The stem reaches fmt as an argument and not as the format string, so its percent tokens come
  // through unchanged. The number lands after the last word, as in "Offer 1.".
  a.Add("initial_offer_source_entries", Repeated("The map to %art costs %oap gold; %dit days. Offer", 15));
  a.Add("repeat_offer_source_entries", Repeated("Still %ap gold for %arc. Repeat", 15));
  // Here the key itself is the stem of the section id, so "map_found" for relic 4 gives
  // map_found4.
  const auto text = [&](const char* key, const std::string& value) {
    a.Add(std::string(key) + "_section_id", fmt::format("{}{}", key, i));
    a.Add(std::string(key) + "_text", value);
  };
  text("map_found", "The map shows %adn in %apr.");
  text("artifact_found", "You hold %art.");
  text("artifact_map_hint", "Seek the map in %amn.");
  text("artifact_location_hint", "%art lies in %adn.");
  a.Add("artifact_vanish_section_id", fmt::format("VANISH{}", i));
  a.Add("artifact_vanish_entries", Repeated("The relic fades", 3));
  text("lore", fmt::format("Lore of relic {}.", i));
  a.Add("unique_reward", true);
  a.Add("random_loot_allowed", false);
  a.Add("executable_authority", "ARTIFACT_TABLE");
  a.Add("binding_disposition", "IMPLEMENTED_EXACT");
  return a;
}

json::Value Cinematic(const std::string& id, const std::string& stem, const std::string& family, int frames) {
  json::Value c = json::Value::EmptyObject();
  c.Add("cinematic_id", id);
  c.Add("source_name", stem + ".FLC");
  c.Add("source_sha256", std::string(64, 'b'));
  c.Add("source_bytes", 4096);
  // An FLC header does not count the ring frame that closes the loop, so the declared count is one
  // below the decoded one: 30 decoded frames are declared as 29.
  c.Add("source_declared_frame_count", frames - 1);
  c.Add("decoded_frame_count", frames);
  c.Add("width", 320);
  c.Add("height", 200);
  c.Add("color_depth", 8);
  c.Add("source_frame_delay_milliseconds", 66);
  c.Add("family", family);
  c.Add("palette_policy", "SOURCE_FLC_FRAME_PALETTE");
  c.Add("filtering", "POINT_NEAREST_NEIGHBOR");
  c.Add("commit_boundary", "AFTER_PLAYBACK");
  c.Add("may_skip", true);
  c.Add("one_time", true);
  c.Add("trigger_disposition", "IMPLEMENTED_EXACT");
  return c;
}

json::Value Sequence(const std::string& id, json::Value cinematics, json::Value speech,
                     const std::string& audio) {
  json::Value s = json::Value::EmptyObject();
  s.Add("sequence_id", id);
  s.Add("cinematic_ids", std::move(cinematics));
  s.Add("speech_section_ids", std::move(speech));
  // With an empty name the key is left out, not written as an empty string.
  if (!audio.empty()) s.Add("audio_event_id", audio);
  s.Add("commit_boundary", "AFTER_PLAYBACK");
  s.Add("may_skip", true);
  s.Add("executable_authority", "SEQUENCE_TABLE");
  return s;
}

// Even numbers are mandatory and odd ones are not, which splits the 54 contracts into 27 of each.
// The format, the flag and the behaviour on missing context all follow that one choice. The names,
// %tok0 onwards, are not tokens that the fixture's texts use.
json::Value Contract(int i) {
  json::Value t = json::Value::EmptyObject();
  const bool mandatory = i % 2 == 0;
  t.Add("token", fmt::format("%tok{}", i));
  t.Add("context_owner", "QUEST");
  t.Add("input_type", "TEXT");
  t.Add("format_behavior", mandatory ? "VERBATIM" : "TERMINAL_FALLBACK_EMPTY");
  t.Add("mandatory_context", mandatory);
  t.Add("missing_context_behavior", mandatory ? "DEVELOPMENT_FAIL_CLOSED" : "EMPTY");
  return t;
}

json::Value ClueSection(int id, int entries) {
  json::Value s = json::Value::EmptyObject();
  s.Add("section_id", std::to_string(id));
  s.Add("entries", Repeated(fmt::format("Clue {} about %n in %cp", id), entries));
  return s;
}

}  // namespace

std::string FixtureStageId(int n) { return fmt::format("VULDO-MAIN-STAGE-{:02}-V01", n); }
std::string FixtureStaffPieceId(int n) { return fmt::format("VULDO-QUEST-ITEM-STAFF-PIECE-{:02}-V01", n); }
// Locations count provinces from zero: stage 1 is in P00 and stage 8 in P07. The main and support
// places of one stage differ only in the last part, S32 against S33.
std::string FixtureMainLocationId(int n) { return fmt::format("VULDO-LOCATION-P{:02}-S32", n - 1); }
std::string FixtureSupportLocationId(int n) { return fmt::format("VULDO-LOCATION-P{:02}-S33", n - 1); }
// Map ids have no extension; Stage and Anchor add ".MIF" where a file name is wanted.
std::string FixtureMainMapId(int n) { return fmt::format("VAULT{:02}", n); }
std::string FixtureSupportMapId(int n) { return fmt::format("CRYPT{:02}", n); }
std::string FixtureGiverCity(int n) { return n == 7 ? std::string("Ossmire") : fmt::format("Town{}", n); }
std::string FixtureArtifactQuestId(int i) { return fmt::format("VULDO-ARTIFACT-QUEST-{:02}-V01", i); }

json::Value QuestRegistryDocument() {
  json::Value root = json::Value::EmptyObject();
  root.Add("schema_id", VuldoQuestRegistryV01::Schema);
  root.Add("compiler_id", VuldoQuestRegistryV01::Compiler);
  json::Value campaign = json::Value::EmptyObject();
  campaign.Add("quest_id", "VULDO-MAIN-QUEST-STAFF-OF-UMBRIX-V01");
  // The texts that cinematics speak are speech sections.
  const std::map<std::string, std::string> spoken = {{"final_palace_kessok", "1400"},
                                                     {"final_ilvra", "1402"},
                                                     {"emperor_thanks", "1403"},
                                                     {"champion", "1404"},
                                                     {"jewel_warning", "1405"}};
  for (const char* key : {"opening_ilvra", "first_campaign", "final_ilvra", "final_palace_kessok",
                          "jewel_warning", "emperor_thanks", "champion", "ending_reflection"}) {
    // Three keys are not in the map, opening_ilvra, first_campaign and ending_reflection. They get
    // a made-up id such as SECTION-first_campaign, while the spoken ones get the number of their
    // speech section.
    const auto section = spoken.find(key);
    campaign.Add(std::string(key) + "_section_id",
                 section != spoken.end() ? section->second : fmt::format("SECTION-{}", key));
    campaign.Add(std::string(key) + "_text", fmt::format("The {} text for %pcn.", key));
  }
  json::Value stages = json::Value::EmptyArray();
  // Stages are written from 8 down to 1, so the first element is stage 8. Code that took the array
  // position for the stage number would go wrong on this document.
  for (int n = 8; n >= 1; --n) stages.Append(Stage(n));
  campaign.Add("stages", std::move(stages));
  root.Add("main_campaign", std::move(campaign));
  json::Value kessok = json::Value::EmptyObject();
  kessok.Add("base_percent_after_first_piece", 20);
  kessok.Add("additional_percent_per_piece_after_first", 5);
  root.Add("kessok_encounter_authority", std::move(kessok));
  root.Add("quest_audio_assets",
           Strings({"VULDO-AUDIO-QUEST-VISION", "VULDO-AUDIO-QUEST-EVIL", "VULDO-AUDIO-QUEST-EVIL-INTRO",
                    "VULDO-AUDIO-QUEST-WINGAME", "VULDO-AUDIO-QUEST-CREDITS"}));
  json::Value sections = json::Value::EmptyArray();
  sections.Append(ClueSection(1200, 2));
  // Section 1305 has 12 entries, 1306 has 10 and the other eight have 3. With the 2 entries of
  // section 1200 that makes 48 in eleven sections.
  for (int id = 1305; id <= 1314; ++id)
    sections.Append(ClueSection(id, id == 1305 ? 12 : id == 1306 ? 10 : 3));
  root.Add("template_sections", std::move(sections));
  json::Value palace = json::Value::EmptyArray();
  // Type 2 is skipped here and added last as the inactive family, so the position in the array is
  // not the type. Palace has seven families and tavern four, eleven in all.
  for (const int type : {0, 1, 3, 4, 5, 6})
    palace.Append(Family(fmt::format("VULDO-PALACE-TYPE-{}", type), type, true, true));
  palace.Append(Family("VULDO-PALACE-TYPE-2", 2, false, true));
  root.Add("palace_quest_families", std::move(palace));
  json::Value tavern = json::Value::EmptyArray();
  for (const int type : {0, 1, 3})
    tavern.Append(Family(fmt::format("VULDO-TAVERN-TYPE-{}", type), type, true, false));
  tavern.Append(Family("VULDO-TAVERN-TYPE-2", 2, false, false));
  root.Add("tavern_work_quest_families", std::move(tavern));
  json::Value artifacts = json::Value::EmptyArray();
  for (int i = 0; i < 16; ++i) artifacts.Append(Artifact(i));
  root.Add("artifact_quests", std::move(artifacts));
  json::Value cinematics = json::Value::EmptyArray();
  cinematics.Append(Cinematic("VULDO-CINEMATIC-VISION-V01", "VISION", "ILVRA_VISION", 30));
  cinematics.Append(Cinematic("VULDO-CINEMATIC-KESSOK-V01", "KESSOK", "KESSOK_TAUNT", 20));
  // The films have 10 to 24 frames, each a different number. With the two cinematics above they
  // make seventeen.
  for (int i = 0; i < 15; ++i)
    cinematics.Append(Cinematic(fmt::format("VULDO-CINEMATIC-FILM{:02}-V01", i), fmt::format("FILM{:02}", i),
                                "STORY", 10 + i));
  root.Add("cinematics", std::move(cinematics));
  json::Value sequences = json::Value::EmptyArray();
  // Sequences name cinematics by id, so each id used here must be one that was added to the list
  // above.
  sequences.Append(Sequence("VULDO-CINEMATIC-SEQUENCE-ILVRA-FIRST-CONTACT-V01",
                            Strings({"VULDO-CINEMATIC-FILM00-V01", "VULDO-CINEMATIC-VISION-V01"}),
                            Strings({"", "$TEXT_SECTION"}), "VULDO-AUDIO-QUEST-VISION"));
  sequences.Append(Sequence("VULDO-CINEMATIC-SEQUENCE-KESSOK-ENCOUNTER-V01",
                            Strings({"VULDO-CINEMATIC-FILM01-V01", "VULDO-CINEMATIC-KESSOK-V01"}),
                            Strings({"", "$TEXT_SECTION"}), "VULDO-AUDIO-QUEST-EVIL"));
  // Sections 1403 and 1404 stand in the same order as FILM02 and FILM03, the films to which
  // FixtureSpeechRegistry binds them. A change to one pairing has to be made in the other.
  sequences.Append(Sequence("VULDO-CINEMATIC-SEQUENCE-ENDING-V01",
                            Strings({"VULDO-CINEMATIC-FILM02-V01", "VULDO-CINEMATIC-FILM03-V01"}),
                            Strings({"1403", "1404"}), "VULDO-AUDIO-QUEST-WINGAME"));
  sequences.Append(Sequence("VULDO-CINEMATIC-SEQUENCE-CREDITS-V01", Strings({"VULDO-CINEMATIC-FILM04-V01"}),
                            Strings({""}), "VULDO-AUDIO-QUEST-CREDITS"));
  root.Add("cinematic_sequences", std::move(sequences));
  json::Value contracts = json::Value::EmptyArray();
  for (int i = 0; i < 54; ++i) contracts.Append(Contract(i));
  json::Value authority = json::Value::EmptyObject();
  authority.Add("token_context_contract", std::move(contracts));
  root.Add("quest_dialogue_authority", std::move(authority));
  return root;
}

std::string QuestRegistryText(const json::Value& document) { return json::Write(document, json::Canonical); }

std::unique_ptr<VuldoOriginalSpeechRegistryV01> FixtureSpeechRegistry() {
  VuldoOriginalSpeechRegistryDocumentV01 document;
  document.SchemaId = "VULDO_ORIGINAL_SPEECH_REGISTRY_V01";
  document.Result = "PASS";
  document.CompilerId = "VULDO_ORIGINAL_SPEECH_COMPILER_V01";
  document.SourceProgramSha256 = std::string(64, 'e');
  document.TemplateDatSha256 = std::string(64, 'f');
  // These totals are written by hand, while the sections and clips come from RequiredClipCounts.
  // If that table changes, both numbers must change with it.
  document.SectionCount = 25;
  document.ClipCount = 173;
  for (const auto& required : VuldoOriginalSpeechRegistryV01::RequiredClipCounts()) {
    // The id is needed as a number for the range tests below; std::stoi throws if it does not
    // start with one.
    const int id = std::stoi(std::string(required.SectionId));
    VuldoOriginalSpeechSectionDefinitionV01 section;
    section.SectionId = required.SectionId;
    section.Speaker = id >= 1392 && id <= 1400 ? "KESSOK_MORVEK" : "ILVRA_VELLAMOR";
    // The tests run in order, so 1402 has to be caught in the first line. Ids up to 1302 give
    // VISION, 1303 to 1400 KESSOK, 1403 FILM02, 1404 FILM03, and whatever is left, such as 1405,
    // FILM04.
    section.FilmSourceName = id <= 1302 || id == 1402 ? "VISION"
                             : id <= 1400             ? "KESSOK"
                             : id == 1403             ? "FILM02"
                             : id == 1404             ? "FILM03"
                                                      : "FILM04";
    section.MusicSourceName = "VISION.XMI";
    for (int i = 0; i < required.Clips; ++i) {
      VuldoOriginalSpeechClipDefinitionV01 clip;
      // Clips are named in pairs: 0 and 1 become _00A and _00B, 2 becomes _01A. An odd count ends
      // on an A without its B. The section id in front keeps names apart between sections.
      clip.ClipName = fmt::format("{}_{:02}{}", section.SectionId, i / 2, i % 2 == 0 ? "A" : "B");
      clip.SourceName = clip.ClipName + ".VOC";
      clip.SourceSha256 = std::string(64, 'a');
      clip.DecodedSha256 = std::string(64, 'b');
      clip.ResourceName = "VuldoClassicAudio/" + clip.ClipName;
      // 11025 samples on one channel at 11025 a second last exactly 1.0 second, so the count, the
      // rate and both durations must be changed together.
      clip.DecodedSampleCount = 11025;
      clip.DecodedSampleRate = 11025;
      clip.DecodedChannels = 1;
      clip.DecodedDurationSeconds = 1.0;
      clip.SourceDurationSeconds = 1.0;
      section.Clips.push_back(std::move(clip));
    }
    document.Sections.push_back(std::move(section));
  }
  return VuldoOriginalSpeechRegistryV01::Load(json::Write(document, json::Canonical));
}

VuldoQuestRegistryV01 LoadFixtureQuestRegistry() {
  return VuldoQuestRegistryLoaderV01::Load(QuestRegistryText(QuestRegistryDocument()));
}

}  // namespace vuldo::test
