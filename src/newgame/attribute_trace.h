// A development trace of the character's attributes through creation, saving, restoring and level-up: each
// event is a snapshot of the eight attributes with SHA-256 fingerprints of the states involved, so that a
// trace of one playthrough shows whether the values were carried from step to step unchanged.
//
// Capture is a pure function of its arguments. The sink that writes accepted events, one compact JSON line
// each, belongs to the development tools and stays disabled in production builds.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "base/containers/ordered_map.h"
#include "base/json/fields.h"
#include "base/time/ticks.h"
#include "newgame/character_creation.h"
#include "rules/rpg/rule_state.h"

namespace vuldo {

namespace VuldoAttributeTraceEventIdsV01 {
inline constexpr std::string_view CharacterCreationInitialGenerated = "CHARACTER_CREATION_INITIAL_GENERATED";
inline constexpr std::string_view CharacterCreationRerolled = "CHARACTER_CREATION_REROLLED";
inline constexpr std::string_view CharacterCreationAllocationChanged =
    "CHARACTER_CREATION_ALLOCATION_CHANGED";
inline constexpr std::string_view CharacterCreationAcceptRequested = "CHARACTER_CREATION_ACCEPT_REQUESTED";
inline constexpr std::string_view CharacterCreationCommitted = "CHARACTER_CREATION_COMMITTED";
inline constexpr std::string_view RpgSaveSerialized = "RPG_SAVE_SERIALIZED";
inline constexpr std::string_view RpgSaveRestored = "RPG_SAVE_RESTORED";
inline constexpr std::string_view XpThresholdCrossed = "XP_THRESHOLD_CROSSED";
inline constexpr std::string_view LevelUpPendingCreated = "LEVEL_UP_PENDING_CREATED";
inline constexpr std::string_view LevelUpUiBound = "LEVEL_UP_UI_BOUND";
inline constexpr std::string_view LevelUpRenderFieldsCaptured = "LEVEL_UP_RENDER_FIELDS_CAPTURED";
inline constexpr std::string_view LevelUpCommitted = "LEVEL_UP_COMMITTED";

inline constexpr std::array<std::string_view, 12> All = {
    CharacterCreationInitialGenerated,
    CharacterCreationRerolled,
    CharacterCreationAllocationChanged,
    CharacterCreationAcceptRequested,
    CharacterCreationCommitted,
    RpgSaveSerialized,
    RpgSaveRestored,
    XpThresholdCrossed,
    LevelUpPendingCreated,
    LevelUpUiBound,
    LevelUpRenderFieldsCaptured,
    LevelUpCommitted,
};
}  // namespace VuldoAttributeTraceEventIdsV01

// One event. The view state is the state the screen shows, else the canonical one, else the candidate.
struct VuldoAttributeTraceEventV01 {
  std::string SchemaId = "VULDO_DEVELOPMENT_ATTRIBUTE_TRACE_EVENT_V01";
  std::string EventId;
  std::int64_t EventSequence = 0;
  // UTC, seven fractional digits, offset +00:00.
  std::string TimestampUtc;
  std::string BuildIdentity;
  std::string SourceOwner;
  std::string SourceMethod;
  std::string TransactionId;
  std::int32_t RaceId = -1;
  bool SexVariant = false;
  std::int32_t ClassId = -1;
  // The view state's displayed level.
  std::int32_t CharacterLevel = 0;
  std::uint32_t Experience = 0;
  // In attribute order.
  OrderedMap<std::string, std::uint8_t> AttributesEncoded;
  OrderedMap<std::string, std::int32_t> AttributesDisplayed;
  std::string CreationCandidateStateHash;
  std::string CanonicalRpgStateHash;
  std::string PendingLevelUpBaselineHash;
  std::string RendererViewModelSourceHash;
  std::uint8_t StrengthEncoded = 0;
  std::int32_t StrengthDisplayed = 0;
  std::int32_t RemainingAllocationPool = 0;
  std::string RngStateIdentityHash;
  std::string SaveSchemaId;
  std::string SaveSchemaVersion = "V01";

  bool operator==(const VuldoAttributeTraceEventV01&) const = default;
};
VULDO_FIELDS(VuldoAttributeTraceEventV01, SchemaId, EventId, EventSequence, TimestampUtc, BuildIdentity,
             SourceOwner, SourceMethod, TransactionId, RaceId, SexVariant, ClassId, CharacterLevel,
             Experience, AttributesEncoded, AttributesDisplayed, CreationCandidateStateHash,
             CanonicalRpgStateHash, PendingLevelUpBaselineHash, RendererViewModelSourceHash, StrengthEncoded,
             StrengthDisplayed, RemainingAllocationPool, RngStateIdentityHash, SaveSchemaId,
             SaveSchemaVersion)

namespace VuldoAttributeTransactionTraceV01 {

inline constexpr std::array<std::string_view, 8> AttributeOrder = {
    "Strength", "Intelligence", "Willpower", "Agility", "Speed", "Endurance", "Personality", "Luck"};

// The states may be null. An unknown event id is an argument-out-of-range error for "eventId"; a state whose
// attributes are not exactly the eight is an invalid-data error.
VuldoAttributeTraceEventV01 Capture(
    std::string_view event_id, std::int64_t event_sequence, const DateTimeOffset& timestamp_utc,
    std::string_view build_identity, std::string_view source_owner, std::string_view source_method,
    const VuldoCharacterCreationChoiceV01* choice, const VuldoGlobalRpgStateV01* candidate,
    const VuldoGlobalRpgStateV01* canonical, const VuldoLevelUpAllocationStateV01* pending,
    std::int32_t remaining_allocation_pool, const VuldoGlobalRpgStateV01* renderer_view_model_source,
    std::string_view transaction_id);

// Fingerprints, empty for a null state.
std::string HashState(const VuldoGlobalRpgStateV01* state, std::int32_t allocation_pool);
std::string HashPending(const VuldoLevelUpAllocationStateV01* pending);

// The event as one compact JSON line.
std::string ToJsonLine(const VuldoAttributeTraceEventV01& event);

}  // namespace VuldoAttributeTransactionTraceV01

// Accepts each event and transaction pair once; it never forgets a pair.
class VuldoAttributeTraceDeduplicatorV01 {
 public:
  // Blank ids are an argument error.
  bool TryAccept(std::string_view event_id, std::string_view transaction_identity);
  std::size_t AcceptedCount() const { return accepted_.size(); }

 private:
  std::set<std::pair<std::string, std::string>> accepted_;
};

}  // namespace vuldo
