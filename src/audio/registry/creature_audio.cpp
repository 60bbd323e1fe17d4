/*
 * Holds a fixed table from creature template ids to sound file names and answers from it which
 * sound a creature makes. The two Emits functions decide purely from the roll or states passed in,
 * and DistanceGain turns two positions into a volume factor. Nothing here keeps state, so the
 * order of calls is free. Validate ties the table to a registry by looking up each named file
 * there.
 */
#include "audio/registry/creature_audio.h"

#include <algorithm>
#include <array>
#include <set>
#include <string>

#include "base/error.h"
#include "source/executable/creature_table.h"

namespace vuldo::VuldoOriginalCreatureAudioAuthorityV01 {
namespace {

constexpr std::size_t RowCount = 24;
// WOLF.VOC, MEDUSA.VOC and FIREDAEM.VOC each serve two rows, so 24 rows name 21 files. Update both
// counts together with the table, or Validate fails.
constexpr std::size_t DistinctFileCount = 21;

constexpr std::array<std::pair<std::string_view, std::string_view>, RowCount> SourceByActor{{
    {"VULDO-ACTOR-RAT-V01", "RATS.VOC"},
    {"VULDO-ACTOR-GOBLIN-V01", "LICH.VOC"},
    {"VULDO-ACTOR-LIZARD_MAN-V01", "MONSTER.VOC"},
    {"VULDO-ACTOR-WOLF-V01", "WOLF.VOC"},
    {"VULDO-ACTOR-SNOW_WOLF-V01", "WOLF.VOC"},
    {"VULDO-ACTOR-ORC-V01", "ORC.VOC"},
    {"VULDO-ACTOR-SKELETON-V01", "MEDUSA.VOC"},
    {"VULDO-ACTOR-MINOTAUR-V01", "GROWL2.VOC"},
    {"VULDO-ACTOR-SPIDER-V01", "SKELETON.VOC"},
    {"VULDO-ACTOR-GHOUL-V01", "GHOUL.VOC"},
    {"VULDO-ACTOR-HELL_HOUND-V01", "GROWL.VOC"},
    {"VULDO-ACTOR-GHOST-V01", "GHOST.VOC"},
    {"VULDO-ACTOR-ZOMBIE-V01", "ZOMBIE.VOC"},
    {"VULDO-ACTOR-TROLL-V01", "TROLL.VOC"},
    {"VULDO-ACTOR-WRAITH-V01", "WRAITH.VOC"},
    {"VULDO-ACTOR-HOMONCULUS-V01", "HOMO.VOC"},
    {"VULDO-ACTOR-ICE_GOLEM-V01", "ICEGOLEM.VOC"},
    {"VULDO-ACTOR-STONE_GOLEM-V01", "STONEGOL.VOC"},
    {"VULDO-ACTOR-IRON_GOLEM-V01", "GROWL1.VOC"},
    {"VULDO-ACTOR-FIRE_DAEMON-V01", "FIREDAEM.VOC"},
    {"VULDO-ACTOR-MEDUSA-V01", "MEDUSA.VOC"},
    {"VULDO-ACTOR-VAMPIRE-V01", "VAMPIRE.VOC"},
    {"VULDO-ACTOR-LICH-V01", "MINOTAUR.VOC"},
    {VuldoCreatureTable::VillainActorTemplateId, "FIREDAEM.VOC"},
}};

constexpr std::int32_t CellShift = 7;
constexpr std::int32_t FullLevel = 127;
constexpr std::int32_t LevelPerCell = 8;
constexpr std::int32_t FloorLevel = 20;

// The unsigned shift turns -1 into 33554431 rather than -1, but the low 8 bits are the same, and
// the wrap in DistanceGain keeps only those.
std::int32_t Cell(std::int32_t coordinate) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(coordinate) >> CellShift);
}

std::int32_t WrapToSignedByte(std::int32_t value) { return static_cast<std::int8_t>(value & 0xFF); }

bool IsGone(VuldoAiState state) {
  return state == VuldoAiState::Dead || state == VuldoAiState::CorpseOrRemnant ||
         state == VuldoAiState::Removed;
}

}  // namespace

std::span<const std::pair<std::string_view, std::string_view>> Bindings() { return SourceByActor; }

// Ids compare exactly, including case. The returned view points at static text and stays valid.
std::optional<std::string_view> TrySourceFor(std::string_view actor_template_id) {
  for (const auto& [actor, source] : SourceByActor)
    if (actor == actor_template_id) return source;
  return std::nullopt;
}

std::string_view SourceFor(std::string_view actor_template_id) {
  const std::optional<std::string_view> source = TrySourceFor(actor_template_id);
  RequireOperation(source.has_value(), "ORIGINAL_CREATURE_AUDIO_ACTOR_UNBOUND:{}", actor_template_id);
  return *source;
}

// 2001 of the 65536 possible rolls pass, about 3 percent.
bool EmitsOnSourceActorUpdate(std::uint16_t unsigned_16_bit_roll) {
  return unsigned_16_bit_roll <= SourceLivingVocalizationRollMaximum;
}

bool EmitsOnSourceRemovalTransition(VuldoAiState previous, VuldoAiState current) {
  // Dead to CorpseOrRemnant is silent because Dead already counts as gone, so one death sounds
  // once. Going straight to Removed makes no sound.
  return !IsGone(previous) && (current == VuldoAiState::Dead || current == VuldoAiState::CorpseOrRemnant);
}

float DistanceGain(VuldoPoint2 source, VuldoPoint2 listener) {
  // A cell along X counts twice as much as one along Y. With 3 cells in X and 4 in Y, a is 6, b is
  // 4, d is 6 + 1 = 7, the level is 127 - 56 = 71 and the gain about 0.56.
  const std::int32_t dx = WrapToSignedByte((Cell(source.X) - Cell(listener.X)) * 2);
  const std::int32_t dy = WrapToSignedByte(Cell(source.Y) - Cell(listener.Y));
  const std::int32_t a = std::abs(dx);
  const std::int32_t b = std::abs(dy);
  const std::int32_t d = std::max(a, b) + std::min(a, b) / 4;
  const std::int32_t level = FullLevel - LevelPerCell * d;
  // A d of 15 gives level 7, while 16 gives -1 and so FloorLevel. Along X alone, 8 cells already
  // reach that point. The result is never zero.
  return static_cast<float>(level >= 0 ? level : FloorLevel) / static_cast<float>(FullLevel);
}

void Validate(const VuldoOriginalAudioRegistryV01& registry) {
  std::set<std::string_view> files;
  for (const auto& row : SourceByActor) files.insert(row.second);
  RequireOperation(SourceByActor.size() == RowCount && files.size() == DistinctFileCount,
                   "ORIGINAL_CREATURE_AUDIO_SELECTOR_DENOMINATOR_INVALID");
  for (const auto& [actor, source] : SourceByActor) {
    // Only assets are consulted, so lazy metadata is enough for this check. Errors carry the
    // template id, not the file name.
    const VuldoOriginalAudioAssetV01* asset = registry.FindAsset(source);
    RequireOperation(asset != nullptr, "ORIGINAL_CREATURE_AUDIO_ASSET_MISSING:{}", actor);
    RequireOperation(asset->Disposition == VuldoAudioDispositionNonquest &&
                         asset->Channel == VuldoAudioChannelSoundEffects,
                     "ORIGINAL_CREATURE_AUDIO_ASSET_INVALID:{}", actor);
  }
}

}  // namespace vuldo::VuldoOriginalCreatureAudioAuthorityV01
