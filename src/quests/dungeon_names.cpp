/*
 * Builds names for hidden procedural dungeons and keeps the quest texts that mention them in
 * agreement. The generators turn seeds into names, and equal seeds with equal chunks give the same
 * name again. Bind is the main path: it collects the procedural locations and the quest tokens
 * that point at them, settles one display name per location, carries it into stale tokens, journal
 * entries and pending texts, and records the names to keep in the quest state. The order of its
 * passes matters, since later ones read what earlier ones wrote.
 */
#include "quests/dungeon_names.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <map>
#include <optional>
#include <ranges>

#include "base/error.h"
#include "base/text/strings.h"
#include "quests/quest_rng.h"
#include "quests/registry/quest_registry.h"

namespace vuldo::VuldoQuestDungeonNameRuntimeV01 {

namespace {

constexpr const char* KindWords[] = {"Mines",     "Dungeon", "Cavern", "Labyrinth",
                                     "Catacombs", "Hole",    "Crypt",  "Fortress"};

// Twenty characters or more become 19; a name of exactly 19 passes unchanged.
std::string Cut(std::string name) {
  if (name.size() >= 20) name.resize(19);
  return name;
}

// The size test comes first, so lists 47 to 49 are not indexed when they do not exist. Requiring
// them to be filled also gives Pick a range that is not empty.
void RequireChunks(NameChunks chunks) {
  RequireArgument(chunks.size() >= 50 && !chunks[47].empty() && !chunks[48].empty() && !chunks[49].empty(),
                  "chunks", "Original dungeon name chunks are required.");
}

const std::string& Pick(VuldoQuestRngV01& rng, const std::vector<std::string>& list) {
  return list[static_cast<std::size_t>(
      rng.NextOriginalRangeExclusive(0, static_cast<std::int32_t>(list.size())))];
}

// The cast is needed because isalnum is undefined for a negative char, which a byte above 127
// becomes where char is signed.
bool IsWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

}  // namespace

bool IsProcedural(const VuldoWorldLocationDefinitionV02& location) {
  return location.Active() && !location.IsBootstrapLocation && location.HiddenCoordinateCandidate &&
         location.SourceSlot >= 34 && location.SourceSlot <= 47 &&
         location.LocationClass == VuldoWorldLocationClassV02::DungeonOrSpecial &&
         location.SourceName.empty();
}

// The comparison is exact: for slot 35 "Dungeon 35" counts as missing, while "Dungeon 36" counts
// as a real name.
bool IsMissing(std::string_view name, const VuldoWorldLocationDefinitionV02& location) {
  return IsBlank(name) || name == "Dungeon " + std::to_string(location.SourceSlot);
}

std::string GenerateFromSeeds(std::uint32_t kind_seed, std::uint32_t person_seed, NameChunks chunks) {
  RequireChunks(chunks);
  VuldoQuestRngV01 kind(kind_seed);
  VuldoQuestRngV01 person(person_seed);
  // Masking with 7 gives an index into the eight kind words. Kind and person draw from separate
  // generators, so the order in which the operands are evaluated cannot change the name.
  std::string name = std::string(KindWords[kind.NextUInt16() & 7]) + " of " + Pick(person, chunks[47]);
  // Rolls 0 to 75 add the middle piece. The roll is made in either case, but skipping the piece
  // also skips its draw, so list 49 is then picked with an earlier draw.
  if (person.NextOriginalRangeExclusive(0, 100) <= 75) name += Pick(person, chunks[48]);
  name += Pick(person, chunks[49]);
  return Cut(std::move(name));
}

std::string GenerateName(std::uint32_t seed, NameChunks chunks) {
  // Seed 0x12345678 gives 0x23456781 for the kind and 0x81234567 for the person.
  return GenerateFromSeeds(std::rotl(seed, 4), std::rotr(seed, 4), chunks);
}

std::string GenerateArtifactName(std::uint32_t informant_identity, bool second_stage,
                                 std::int64_t world_minutes, NameChunks chunks) {
  RequireInRange(world_minutes >= 0, "worldMinutes");
  if (!second_stage) return GenerateName(informant_identity, chunks);
  // The sum is made in 64 bits and cut to 32, so it wraps: 0xFFFFFFF0 plus 32 minutes gives
  // 0x00000010. Kind and person both start from this seed, without the rotations of the first
  // stage.
  const auto seed =
      static_cast<std::uint32_t>(informant_identity + static_cast<std::uint64_t>(world_minutes));
  return GenerateFromSeeds(seed, seed, chunks);
}

std::string GenerateLocalProposal(std::int32_t subtype, std::int32_t variant, std::int32_t province,
                                  std::uint32_t identity, std::uint32_t origin_name_seed,
                                  std::int64_t start_noon, std::int32_t relation, std::int32_t class_code,
                                  std::int32_t target_entity, NameChunks chunks) {
  RequireData(subtype >= 0 && subtype <= 2 && variant >= 0 && variant <= 7 && province >= 0 &&
                  province <= 7 && start_noon >= 0 && relation >= 0 && relation <= 65535 && class_code >= 0 &&
                  class_code <= 255 && target_entity >= 0 && target_entity <= 23,
              "QUEST_LOCAL_NAME_CONTEXT_INVALID");
  // A lair depends only on the creature and the identity, with entities 0 to 23 passed on as 9 to
  // 32. The other arguments must still be in range.
  if (subtype == 2)
    return Cut(VuldoCitizenNameRuntimeV01::GenerateQuestCreatureName(target_entity + 9, identity, chunks) +
               "'s Lair");
  const auto base = static_cast<std::uint32_t>(origin_name_seed + static_cast<std::uint64_t>(start_noon));
  // The relation is added to the low word and the class code to the low byte, and carries out of
  // either are dropped. Base 0x000112F0 with relation 0x20 gives m = 0x1310; class code 0xF5 then
  // makes the low byte 0x05, so the seed is 0x00011305 and not 0x00011405.
  const std::uint32_t m = (base & 0xFFFFu) + static_cast<std::uint32_t>(relation);
  const std::uint32_t seed =
      (base & 0xFFFF0000u) | (m & 0xFF00u) | ((m + static_cast<std::uint32_t>(class_code)) & 0xFFu);
  const std::string human = VuldoCitizenNameRuntimeV01::GenerateHumanName(
      province, VuldoCitizenDialogueGenderV01::Male, seed, chunks);
  const auto space = human.find(' ');
  const std::string first = space != std::string::npos
                                ? human.substr(0, space)
                                : human.substr(0, human.empty() ? 0 : human.size() - 1);
  const std::string kind = KindWords[variant];
  // With variant 6 and first name X, subtype 0 gives "Crypt of X" and subtype 1 gives "X's Crypt".
  return Cut(subtype == 0 ? kind + " of " + first : first + "'s " + kind);
}

void Clear(VuldoWorldLocationRegistryV02& world) {
  for (auto& location : world.Locations) location.QuestDisplayName.clear();
}

// Names are only added here: a location without a usable kept name keeps whatever display name it
// had. Bind therefore calls Clear first.
void ProjectAssignedNames(VuldoWorldLocationRegistryV02& world, const VuldoQuestRuntimeStateV01& state) {
  if (state.OriginalLocalDungeonNames.empty()) return;
  for (auto& location : world.Locations) {
    if (!IsProcedural(location)) continue;
    const auto name = state.OriginalLocalDungeonNames.find(location.LocationId);
    if (name != state.OriginalLocalDungeonNames.end() && !IsMissing(name->second, location))
      location.QuestDisplayName = name->second;
  }
}

namespace {

// Both pointers are borrowed from the quest state and the world, so neither container may gain or
// lose elements while bindings are in use.
struct Binding {
  VuldoQuestInstanceRuntimeStateV01* Quest;
  std::string Token;
  VuldoWorldLocationDefinitionV02* Location;
};

// The result points at fields of the quest, which must outlive it. The three palace tokens share
// one destination, while the two artifact tokens follow separate fields.
std::vector<std::pair<std::string, const std::string*>> BoundTokens(
    const VuldoQuestInstanceRuntimeStateV01& quest) {
  if (quest.Family == VuldoQuestFamilyV01::Palace && quest.SourceCandidatePoolIndex == 7)
    return {{"%tan", &quest.DestinationLocationId},
            {"%tl", &quest.DestinationLocationId},
            {"%tc", &quest.DestinationLocationId}};
  if (quest.Family == VuldoQuestFamilyV01::Artifact)
    return {{"%amn", &quest.DestinationLocationId}, {"%adn", &quest.SecondaryDestinationLocationId}};
  return {};
}

// Returns a copy, so Bind can overwrite a token and still search the texts for its old value. A
// quest without a context and a context without the token both give none.
std::optional<std::string> TokenValue(const VuldoQuestInstanceRuntimeStateV01& quest,
                                      const std::string& token) {
  if (!quest.DialogueContext) return std::nullopt;
  const auto found = quest.DialogueContext->Values.find(token);
  if (found == quest.DialogueContext->Values.end()) return std::nullopt;
  return found->second;
}

bool BelongsTo(const VuldoJournalEntryV01& entry, const std::string& quest_id) {
  return entry.StableId == "VULDO-JOURNAL-" + quest_id ||
         std::ranges::find(entry.SemanticReferences, quest_id) != entry.SemanticReferences.end();
}

// None tells Bind to leave the journal as it is: no family matches, or its JOURNAL branch is
// absent or empty.
std::optional<std::string> JournalText(const VuldoQuestRegistryV01& registry,
                                       const VuldoQuestInstanceRuntimeStateV01& quest) {
  if (quest.Family == VuldoQuestFamilyV01::Artifact) {
    const VuldoArtifactQuestDefinitionV01& artifact = registry.Artifact(quest.DefinitionId);
    // Once the map is found the journal holds its hint to the second dungeon, not the first one's.
    return quest.ArtifactMapAcquired ? artifact.ArtifactLocationHintText : artifact.ArtifactMapHintText;
  }
  for (const auto& family : registry.GeneratedFamilies) {
    if (family.FamilyId != quest.DefinitionId) continue;
    const auto branch = family.DialogueBranches.find(std::string("JOURNAL"));
    if (branch == family.DialogueBranches.end() || branch->second.Entries.empty()) return std::nullopt;
    return branch->second.Entries.front();
  }
  return std::nullopt;
}

}  // namespace

void Bind(VuldoWorldLocationRegistryV02& world, VuldoQuestRuntimeStateV01& state,
          VuldoJournalStateV01& journal, NameChunks chunks, const VuldoQuestRegistryV01* registry) {
  RequireChunks(chunks);
  // Two procedural locations with the same id stop the binding here, before any name has been
  // changed.
  std::map<std::string, VuldoWorldLocationDefinitionV02*> procedural;
  for (auto& location : world.Locations)
    if (IsProcedural(location))
      RequireOperation(procedural.emplace(location.LocationId, &location).second,
                       "WORLD_LOCATION_NOT_UNIQUE:{}", location.LocationId);
  // Runs before pointers to the quests are taken, so changes it makes to the state cannot leave
  // them dangling.
  state.ReconcileAfterLoad();
  std::vector<VuldoQuestInstanceRuntimeStateV01*> quests;
  for (auto& [id, quest] : state.QuestInstances) quests.push_back(&quest);
  // Sorting by id settles conflicts: when several quests name the same dungeon, the first usable
  // value in this order wins below.
  std::ranges::sort(quests, {}, &VuldoQuestInstanceRuntimeStateV01::QuestInstanceId);
  std::vector<Binding> bindings;
  for (auto* quest : quests)
    for (const auto& [token, location_id] : BoundTokens(*quest))
      if (const auto found = procedural.find(*location_id); found != procedural.end())
        bindings.push_back({quest, token, found->second});

  Clear(world);
  ProjectAssignedNames(world, state);
  // A name kept in the state is already projected at this point and takes precedence, because only
  // empty display names are filled.
  for (const auto& b : bindings) {
    const auto value = TokenValue(*b.Quest, b.Token);
    if (b.Location->QuestDisplayName.empty() && value && !IsMissing(*value, *b.Location))
      b.Location->QuestDisplayName = *value;
  }
  // This must follow the two passes above, since it fills every procedural location still unnamed
  // and would otherwise block their names.
  for (auto* location : procedural | std::views::values)
    if (location->QuestDisplayName.empty())
      location->QuestDisplayName = GenerateName(location->SourceSeed(), chunks);

  std::vector<VuldoQuestInstanceRuntimeStateV01*> remembered;
  for (const auto& b : bindings) {
    const auto old = TokenValue(*b.Quest, b.Token);
    const bool artifact = b.Quest->Family == VuldoQuestFamilyV01::Artifact;
    // An artifact token is also replaced when its dungeon is unrevealed but already has a kept
    // name, even if the token holds a proper name of its own. This brings the quest in line with
    // the name already in use.
    const bool stale = !old || IsMissing(*old, *b.Location) ||
                       (artifact && !state.RevealedLocationIds.contains(b.Location->LocationId) &&
                        state.OriginalLocalDungeonNames.contains(b.Location->LocationId));
    if (!stale || (registry == nullptr && (!old || IsBlank(*old)))) continue;
    const std::string name = b.Location->DisplayName();
    b.Quest->DialogueContext->Values[b.Token] = name;
    b.Quest->DialogueContext->Genders.erase(b.Token);
    // With no old value there is nothing to search for in the texts, so the quest is set aside
    // once and its journal is rebuilt after the loop, when all its tokens are filled.
    if (!old || IsBlank(*old)) {
      if (std::ranges::find(remembered, b.Quest) == remembered.end()) remembered.push_back(b.Quest);
      continue;
    }
    const std::string& id = b.Quest->QuestInstanceId;
    // The journal names the second dungeon only once the map is found.
    if (b.Token != "%adn" || b.Quest->ArtifactMapAcquired)
      for (auto& entry : journal.Entries)
        if (BelongsTo(entry, id)) entry.Text = ReplaceNumberedName(entry.Text, *old, name);
    // For an artifact quest only the map hint is rewritten, and only through the second dungeon's
    // token. Other families match requests whose event id ends in the quest id.
    for (auto& text : state.PendingTextRequests) {
      const bool own = artifact ? b.Token == "%adn" && text.EventId == "VULDO-TEXT-ARTIFACT-MAP-HINT-" + id
                                : text.EventId.ends_with("-" + id);
      if (own) text.Text = ReplaceNumberedName(text.Text, *old, name);
    }
  }
  // Tokens are read again because the loop above may have changed them. An artifact name is kept
  // only once its location is revealed, and try_emplace leaves a name that is already kept
  // untouched.
  for (const auto& b : bindings) {
    const auto value = TokenValue(*b.Quest, b.Token);
    const bool kept = b.Quest->Family == VuldoQuestFamilyV01::Palace ||
                      state.RevealedLocationIds.contains(b.Location->LocationId);
    if (kept && value && !IsMissing(*value, *b.Location))
      state.OriginalLocalDungeonNames.try_emplace(b.Location->LocationId, *value);
  }
  if (registry == nullptr) return;
  // The whole entry text is replaced by the resolved template, so anything else written in that
  // entry is lost.
  for (auto* quest : remembered) {
    const auto text = JournalText(*registry, *quest);
    if (!text) continue;
    for (auto& entry : journal.Entries)
      if (BelongsTo(entry, quest->QuestInstanceId))
        entry.Text = quest->DialogueContext->Resolve(*text, quest->QuestRngState);
  }
}

std::string ReplaceNumberedName(std::string_view text, std::string_view old_name, std::string_view new_name) {
  // An empty search text would match at every position, and front() and back() below need at least
  // one character.
  if (old_name.empty()) return std::string(text);
  std::string out;
  std::size_t at = 0;
  while (true) {
    const auto found = text.find(old_name, at);
    if (found == std::string_view::npos) break;
    const std::size_t end = found + old_name.size();
    // A word boundary lies where a word character meets a non-word one (or the end of the text).
    const auto boundary = [&](std::size_t left, std::size_t right) {
      const bool a = left < text.size() && IsWordCharacter(text[left]);
      const bool b = right < text.size() && IsWordCharacter(text[right]);
      return a != b;
    };
    // At either edge of the text there is no neighbour, so the name's own outer character must be
    // a word character. "Dungeon 35" is thus replaced in "Dungeon 35, north" but not in "Dungeon
    // 350", where 5 and 0 are both word characters.
    const bool starts = found == 0 ? IsWordCharacter(old_name.front()) : boundary(found - 1, found);
    const bool ends = end == text.size() ? IsWordCharacter(old_name.back()) : boundary(end - 1, end);
    if (starts && ends) {
      out.append(text.substr(at, found - at)).append(new_name);
      at = end;
    } else {
      // A rejected match moves the search on by one character only, so an overlapping occurrence
      // can still be found. Searching the source text and not the output keeps inserted names from
      // being replaced again.
      out.append(text.substr(at, found + 1 - at));
      at = found + 1;
    }
  }
  return out.append(text.substr(at));
}

}  // namespace vuldo::VuldoQuestDungeonNameRuntimeV01
