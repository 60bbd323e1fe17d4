/*
 * Turns the character's states at one moment into a trace event that can be compared with later
 * ones. Capture picks one state as the view and copies the readable fields from it, while the
 * candidate, canonical and renderer states and the pending level-up are fingerprinted separately.
 * Each fingerprint is SHA-256 over labelled text parts joined by "|", so labels, number formats
 * and part order belong to the result: changing one makes new traces incomparable with recorded
 * ones. The deduplicator stands apart; Capture does not consult it, so a caller must ask TryAccept
 * itself.
 */
#include "newgame/attribute_trace.h"

#include <fmt/format.h>
#include <algorithm>
#include <vector>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/json/serialize.h"
#include "base/text/strings.h"
#include "rules/rpg/rule_math.h"

namespace vuldo {

namespace VuldoAttributeTransactionTraceV01 {

namespace {

std::string HashText(std::string_view text) { return Sha256HexLower(text); }

// Map keys are unique, so eight entries with all eight names present leave no room for an extra or
// misspelled attribute.
bool HoldsTheEight(const EncodedAttributeMap& attributes) {
  return attributes.size() == AttributeOrder.size() &&
         std::all_of(AttributeOrder.begin(), AttributeOrder.end(),
                     [&](std::string_view name) { return attributes.contains(std::string(name)); });
}

// Rebuilds the map in AttributeOrder because the event keeps insertion order, and the state's own
// map may have been filled in another one. A null state gives an empty map; a malformed one
// throws.
EncodedAttributeMap OrderedEncoded(const VuldoGlobalRpgStateV01* state) {
  EncodedAttributeMap ordered;
  if (state == nullptr) return ordered;
  RequireData(HoldsTheEight(state->AttributesEncoded),
              "Attribute trace source does not contain the canonical eight attributes.");
  for (const std::string_view name : AttributeOrder)
    ordered.try_emplace(std::string(name), state->AttributesEncoded.at(std::string(name)));
  return ordered;
}

// Callers check HoldsTheEight first, since `at` throws on a missing name. An encoded Strength of
// 128 gives the part "Strength:128".
std::vector<std::string> AttributeParts(const EncodedAttributeMap& attributes) {
  std::vector<std::string> parts;
  for (const std::string_view name : AttributeOrder)
    parts.push_back(fmt::format("{}:{}", name, attributes.at(std::string(name))));
  return parts;
}

// The offset can be a literal because the civil time is taken from the UTC ticks, whatever offset
// the argument carries.
std::string RoundTripUtc(const DateTimeOffset& time) {
  const CivilTime t = ToCivil(time.UtcTicks);
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:07}+00:00", t.Year, t.Month, t.Day, t.Hour,
                     t.Minute, t.Second, t.Fraction);
}

}  // namespace

// The pool is passed in because it is not part of the state: the same character with 5 and with 4
// unspent points must hash differently.
std::string HashState(const VuldoGlobalRpgStateV01* state, std::int32_t allocation_pool) {
  if (state == nullptr) return {};
  auto parts = AttributeParts(OrderedEncoded(state));
  parts.push_back(fmt::format("RACE:{}", state->RaceId));
  parts.push_back(fmt::format("SEX:{}", state->SexVariant ? "True" : "False"));
  parts.push_back(fmt::format("CLASS:{}", state->ClassId));
  parts.push_back(fmt::format("LEVEL:{}", state->StoredLevel));
  parts.push_back(fmt::format("XP:{}", state->Experience));
  parts.push_back(fmt::format("HEALTH:{}", state->Health));
  parts.push_back(fmt::format("POOL:{}", allocation_pool));
  // Eight padded hex digits: a state of 255 is written "RNG:000000FF".
  parts.push_back(fmt::format("RNG:{:08X}", state->RngState));
  parts.push_back(fmt::format("RNG_COUNT:{}", state->RngConsumptionCount));
  // Only the pending transaction's id enters here; its baseline and points are covered by
  // HashPending.
  parts.push_back("PENDING:" +
                  (state->PendingLevelUp ? state->PendingLevelUp->TransactionId : std::string()));
  return HashText(Join(parts, "|"));
}

std::string HashPending(const VuldoLevelUpAllocationStateV01* pending) {
  if (pending == nullptr) return {};
  RequireData(HoldsTheEight(pending->BaselineAttributesEncoded),
              "Pending level-up baseline does not contain the canonical eight attributes.");
  auto parts = AttributeParts(pending->BaselineAttributesEncoded);
  parts.push_back("TX:" + pending->TransactionId);
  parts.push_back(fmt::format("BEFORE:{}", pending->StoredLevelBefore));
  parts.push_back(fmt::format("AFTER:{}", pending->StoredLevelAfter));
  parts.push_back(fmt::format("INITIAL:{}", pending->InitialPoints));
  parts.push_back(fmt::format("REMAINING:{}", pending->RemainingPoints));
  parts.push_back(fmt::format("XP:{}", pending->ExperienceAtTrigger));
  return HashText(Join(parts, "|"));
}

VuldoAttributeTraceEventV01 Capture(
    std::string_view event_id, std::int64_t event_sequence, const DateTimeOffset& timestamp_utc,
    std::string_view build_identity, std::string_view source_owner, std::string_view source_method,
    const VuldoCharacterCreationChoiceV01* choice, const VuldoGlobalRpgStateV01* candidate,
    const VuldoGlobalRpgStateV01* canonical, const VuldoLevelUpAllocationStateV01* pending,
    std::int32_t remaining_allocation_pool, const VuldoGlobalRpgStateV01* renderer_view_model_source,
    std::string_view transaction_id) {
  namespace Ids = VuldoAttributeTraceEventIdsV01;
  RequireInRange(std::find(Ids::All.begin(), Ids::All.end(), event_id) != Ids::All.end(), "eventId",
                 "Unknown attribute trace event ID.");
  // The fallback order decides which state fills the readable fields; the hashes below still cover
  // each state on its own.
  const VuldoGlobalRpgStateV01* view = renderer_view_model_source != nullptr ? renderer_view_model_source
                                       : canonical != nullptr                ? canonical
                                                                             : candidate;

  VuldoAttributeTraceEventV01 event;
  event.AttributesEncoded = OrderedEncoded(view);
  for (const auto& [name, encoded] : event.AttributesEncoded)
    event.AttributesDisplayed.try_emplace(name, VuldoGlobalRpgMathV01::EncodedToPercentUnsigned(encoded));
  // Without a view the map is empty, and both Strength fields keep their zero defaults.
  if (const auto strength = event.AttributesEncoded.find(std::string("Strength"));
      strength != event.AttributesEncoded.end()) {
    event.StrengthEncoded = strength->second;
    event.StrengthDisplayed = event.AttributesDisplayed.at("Strength");
  }
  event.EventId = std::string(event_id);
  event.EventSequence = event_sequence;
  event.TimestampUtc = RoundTripUtc(timestamp_utc);
  event.BuildIdentity = std::string(build_identity);
  event.SourceOwner = std::string(source_owner);
  event.SourceMethod = std::string(source_method);
  // An explicit id wins over the pending level-up's; with neither, the field stays empty.
  event.TransactionId = !IsBlank(transaction_id) ? std::string(transaction_id)
                        : pending != nullptr     ? pending->TransactionId
                                                 : std::string();
  // The player's choice outranks the view for identity, so race, sex and class can be traced
  // before a candidate exists. Level and experience still come from the view alone.
  if (choice != nullptr) {
    event.RaceId = choice->RaceId;
    event.SexVariant = choice->SexVariant;
    event.ClassId = choice->ClassId;
  } else if (view != nullptr) {
    event.RaceId = view->RaceId;
    event.SexVariant = view->SexVariant;
    event.ClassId = view->ClassId;
  }
  if (view != nullptr) {
    event.CharacterLevel = view->DisplayLevel();
    event.Experience = view->Experience;
  }
  // Hashing also checks the state, so a candidate without the eight attributes throws here even
  // when another state is the view.
  event.CreationCandidateStateHash = HashState(candidate, remaining_allocation_pool);
  // The canonical state is hashed with its own pending points, not with the caller's pool, which
  // goes with the candidate and renderer hashes.
  const std::int32_t canonicalPool =
      canonical != nullptr && canonical->PendingLevelUp ? canonical->PendingLevelUp->RemainingPoints : 0;
  event.CanonicalRpgStateHash = HashState(canonical, canonicalPool);
  event.PendingLevelUpBaselineHash = HashPending(pending);
  event.RendererViewModelSourceHash = HashState(renderer_view_model_source, remaining_allocation_pool);
  event.RemainingAllocationPool = remaining_allocation_pool;
  if (view != nullptr) {
    event.RngStateIdentityHash =
        HashText(fmt::format("{:08X}:{}", view->RngState, view->RngConsumptionCount));
    event.SaveSchemaId = view->SchemaId;
  }
  return event;
}

std::string ToJsonLine(const VuldoAttributeTraceEventV01& event) {
  return json::Write(event, json::TraceLine);
}

}  // namespace VuldoAttributeTransactionTraceV01

bool VuldoAttributeTraceDeduplicatorV01::TryAccept(std::string_view event_id,
                                                   std::string_view transaction_identity) {
  RequireArgument(!IsBlank(event_id) && !IsBlank(transaction_identity), "eventId",
                  "Trace deduplication requires event and transaction identities.");
  // `emplace` reports false for a pair already in the set, so one lookup both tests and records
  // it.
  return accepted_.emplace(std::string(event_id), std::string(transaction_identity)).second;
}

}  // namespace vuldo
