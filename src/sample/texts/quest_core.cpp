/*
 * Turns the main quest's texts, the quest families and the artifacts into one JSON blueprint,
 * together with the template sections and artifact file entries that it refers to. The blueprint
 * holds no prose from the text files: each text appears as a placeholder naming its file, section
 * and entry, so the numbering used for a placeholder and for the stored text must stay the same.
 * MakeSampleQuestCore first describes the main campaign, then walks the families and the
 * artifacts, which append to the shared SampleQuestCore as they go, and ends with the films,
 * sequences and token contracts. Table positions set section numbers and running file sizes set
 * entry numbers, so the order of tables and calls is part of the result. AddQuestCore runs it all
 * and hands the sections, the two files and the blueprint to the context.
 */
#include "sample/texts/quest_core.h"

#include <array>
#include <cctype>
#include <map>

#include <fmt/core.h>

#include "sample/sample_data.h"
#include "sample/steps.h"
#include "sample/texts/template_file.h"

namespace vuldo {
namespace {

// Both names serve twice: to read the blocks and to name the file in an error.
constexpr std::string_view FamilyFile = "quest_families.txt";
constexpr std::string_view ArtifactFile = "artifacts.txt";

using Tokens = std::vector<std::string>;

json::Value Strings(std::initializer_list<std::string_view> texts) {
  json::Value array = json::Value::EmptyArray();
  for (const std::string_view text : texts) array.Append(std::string(text));
  return array;
}

json::Value Numbers(std::initializer_list<int> numbers) {
  json::Value array = json::Value::EmptyArray();
  for (const int number : numbers) array.Append(number);
  return array;
}

// The single "$vuldo_source_text" member marks the object as a reference to a text, which sets it
// apart from an ordinary object of the blueprint.
json::Value Placeholder(json::Value specification) {
  json::Value placeholder = json::Value::EmptyObject();
  placeholder.Add("$vuldo_source_text", std::move(specification));
  return placeholder;
}

// The section is written with four digits, so 950 becomes "0950". The sections stored for
// TEMPLATE.DAT use the same format, and the two must match as strings. The ordinal counts entries
// from 0.
json::Value TemplateText(int section, int ordinal) {
  json::Value spec = json::Value::EmptyObject();
  spec.Add("kind", "TEMPLATE");
  spec.Add("section", fmt::format("{:04d}", section));
  spec.Add("ordinal", ordinal);
  return Placeholder(std::move(spec));
}

// A count of 3 gives placeholders for entries 0, 1 and 2, so the count must be the number of
// entries stored in that section.
json::Value TemplateTexts(int section, std::size_t count) {
  json::Value array = json::Value::EmptyArray();
  for (std::size_t i = 0; i < count; ++i) array.Append(TemplateText(section, static_cast<int>(i)));
  return array;
}

// Carries no section: the ordinal counts through the whole file named by the kind.
json::Value FileText(std::string_view kind, int ordinal) {
  json::Value spec = json::Value::EmptyObject();
  spec.Add("kind", std::string(kind));
  spec.Add("ordinal", ordinal);
  return Placeholder(std::move(spec));
}

json::Value Branch(int section, std::size_t entries) {
  json::Value branch = json::Value::EmptyObject();
  branch.Add("section_id", fmt::format("{:04d}", section));
  branch.Add("entries", TemplateTexts(section, entries));
  return branch;
}

// A record's "key: text" lines, in order, keys repeated where a role has several entries.
std::multimap<std::string, std::string> ReadRecord(std::string_view file, const std::string& name,
                                                   const std::vector<std::string>& lines) {
  // A multimap keeps equal keys in the order they were inserted, so repeated "OFFER" lines stay in
  // file order. The entry ordinals depend on this.
  std::multimap<std::string, std::string> record;
  for (const std::string& line : lines) {
    // Splits at the first ": ", so the text may hold more of them: "OFFER: Hear me: go" gives the
    // key "OFFER" and the text "Hear me: go". A colon without a space after it does not count.
    const std::size_t colon = line.find(": ");
    RequireSampleData(colon != std::string::npos, file, name + ": a line without \"key: \": " + line);
    record.emplace(line.substr(0, colon), line.substr(colon + 2));
  }
  return record;
}

// Returns the texts of one key in file order and insists on the exact count, since the
// placeholders are numbered from that count. A missing key yields no entries and fails the same
// check, so callers that ask for one entry can take element 0 directly.
std::vector<std::string> Entries(std::string_view file, const std::string& name,
                                 const std::multimap<std::string, std::string>& record,
                                 const std::string& key, std::size_t count) {
  std::vector<std::string> entries;
  for (auto [it, end] = record.equal_range(key); it != end; ++it) entries.push_back(it->second);
  RequireSampleData(entries.size() == count, file,
                    fmt::format("{}: {} {} entries, not {}", name, entries.size(), key, count));
  // The powers against an errand ("the Crimson Legion") and the buildings ("The Jolly Bramble", "the
  // Palace") come with their article or are a name.
  for (const std::string& entry : entries)
    for (const std::string_view token : {"%o", "%tg", "%nt", "%tl"})
      for (const std::string_view word : {"the ", "The ", "a ", "A "}) {
        // Joins article and token as they would stand in a text, for example "the %tl".
        const std::string article = std::string(word) + std::string(token);
        // Resuming one character further on finds each occurrence in the entry, not just the
        // first.
        for (std::size_t at = entry.find(article); at != std::string::npos;
             at = entry.find(article, at + 1)) {
          // The character after the token tells a whole token from the start of a longer one. "the
          // %oth" matches "the %o" but goes on with the letter t, so it passes; "the %o." or "the
          // %o" at the end of the entry is refused. The cast is needed because isalpha is
          // undefined for negative char values.
          const std::size_t next = at + article.size();
          RequireSampleData(
              next < entry.size() && std::isalpha(static_cast<unsigned char>(entry[next])), file,
              fmt::format("{}: {}: an article before {}, whose names carry their own", name, key, token));
        }
      }
  return entries;
}

// The tokens that the quest rules set for a family's texts.
Tokens FamilyTokens(bool palace, int type) {
  // Types 0 and 1 of the tavern add "omq" and type 3 adds "r". The unused type 2 does not reach
  // this function, because Family gives it a two-token list of its own.
  if (!palace) {
    Tokens tokens = {"pcn", "pcf", "ra", "tan", "tc", "qc", "cn", "ct", "lp", "nt", "tl", "fq",
                     "n",   "nr",  "ne", "t",   "ds", "tq", "a",  "da", "du", "ti", "qt"};
    if (type <= 1) tokens.push_back("omq");
    if (type == 3) tokens.push_back("r");
    return tokens;
  }
  Tokens tokens = {"pcn", "pcf", "ra", "cn", "qc",  "ct", "lp", "hc",  "fq", "n",  "tq",
                   "t",   "rf",  "nt", "ds", "oth", "tc", "tl", "tan", "nc", "ne", "nr",
                   "qf",  "di",  "qt", "a",  "ba",  "ta", "du", "ti",  "da", "mi"};
  // The additions overlap: type 4 gets "mt", "tt", "tg" and "o", type 5 gets "mt", "r", "tg" and
  // "o", while type 6 gets "mt" and "mn" but neither "tg" nor "o".
  if (type >= 4) tokens.push_back("mt");
  if (type == 6) tokens.push_back("mn");
  if (type == 3 || type == 5) tokens.push_back("r");
  if (type == 4) tokens.push_back("tt");
  if (type != 6) {
    tokens.push_back("tg");
    tokens.push_back("o");
  }
  return tokens;
}
// A palace's answer when it has no work holds only the speaker's and the player's tokens.
const Tokens NoOfferTokens = {"pcn", "pcf", "ra", "cn", "qc", "ct", "lp", "hc",
                              "fq",  "n",   "tq", "t",  "rf", "nt", "ds", "oth"};
// The tokens an imported artifact quest sets; the map's dungeon only after acceptance and the artifact's only
// once the map is found.
const Tokens ArtifactTokens = {"pcn", "pcf", "ra",  "qc",  "tc",  "cn",  "ct",  "lp", "nt",
                               "an",  "arc", "art", "mpr", "apr", "nap", "oap", "dit"};

// Palace and Type together name the block in the family file, as in "palace 4" or "tavern 1", and
// decide which branches and tokens the family has.
struct FamilyKind {
  bool Palace;
  int Type;
};
// The position in this table, not the type, fixes a family's section numbers, so inserting or
// moving a row renumbers the families after it. Type 6 stands before type 2 in the palace group,
// for instance.
constexpr std::array<FamilyKind, 11> Families = {{{true, 0},
                                                  {true, 1},
                                                  {true, 3},
                                                  {true, 4},
                                                  {true, 5},
                                                  {true, 6},
                                                  {true, 2},
                                                  {false, 0},
                                                  {false, 1},
                                                  {false, 3},
                                                  {false, 2}}};
// The position is the branch's offset within its family's ten sections. The first five are
// required of each family and the last two belong to particular families, a split that Family
// makes by index, so a new branch cannot simply be put at the front.
constexpr std::array<std::string_view, 7> BranchOrder = {"OFFER",   "DECLINE",     "JOURNAL", "COMPLETION",
                                                         "FAILURE", "ITEM_PICKUP", "NO_OFFER"};

// Builds the JSON of one family and appends its checked texts to the sections. The index is the
// position in Families, whichever kind the family is.
json::Value Family(const SampleBlocks& blocks, std::size_t index,
                   std::vector<SampleTemplateSection>& sections) {
  const FamilyKind kind = Families[index];
  const std::string name = fmt::format("{} {}", kind.Palace ? "palace" : "tavern", kind.Type);
  const auto block = blocks.find(name);
  RequireSampleData(block != blocks.end(), FamilyFile, name + ": missing");
  const auto record = ReadRecord(FamilyFile, name, block->second);
  // Type 2, in the palace and the tavern alike, is kept in the blueprint as an unused family.
  const bool active = kind.Type != 2;
  // Ten numbers a family: "palace 4" is at index 3 and starts 30 above the first family section,
  // so its COMPLETION, offset 3, is 33 above it.
  const int first = SampleFirstFamilySection + static_cast<int>(index) * 10;

  json::Value family = json::Value::EmptyObject();
  family.Add("family_id",
             fmt::format("VULDO-{}-QUEST-TYPE-{}-V01", kind.Palace ? "PALACE" : "TAVERN-WORK", kind.Type));
  json::Value branches = json::Value::EmptyObject();
  for (std::size_t b = 0; b < BranchOrder.size(); ++b) {
    const std::string branch(BranchOrder[b]);
    // Type 1 of both kinds has an item to pick up, and "palace 0" alone carries the answer for
    // having no work.
    const bool wanted = b < 5 || (branch == "ITEM_PICKUP" && active && kind.Type == 1) ||
                        (branch == "NO_OFFER" && kind.Palace && kind.Type == 0);
    // A text under a branch that the family does not use is an error, as it would otherwise be
    // dropped without notice.
    if (!wanted) {
      RequireSampleData(record.count(branch) == 0, FamilyFile,
                        name + ": a branch it has no use for: " + branch);
      continue;
    }
    // An active family has four wordings of its offer; each other branch, and the offer of an
    // unused family, has one.
    const std::size_t count = branch == "OFFER" && active ? 4 : 1;
    const int section = first + static_cast<int>(b);
    std::vector<std::string> entries = Entries(FamilyFile, name, record, branch, count);
    // Unused families may name just the player. NO_OFFER has its own shorter list, because no
    // errand exists yet whose tokens could be filled in.
    Tokens tokens = !active                ? Tokens{"pcn", "pcf"}
                    : branch == "NO_OFFER" ? NoOfferTokens
                                           : FamilyTokens(kind.Palace, kind.Type);
    // The check gets copies, since the next statement moves the entries and tokens away. After
    // that, only the count and the section number are still used.
    CheckSampleTemplateItems({name + " " + branch, entries, tokens});
    sections.push_back({fmt::format("{:04d}", section), std::move(entries), std::move(tokens)});
    branches.Add(branch, Branch(section, count));
    // Repeats a branch at the top level of the family, as "offer_section_id" and "offer_entries"
    // for example. DECLINE, ITEM_PICKUP and NO_OFFER appear in dialogue_branches alone.
    const auto top = [&](std::string_view key) {
      family.Add(fmt::format("{}_section_id", key), fmt::format("{:04d}", section));
      family.Add(fmt::format("{}_entries", key), TemplateTexts(section, count));
    };
    if (branch == "OFFER") top("offer");
    if (branch == "JOURNAL") top("journal");
    if (branch == "COMPLETION") top("completion");
    if (branch == "FAILURE") top("failure");
  }
  family.Add("dialogue_branches", std::move(branches));
  family.Add("selection_disposition", active ? "IMPLEMENTED_EXACT" : "ORIGINAL_UNUSED");
  // These flags are false for type 2, so its texts are listed while the family itself is marked as
  // neither bindable nor saveable.
  family.Add("active_original_family", active);
  family.Add("product_binding_allowed", active);
  family.Add("save_state_allowed", active);
  family.Add("reachability_classification",
             active ? "ACTIVE_REACHABLE_ORIGINAL_FAMILY" : "ORIGINAL_UNUSED_DEAD_TEMPLATE");
  family.Add("source_type_index", kind.Type);
  family.Add("selection_owner", kind.Palace ? "PALACE_COURT" : "TAVERN_CLIENT");
  family.Add("deadline_formula", "ROUTE_DAYS");
  family.Add("reward_formula", kind.Palace ? "REWARD_BAND_TABLE" : "TAVERN_REWARD");
  if (kind.Palace) {
    family.Add("double_route_days", true);
    family.Add("reward_band_thresholds", Numbers({6, 12, 17, 21, 24}));
    family.Add("reward_context_coefficients", Numbers({256, 288, 320}));
    family.Add("level_band_thresholds", Numbers({15, 9, 4, 1}));
    // There are four rows for the four values of level_band_thresholds; a change to the length of
    // one list concerns the other as well.
    json::Value rows = json::Value::EmptyArray();
    rows.Append(Numbers({9, 8, 7}));
    rows.Append(Numbers({10, 9, 8}));
    rows.Append(Numbers({12, 11, 10}));
    rows.Append(Numbers({16, 14, 12}));
    family.Add("level_band_values", std::move(rows));
    family.Add("selection_target_pool_thresholds", Numbers({7, 13, 16, 21, 24}));
    family.Add("selection_target_pool_values", Numbers({0, 1, 2, 3, 6}));
    family.Add("excluded_target_type_ids", Numbers({13, 14, 15, 16, 17, 18, 19}));
  }
  return family;
}

// One artifact's texts: sections of TEMPLATE.DAT in this order, and its entries of the two ARTFACT files.
struct ArtifactText {
  // The key of the lines in the artifact's block, which may contain spaces.
  std::string_view Key;
  // The stem of the blueprint's member names, which can differ from the key: "vanish" becomes
  // "artifact_vanish_section_id".
  std::string_view Field;
  // The exact number of lines required; it also decides whether the member is a single text or an
  // array.
  std::size_t Count;
  // Whether the text may name the map's dungeon, through "amn"; the next flag does the same for
  // the artifact's dungeon and "adn".
  bool MapDungeon;
  bool ArtifactDungeon;
};
// The position is the section's offset within the artifact's ten numbers, of which these seven
// rows take 0 to 6.
constexpr std::array<ArtifactText, 7> ArtifactTexts = {{
    {"rumour", "rumor", 3, false, false},
    {"map found", "map_found", 1, false, true},
    {"artifact found", "artifact_found", 1, false, true},
    {"map hint", "artifact_map_hint", 1, true, false},
    {"location hint", "artifact_location_hint", 1, true, true},
    {"vanish", "artifact_vanish", 3, false, false},
    {"lore", "lore", 1, false, false},
}};

// Works on a copy, so the shared list stays without the dungeon tokens and a text gets them by its
// row's flags alone.
Tokens WithDungeons(bool map, bool artifact) {
  Tokens tokens = ArtifactTokens;
  if (map) tokens.push_back("amn");
  if (artifact) tokens.push_back("adn");
  return tokens;
}

// Describes one artifact quest, appends its seven sections to the core and adds its offers to both
// artifact files. The refusals and the unused text are shared by the artifacts. Calls must come in
// rising order of i, because the file ordinals are taken from what earlier calls have already
// added.
json::Value Artifact(const SampleBlocks& blocks, int i, const std::vector<std::string>& refusals,
                     const std::string& unused, SampleQuestCore& core) {
  const std::string name = fmt::format("artifact {}", i);
  const auto block = blocks.find(name);
  RequireSampleData(block != blocks.end(), ArtifactFile, name + ": missing");
  const auto record = ReadRecord(ArtifactFile, name, block->second);
  // Artifact 2 starts 20 above the first artifact section, so its "vanish" texts, at offset 5, are
  // in the section 25 above it.
  const int first = SampleFirstArtifactSection + i * 10;

  json::Value a = json::Value::EmptyObject();
  a.Add("quest_id", fmt::format("VULDO-ARTIFACT-QUEST-{:02}-V01", i));
  a.Add("text_order_index", i);
  a.Add("source_artifact_ordinal", i);
  a.Add("artifact_stable_id", fmt::format("VULDO-ARTIFACT-{:03}-V01", i));
  a.Add("artifact_id", 128 + i);
  // The first provinces repeat after eight artifacts: artifact 7 has index 7, artifact 8 index 0
  // and artifact 9 index 1.
  a.Add("first_province_index", i % 8);
  a.Add("second_province_policy", "ORIGINAL_RANDOM_0_TO_7_EXCLUDING_FIRST");
  // The price rises by 30 with each artifact: 500 for artifact 0, 590 for artifact 3.
  a.Add("offer_price_gold", 500 + 30 * i);
  a.Add("deadline_minimum_days", 2);
  // The upper bound is excluded, so the deadlines run from 2 to 7 days.
  a.Add("deadline_maximum_days_exclusive", 8);
  // The local and the world range both cover fourteen values and lie 32 apart at either end, 2
  // against 34 and 15 against 47, so they change together.
  a.Add("local_dungeon_index_minimum", 2);
  a.Add("local_dungeon_index_maximum", 15);
  a.Add("world_dungeon_slot_minimum", 34);
  a.Add("world_dungeon_slot_maximum", 47);
  a.Add("map_item_id", fmt::format("VULDO-QUEST-ITEM-ARTIFACT-MAP-{:02}-V01", i));
  for (std::size_t t = 0; t < ArtifactTexts.size(); ++t) {
    const ArtifactText& text = ArtifactTexts[t];
    const int section = first + static_cast<int>(t);
    const std::string key(text.Key);
    SampleTemplateSection written{fmt::format("{:04d}", section),
                                  Entries(ArtifactFile, name, record, key, text.Count),
                                  WithDungeons(text.MapDungeon, text.ArtifactDungeon)};
    CheckSampleTemplateItems({name + " " + key, written.Items, written.Tokens});
    // The texts are moved out here, after the check; what follows needs just the section number
    // and the row.
    core.Sections.push_back(std::move(written));
    a.Add(fmt::format("{}_section_id", text.Field), fmt::format("{:04d}", section));
    // A single text becomes a plain member such as "lore_text", several become an array such as
    // "rumor_entries". Changing a count between one and more therefore changes the member's name.
    if (text.Count == 1)
      a.Add(fmt::format("{}_text", text.Field), TemplateText(section, 0));
    else
      a.Add(fmt::format("{}_entries", text.Field), TemplateTexts(section, text.Count));
  }

  // The offers' fifteen entries: 0 to 2 the offer, 3 the acceptance, 9 to 11 the refusals, the rest unused.
  const std::vector<std::string> offers = Entries(ArtifactFile, name, record, "offer", 3);
  const std::string acceptance = Entries(ArtifactFile, name, record, "acceptance", 1)[0];
  const std::string repeat = Entries(ArtifactFile, name, record, "repeat", 1)[0];
  json::Value initial = json::Value::EmptyArray();
  json::Value repeated = json::Value::EmptyArray();
  // This section is used for checking and is not added to the core, since the offers go into the
  // ARTFACT files. Its list has no dungeon tokens, so an offer can use neither "amn" nor "adn".
  SampleTemplateSection check{name + " offers", {}, ArtifactTokens};
  for (int k = 0; k < SampleArtifactOfferEntries; ++k) {
    // Entry 10 takes refusals[1]. The entries 4 to 8 and those from 12 on get the unused text,
    // which keeps the later positions in place.
    const std::string filler = k >= 9 && k <= 11 ? refusals[static_cast<std::size_t>(k - 9)] : unused;
    const std::string first_text = k < 3 ? offers[static_cast<std::size_t>(k)] : k == 3 ? acceptance : filler;
    // The three offer entries of the second file all hold the same repeat text; from entry 3 on,
    // both files are alike.
    const std::string repeat_text = k < 3 ? repeat : k == 3 ? acceptance : filler;
    // The two versions are checked side by side: entry k is item 2k for the first file and 2k + 1
    // for the second.
    check.Items.push_back(first_text);
    check.Items.push_back(repeat_text);
    // The size before the push is the index that the text is about to get, so the placeholder has
    // to be made first. With fifteen entries each, entry 3 of artifact 2 has ordinal 33 in both
    // files.
    initial.Append(FileText("ARTFACT1", static_cast<int>(core.Artfact1.size())));
    repeated.Append(FileText("ARTFACT2", static_cast<int>(core.Artfact2.size())));
    core.Artfact1.push_back(first_text);
    core.Artfact2.push_back(repeat_text);
  }
  CheckSampleTemplateItems(check);
  a.Add("initial_offer_source_entries", std::move(initial));
  a.Add("repeat_offer_source_entries", std::move(repeated));
  a.Add("unique_reward", true);
  a.Add("random_loot_allowed", false);
  a.Add("executable_authority", "ARTIFACT_TABLE");
  a.Add("binding_disposition", "IMPLEMENTED_EXACT");
  return a;
}

// The films of the quests, with their decoded frame counts; who speaks in them picks the subtitles' colour.
struct Film {
  // The film's file name without ".FLC", which also forms its id.
  std::string_view Stem;
  std::string_view Family;
};
constexpr std::array<Film, 17> Films = {{
    {"AFLC2", "STORY_PASSAGE"},
    {"UMBRXVSN", "STAFF_VISION"},
    {"END01", "ENDING"},
    {"END02", "ENDING"},
    {"INTRO", "OPENING"},
    {"KESSOK", "KESSOK_TAUNT"},
    {"KESSKDTH", "KESSOK_DEATH"},
    {"KSOKSHLD", "KESSOK_SHIELD"},
    {"KING", "EMPEROR"},
    {"MORPH", "KESSOK_ARRIVAL"},
    {"NUKSKDTH", "KESSOK_DEATH"},
    {"NUKING", "EMPEROR"},
    {"SCROLL", "STORY_SCROLL"},
    {"STAFF", "STAFF_PIECE"},
    {"VISION", "ILVRA_VISION"},
    {"WALK", "STORY_PASSAGE"},
    {"WARHAFT", "STORY_PASSAGE"},
}};

// Films and sequences both build their ids here, so a sequence refers to a film simply by using
// the same stem as the table.
std::string FilmId(std::string_view stem) { return fmt::format("VULDO-CINEMATIC-{}-V01", stem); }

// The films differ in id, file name and family; the playback rules are the same for them all.
json::Value Cinematic(const Film& film) {
  json::Value c = json::Value::EmptyObject();
  c.Add("cinematic_id", FilmId(film.Stem));
  c.Add("source_name", fmt::format("{}.FLC", film.Stem));
  c.Add("family", std::string(film.Family));
  c.Add("palette_policy", "SOURCE_FLC_FRAME_PALETTE");
  c.Add("filtering", "POINT_NEAREST_NEIGHBOR");
  c.Add("commit_boundary", "AFTER_PLAYBACK");
  c.Add("may_skip", true);
  c.Add("one_time", true);
  c.Add("trigger_disposition", "IMPLEMENTED_EXACT");
  return c;
}

// The stems and the sections run in parallel, one section entry for each film, and a stem may
// occur twice. The calls below keep the two lists equally long.
json::Value Sequence(std::string_view name, std::initializer_list<std::string_view> stems,
                     std::initializer_list<std::string_view> sections, std::string_view audio) {
  json::Value s = json::Value::EmptyObject();
  s.Add("sequence_id", fmt::format("VULDO-CINEMATIC-SEQUENCE-{}-V01", name));
  json::Value ids = json::Value::EmptyArray();
  for (const std::string_view stem : stems) ids.Append(FilmId(stem));
  s.Add("cinematic_ids", std::move(ids));
  s.Add("speech_section_ids", Strings(sections));
  s.Add("audio_event_id", std::string(audio));
  s.Add("commit_boundary", "AFTER_PLAYBACK");
  s.Add("may_skip", true);
  s.Add("executable_authority", "SEQUENCE_TABLE");
  return s;
}

// The tokens that quest texts may use, each with who supplies it.
struct Contract {
  std::string_view Owner;
  std::string_view InputType;
  // The list refers to an array that the language keeps alive as long as Contracts, because the
  // table is initialised as an aggregate. Giving Contract a constructor that copies the list would
  // leave it dangling.
  std::initializer_list<std::string_view> Tokens;
};
// Each token that the family and artifact lists allow stands in one of these groups, once and
// without its percent sign. The lists are kept by hand, so a token added to one of them has to be
// added here too.
const Contract Contracts[] = {
    {"PLAYER", "NAME", {"pcn", "pcf", "ra"}},
    {"ORIGIN_CITY", "PLACE", {"cn", "qc", "ct", "lp", "hc", "nt"}},
    {"SPEAKER", "NAME", {"fq", "n", "tq", "t", "rf", "ds", "oth"}},
    {"DESTINATION", "PLACE", {"tc", "tl", "tan", "di"}},
    {"TARGET_PERSON", "NAME", {"nc", "ne", "nr", "qf", "r", "tt", "mt", "mn"}},
    {"GENERATED_QUEST", "TEXT", {"qt", "a", "ba", "ta", "du", "ti", "da", "mi", "tg", "o", "omq"}},
    {"CITIZEN_CLUE", "PLACE", {"cp", "cll", "ccs", "rcn"}},
    {"ARTIFACT_QUEST", "TEXT", {"an", "arc", "art", "mpr", "apr", "nap", "ap", "oap", "dit", "amn", "adn"}},
};

// Flattens the groups into one object a token, in table order, and puts the percent sign back:
// "pcn" becomes "%pcn".
json::Value TokenContracts() {
  json::Value contracts = json::Value::EmptyArray();
  for (const Contract& group : Contracts) {
    for (const std::string_view token : group.Tokens) {
      json::Value t = json::Value::EmptyObject();
      t.Add("token", fmt::format("%{}", token));
      t.Add("context_owner", std::string(group.Owner));
      t.Add("input_type", std::string(group.InputType));
      t.Add("format_behavior", "VERBATIM");
      t.Add("mandatory_context", true);
      t.Add("missing_context_behavior", "DEVELOPMENT_FAIL_CLOSED");
      contracts.Append(std::move(t));
    }
  }
  return contracts;
}

// Finds the stage's texts by role, so "vision" for stage 3 is looked up as "stage 3 vision". A
// role that the quest lacks ends in the lookup's key-not-found error instead of a gap in the
// blueprint.
json::Value Stage(const SampleMainQuest& quest, const SampleMainStage& stage) {
  const std::string prefix = fmt::format("stage {} ", stage.Number);
  const auto section = [&](std::string_view role) { return quest.Text(prefix + std::string(role)).Section; };
  json::Value s = json::Value::EmptyObject();
  s.Add("stage_number", stage.Number);
  s.Add("stage_id", fmt::format("VULDO-MAIN-STAGE-{:02}-V01", stage.Number));
  s.Add("staff_piece_item_id", fmt::format("VULDO-QUEST-ITEM-STAFF-PIECE-{:02}-V01", stage.Number));
  s.Add("province", stage.Province);
  // Stages count from 1 and provinces from 0, so stage 3 has province index 2.
  s.Add("province_index", stage.Number - 1);
  s.Add("giver_city", stage.GiverCity);
  s.Add("giver_role", stage.GiverRole);
  // Adds a pair of members for one role, the section number and the placeholder for its entry 0;
  // the key given here is the blueprint's name, which may differ from the role.
  const auto text = [&](std::string_view key, std::string_view role) {
    const int number = section(role);
    s.Add(fmt::format("{}_section_id", key), fmt::format("{:04d}", number));
    s.Add(fmt::format("{}_text", key), TemplateText(number, 0));
  };
  text("ilvra", "vision");
  text("lead_item", "lead item");
  text("staff_piece", "staff piece");
  text("main_reveal", "main reveal");
  text("support_reveal", "support reveal");
  // The arrival text is found by the main dungeon's name instead of a section number, because it
  // is kept in DUNGEON.TXT.
  json::Value arrival = json::Value::EmptyObject();
  arrival.Add("kind", "DUNGEON_DESCRIPTION");
  arrival.Add("name", stage.MainDungeon);
  s.Add("arrival_text", Placeholder(std::move(arrival)));
  text("kessok", "kessok");
  json::Value ids = json::Value::EmptyArray();
  json::Value branches = json::Value::EmptyObject();
  // The ids follow the order of SampleGiverBranches, while lead_dialogue holds the same sections
  // by name. Each branch has a single entry.
  for (const std::string_view branch : SampleGiverBranches) {
    const int number = section(branch);
    ids.Append(fmt::format("{:04d}", number));
    branches.Add(std::string(branch), Branch(number, 1));
  }
  s.Add("lead_dialogue_section_ids", std::move(ids));
  s.Add("lead_offer_entries", TemplateTexts(section("INITIAL_OFFER"), 1));
  s.Add("lead_dialogue", std::move(branches));
  return s;
}

// Joins the texts that belong to no stage with the eight stages, taking each section number from
// the quest so that none is repeated here.
json::Value MainCampaign(const SampleMainQuest& quest) {
  json::Value m = json::Value::EmptyObject();
  m.Add("quest_id", "VULDO-MAIN-QUEST-STAFF-OF-UMBRIX-V01");
  // Pairs of the blueprint's name and the quest's role; a role must be spelled exactly as the
  // quest spells it, or the lookup fails.
  const std::pair<std::string_view, std::string_view> texts[] = {
      {"opening_ilvra", "opening"},      {"first_campaign", "campaign start"},
      {"final_ilvra", "final vision"},   {"final_palace_kessok", "final palace"},
      {"jewel_warning", "cinder stone"}, {"emperor_thanks", "thanks"},
      {"champion", "proclamation"},
  };
  for (const auto& [key, role] : texts) {
    const int number = quest.Text(role).Section;
    m.Add(fmt::format("{}_section_id", key), fmt::format("{:04d}", number));
    m.Add(fmt::format("{}_text", key), TemplateText(number, 0));
  }
  // The ending has a file of its own, so the file's name stands where the other texts have a
  // section number.
  m.Add("ending_reflection_section_id", "KSKTEMP");
  json::Value ending = json::Value::EmptyObject();
  ending.Add("kind", "KSKTEMP");
  m.Add("ending_reflection_text", Placeholder(std::move(ending)));
  json::Value stages = json::Value::EmptyArray();
  for (const SampleMainStage& stage : quest.Stages) stages.Append(Stage(quest, stage));
  m.Add("stages", std::move(stages));
  return m;
}

// Each entry is followed by a NUL, the last one included, so "a" and "b" give four bytes. A NUL
// inside a text would shift the ordinals of all entries after it.
std::string NulSeparated(const std::vector<std::string>& entries) {
  std::string bytes;
  for (const std::string& entry : entries) bytes += entry + '\0';
  return bytes;
}

}  // namespace

// Reads the two data files and passes their blocks to the other overload, which makes all the
// checks; the world lists are not used.
SampleQuestCore MakeSampleQuestCore(const SampleWorldLists&, const SampleMainQuest& quest) {
  return MakeSampleQuestCore(quest, ReadSampleBlocks(FamilyFile, false),
                             ReadSampleBlocks(ArtifactFile, false));
}

// Adds the families' sections before the artifacts', which sets their order in the core. Any
// failed check ends the whole build, so no partly filled core is returned.
SampleQuestCore MakeSampleQuestCore(const SampleMainQuest& quest, const SampleBlocks& families,
                                    const SampleBlocks& artifacts) {
  SampleQuestCore core;
  json::Value& b = core.Blueprint;
  b.Add("schema_id", "VULDO_ORIGINAL_QUEST_NARRATIVE_REGISTRY_V01");
  b.Add("compiler_id", "VULDO_ORIGINAL_QUEST_NARRATIVE_COMPILER_V01");
  b.Add("main_campaign", MainCampaign(quest));
  json::Value kessok = json::Value::EmptyObject();
  kessok.Add("base_percent_after_first_piece", 20);
  kessok.Add("additional_percent_per_piece_after_first", 5);
  b.Add("kessok_encounter_authority", std::move(kessok));
  b.Add("quest_audio_assets",
        Strings({"VULDO-AUDIO-QUEST-VISION", "VULDO-AUDIO-QUEST-EVIL", "VULDO-AUDIO-QUEST-EVIL-INTRO",
                 "VULDO-AUDIO-QUEST-WINGAME", "VULDO-AUDIO-QUEST-CREDITS"}));
  json::Value clues = json::Value::EmptyArray();
  for (const SampleQuestText& text : quest.Texts) {
    // Lists the sections 1305 to 1314, both ends included, with all their entries; the campaign's
    // placeholders refer to entry 0 alone.
    if (text.Section < 1305 || text.Section > 1314) continue;
    json::Value section = json::Value::EmptyObject();
    section.Add("section_id", std::to_string(text.Section));
    section.Add("entries", TemplateTexts(text.Section, text.Entries.size()));
    clues.Append(std::move(section));
  }
  b.Add("template_sections", std::move(clues));

  json::Value palace = json::Value::EmptyArray();
  json::Value tavern = json::Value::EmptyArray();
  // One walk fills both arrays, so the index keeps counting across the kinds: "tavern 0" is at
  // index 7 and starts 70 above the first family section.
  for (std::size_t i = 0; i < Families.size(); ++i)
    (Families[i].Palace ? palace : tavern).Append(Family(families, i, core.Sections));
  b.Add("palace_quest_families", std::move(palace));
  b.Add("tavern_work_quest_families", std::move(tavern));

  const auto shared_block = artifacts.find("shared");
  RequireSampleData(shared_block != artifacts.end(), ArtifactFile, "shared: missing");
  const auto shared = ReadRecord(ArtifactFile, "shared", shared_block->second);
  // Read once and given to each artifact, which puts the three refusals in its entries 9 to 11.
  const std::vector<std::string> refusals = Entries(ArtifactFile, "shared", shared, "refusal", 3);
  const std::string unused = Entries(ArtifactFile, "shared", shared, "unused", 1)[0];
  json::Value artifact_quests = json::Value::EmptyArray();
  // The rising order makes the ordinals in the two artifact files follow the artifact numbers.
  for (int i = 0; i < SampleArtifactCount; ++i)
    artifact_quests.Append(Artifact(artifacts, i, refusals, unused, core));
  b.Add("artifact_quests", std::move(artifact_quests));

  json::Value cinematics = json::Value::EmptyArray();
  for (const Film& film : Films) cinematics.Append(Cinematic(film));
  b.Add("cinematics", std::move(cinematics));
  json::Value sequences = json::Value::EmptyArray();
  // The section numbers in these sequences are written out and not looked up in the quest, so
  // renumbering a spoken section means changing them here as well.
  sequences.Append(Sequence("ILVRA-FIRST-CONTACT", {"VISION", "VISION"}, {"1500", "$TEXT_SECTION"},
                            "VULDO-AUDIO-QUEST-VISION"));
  sequences.Append(
      Sequence("KESSOK-ENCOUNTER", {"MORPH", "KESSOK"}, {"", "$TEXT_SECTION"}, "VULDO-AUDIO-QUEST-EVIL"));
  sequences.Append(Sequence("ENDING", {"KSOKSHLD", "NUKSKDTH", "KING", "NUKING", "END01"},
                            {"1404", "", "1407", "1405", ""}, "VULDO-AUDIO-QUEST-WINGAME"));
  sequences.Append(Sequence("OPENING", {"INTRO"}, {""}, "VULDO-AUDIO-QUEST-EVIL-INTRO"));
  b.Add("cinematic_sequences", std::move(sequences));
  json::Value authority = json::Value::EmptyObject();
  authority.Add("token_context_contract", TokenContracts());
  b.Add("quest_dialogue_authority", std::move(authority));
  return core;
}

// Builds everything before it touches the context, so a text that fails its check leaves the
// context as it was.
void AddQuestCore(SampleContext& context) {
  SampleQuestCore core = MakeSampleQuestCore(context.World, MakeSampleMainQuest(context.World));
  for (SampleTemplateSection& section : core.Sections) context.TemplateSections.push_back(std::move(section));
  context.Files.AddText("ARTFACT1.DAT", NulSeparated(core.Artfact1), SampleFilePlace::Loose);
  context.Files.AddText("ARTFACT2.DAT", NulSeparated(core.Artfact2), SampleFilePlace::Loose);
  // Created just when absent, so that a narrative already begun is extended and not replaced by an
  // empty one.
  if (!context.Description.Narrative) context.Description.Narrative = json::Value::EmptyObject();
  context.Description.Narrative->Set("quest_core_blueprint", std::move(core.Blueprint));
}

}  // namespace vuldo
