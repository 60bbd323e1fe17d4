/*
 * Constant tables bind event ids to selectors, direct files and fallback files, and one small
 * template searches them all. The Try functions report an unknown key as an empty optional, while
 * `DirectSourceFor` turns it into an error for callers that need a file. `Validate` walks the same
 * tables against a registry, so a new direct or selector entry is checked without further code.
 */
#include "audio/registry/semantic_events.h"

#include <algorithm>
#include <array>
#include <utility>

#include "audio/registry/creature_audio.h"
#include "base/error.h"
#include "rules/rpg/magic/presentation.h"

namespace vuldo::VuldoOriginalAudioSemanticEventV01 {
namespace {

// Events may share a number: both "EXPLOSION" and "SPELL_PROJECTILE_IMPACT" use 8. The array size
// is written out, so it must change with the entries; too large a size would leave blank entries
// that an empty event id matches.
constexpr std::array<std::pair<std::string_view, std::int32_t>, 15> SelectorByEvent{{
    {"UI_CONFIRM", 25},
    {"INVALID_OR_LOCKED", 21},
    {"DOOR_OPEN", 6},
    {"DOOR_CLOSE", 5},
    {"PLAYER_WEAPON_SWING", 11},
    {"PLAYER_ARROW_RELEASE", 2},
    {"WEAPON_OR_ARMOR_IMPACT", 4},
    {"ACTOR_BODY_FALL", 20},
    {"PLAYER_HIT", 9},
    {"ENEMY_HIT", 10},
    {"EXPLOSION", 8},
    {"SPELL_PROJECTILE_RELEASE", 7},
    {"SPELL_PROJECTILE_IMPACT", 8},
    {"WATER_SPLASH", 23},
    {"SWIMMING", 22},
}};

// None of these ids appears in the selector table, so an event has one kind of binding or the
// other.
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> DirectSourceByEvent{{
    {"UI_CANCEL", "BACK1.VOC"},
    {"ARROW_IMPACT", "ARROWHT.VOC"},
    {"PLAYER_DEATH_MALE", "MDIE.VOC"},
    {"PLAYER_DEATH_FEMALE", "FDIE.VOC"},
    {"THEFT_NOTICED", "STPTHIEF.VOC"},
    {"CITIZEN_GUARD_RESPONSE", "HALT.VOC"},
    {"LEVEL_UP", "FANFARE1.VOC"},
}};

// Every selector event except "UI_CONFIRM" has a fallback here. "PLAYER_FOOTSTEP" is the one entry
// without a selector in the table above.
constexpr std::array<std::pair<std::string_view, std::string_view>, 15> FallbackSourceByEvent{{
    {"PLAYER_FOOTSTEP", "DIRTL.VOC"},
    {"PLAYER_ARROW_RELEASE", "ARROWFR.VOC"},
    {"WEAPON_OR_ARMOR_IMPACT", "CLANK.VOC"},
    {"DOOR_CLOSE", "CLOSDOOR.VOC"},
    {"DOOR_OPEN", "OPENDOOR.VOC"},
    {"SPELL_PROJECTILE_RELEASE", VuldoSpellPresentationAuthorityV01::ProjectileReleaseSourceAudio},
    {"SPELL_PROJECTILE_IMPACT", VuldoSpellPresentationAuthorityV01::ProjectileImpactSourceAudio},
    {"EXPLOSION", "EXPLODE.VOC"},
    {"PLAYER_HIT", "UHIT.VOC"},
    {"ENEMY_HIT", "EHIT.VOC"},
    {"PLAYER_WEAPON_SWING", "SWISH.VOC"},
    {"ACTOR_BODY_FALL", "BODYFALL.VOC"},
    {"INVALID_OR_LOCKED", "LOCK.VOC"},
    {"SWIMMING", "SWIMMING.VOC"},
    {"WATER_SPLASH", "SPLASH.VOC"},
}};

// Keyed by number, since 14 and 15 belong to no event above. For 5 and 6 the files must agree with
// those of "DOOR_CLOSE" and "DOOR_OPEN".
constexpr std::array<std::pair<std::int32_t, std::string_view>, 4> DoorFallbackBySelector{{
    {5, "CLOSDOOR.VOC"},
    {6, "OPENDOOR.VOC"},
    {14, "GRIND.VOC"},
    {15, "PORTC.VOC"},
}};

// A linear search in which the first match wins, so a repeated key would hide the later entry. The
// result type follows the table's value type, a number or a name.
template <typename Table, typename Key>
auto Lookup(const Table& table, const Key& key) -> std::optional<typename Table::value_type::second_type> {
  for (const auto& [k, value] : table)
    if (k == key) return value;
  return std::nullopt;
}

}  // namespace

std::optional<std::int32_t> TrySelectorFor(std::string_view event_id) {
  return Lookup(SelectorByEvent, event_id);
}

std::optional<std::string_view> TryDirectSourceFor(std::string_view event_id) {
  return Lookup(DirectSourceByEvent, event_id);
}

std::optional<std::string_view> TryFallbackSourceFor(std::string_view event_id) {
  return Lookup(FallbackSourceByEvent, event_id);
}

std::optional<std::string_view> TryFallbackSourceForDoorSelector(std::int32_t selector) {
  return Lookup(DoorFallbackBySelector, selector);
}

// The returned view points at a string literal of the table and stays valid for the whole run.
std::string_view DirectSourceFor(std::string_view event_id) {
  const std::optional<std::string_view> source = TryDirectSourceFor(event_id);
  RequireOperation(source.has_value(), "ORIGINAL_AUDIO_DIRECT_EVENT_UNBOUND:{}", event_id);
  return *source;
}

void Validate(const VuldoOriginalAudioRegistryV01& registry) {
  // The first failing entry throws, so one run reports one problem, in table order.
  for (const auto& [event_id, source] : DirectSourceByEvent) {
    const VuldoOriginalAudioAssetV01* asset = registry.FindAsset(source);
    RequireOperation(asset != nullptr, "ORIGINAL_AUDIO_EVENT_ASSET_MISSING:{}", event_id);
    RequireOperation(asset->Disposition == VuldoAudioDispositionNonquest &&
                         asset->Channel == VuldoAudioChannelSoundEffects,
                     "ORIGINAL_AUDIO_EVENT_ASSET_INVALID:{}", event_id);
  }
  // One table holding the selector is enough; this does not promise that the table of a given map
  // has it.
  for (const auto& [event_id, selector] : SelectorByEvent) {
    const bool present =
        std::any_of(registry.SoundTables.begin(), registry.SoundTables.end(), [&](const auto& t) {
          return std::any_of(t.Selectors.begin(), t.Selectors.end(),
                             [&](const auto& s) { return s.Selector == selector; });
        });
    RequireOperation(present, "ORIGINAL_AUDIO_EVENT_SELECTOR_MISSING:{}:{}", event_id, selector);
  }
  VuldoOriginalCreatureAudioAuthorityV01::Validate(registry);
}

}  // namespace vuldo::VuldoOriginalAudioSemanticEventV01
