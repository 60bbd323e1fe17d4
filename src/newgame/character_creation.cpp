/*
 * Runs the creation draft from its first screen to a rolled candidate with its bonus points spent.
 * Advance and Back move the screen, GenerateCandidate draws the character from the draft's own
 * generator, and Allocate then shifts points between the pool and the attributes. The roll needs a
 * valid name, race, class and portrait first, and the statistics screen lets the player on only
 * after the roll and with an empty pool. Ordinary refusals return false, while a roll with unmet
 * preconditions throws.
 */
#include "newgame/character_creation.h"

#include <fmt/format.h>
#include <algorithm>

#include "base/error.h"
#include "base/text/strings.h"
#include "base/text/unicode.h"
#include "base/text/utf.h"
#include "rules/rpg/character_runtime.h"
#include "rules/rpg/rule_math.h"

namespace vuldo::VuldoCharacterCreationRuntimeV01 {

namespace {

constexpr const char* kIncomplete = "Complete the current selection before continuing.";

bool IsSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

}  // namespace

VuldoCharacterCreationDraftV01 New(std::uint32_t seed) { return New(VuldoRpgRngV01(seed)); }

// The generator is copied into the draft, so later draws advance the draft's copy and not the
// caller's. The seed is read from the state before anything is drawn.
VuldoCharacterCreationDraftV01 New(const VuldoRpgRngV01& session_rng) {
  VuldoCharacterCreationDraftV01 draft;
  draft.Choice.GenerationSeed = session_rng.State;
  draft.Screen = VuldoGameStartScreenV01::ClassPath;
  draft.SessionRng = session_rng;
  return draft;
}

// Works on single UTF-16 units, so a letter outside the basic plane, which takes two surrogates,
// is refused.
bool IsNameCharacter(char16_t value) {
  if (value == u' ' || (value >= u'0' && value <= u'9')) return true;
  return !IsSurrogate(value) && IsLetter(value);
}

// The length is measured trimmed but the characters are checked untrimmed: 25 letters between two
// spaces pass, though 27 units were typed, and a name of spaces alone fails with length 0.
bool ValidateName(std::string_view name, std::string& message) {
  const std::size_t length = Utf16Length(Trim(name));
  if (length < MinimumNameLength || length > MaximumNameLength) {
    message = "Name must contain 1 to 25 characters.";
    return false;
  }
  const std::u16string units = ToUtf16(name);
  if (!std::all_of(units.begin(), units.end(), IsNameCharacter)) {
    message = "Name may contain only letters, digits and spaces.";
    return false;
  }
  message.clear();
  return true;
}

// Appends its message without clearing old ones, so repeated direct calls pile them up; Advance
// clears the list first. Screens without a case count as complete.
bool ValidateCurrent(VuldoCharacterCreationDraftV01& draft) {
  using S = VuldoGameStartScreenV01;
  const auto& choice = draft.Choice;
  bool complete = true;
  switch (draft.Screen) {
    case S::DirectClass:
    case S::ClassConfirmation:
      // Tests only that something was chosen; whether the id exists in the registry is checked at
      // the roll.
      complete = choice.ClassId >= 0;
      break;
    case S::Name: {
      std::string ignored;
      complete = ValidateName(choice.Name, ignored);
      break;
    }
    case S::Race:
    case S::RaceMapSelect:
      complete = choice.RaceId >= 0;
      break;
    case S::StatisticsChoice:
      complete = draft.CandidateRpgState.has_value() && draft.AttributePool == 0;
      break;
    case S::Portrait:
      complete = !IsBlank(choice.PortraitId);
      break;
    default:
      break;
  }
  if (!complete) draft.ValidationMessages.emplace_back(kIncomplete);
  return complete;
}

bool Advance(VuldoCharacterCreationDraftV01& draft) {
  draft.ValidationMessages.clear();
  if (!ValidateCurrent(draft)) return false;
  const auto* at = std::find(std::begin(Flow), std::end(Flow), draft.Screen);
  // A screen outside Flow, such as DirectClass, and the last one both return false with no
  // message, so the caller must move on from them itself.
  if (at == std::end(Flow) || at + 1 == std::end(Flow)) return false;
  draft.Screen = *(at + 1);
  return true;
}

// Follows its own table, not Flow in reverse: screens without a case, such as Attributes, refuse.
// The choices already made are kept.
bool Back(VuldoCharacterCreationDraftV01& draft) {
  using S = VuldoGameStartScreenV01;
  if (draft.Committed) return false;
  std::optional<S> previous;
  switch (draft.Screen) {
    case S::QuestionnaireInstructions:
    case S::QuestionnaireResult:
    case S::DirectClass:
    case S::ClassConfirmation:
      previous = S::ClassPath;
      break;
    case S::Questionnaire:
      previous = S::QuestionnaireInstructions;
      break;
    case S::Name:
      previous = S::ClassConfirmation;
      break;
    case S::Sex:
      previous = S::Name;
      break;
    case S::RaceMapSelect:
      previous = S::Sex;
      break;
    case S::RaceProvinceConfirmation:
      previous = S::RaceMapSelect;
      break;
    default:
      return false;
  }
  draft.Screen = *previous;
  draft.Confirmed = false;
  return true;
}

// All requirements are tested before the first draw, so a refused call leaves the generator where
// it was. The returned reference points into the draft, and a later roll overwrites what it shows.
const VuldoGlobalRpgStateV01& GenerateCandidate(const VuldoGlobalRpgRegistryV01& registry,
                                                VuldoCharacterCreationDraftV01& draft) {
  const auto& choice = draft.Choice;
  std::string message;
  RequireOperation(ValidateName(choice.Name, message), "{}", message);
  RequireOperation(
      VuldoCharacterRuntimeV01::ValidateRaceClassCombination(registry, choice.RaceId, choice.ClassId),
      "Race or class identity is not present in the frozen registry.");
  // Race 3 and a male character give "VULDO-PORTRAIT-R03-M-".
  const std::string prefix =
      fmt::format("VULDO-PORTRAIT-R{:02}-{}-", choice.RaceId, choice.SexVariant ? "F" : "M");
  RequireOperation(choice.PortraitId.starts_with(prefix) && choice.PortraitId.ends_with("-V01"),
                   "Portrait identity does not match the selected race and sex table.");
  RequireOperation(draft.SessionRng.has_value(),
                   "Character creation requires its canonical session RNG stream.");

  auto& rng = *draft.SessionRng;
  auto candidate = VuldoCharacterRuntimeV01::CreateCharacterRpgState(
      registry, choice.RaceId, choice.ClassId, choice.SexVariant, rng, choice.PortraitId);
  // Drawn after the character from the same stream; swapping the two calls would change both
  // results for a given seed.
  draft.AttributePool = VuldoCharacterRuntimeV01::GenerateCreationAttributePool(rng);
  SynchronizeCurrentPoolsForCreation(candidate);
  // Copied only after both rolls, so that the recorded position includes the pool's draws.
  candidate.RngState = rng.State;
  candidate.RngConsumptionCount = rng.ConsumptionCount;
  draft.CandidateRpgState = std::move(candidate);
  return *draft.CandidateRpgState;
}

bool Allocate(const VuldoGlobalRpgRegistryV01& registry, VuldoCharacterCreationDraftV01& draft,
              const std::string& attribute, std::int32_t delta) {
  namespace Math = VuldoGlobalRpgMathV01;
  if (!draft.CandidateRpgState || draft.Committed) return false;
  auto& candidate = *draft.CandidateRpgState;
  const auto entry = candidate.AttributesEncoded.find(attribute);
  if (delta == 0 || entry == candidate.AttributesEncoded.end()) return false;
  const std::int32_t current = Math::EncodedToPercentUnsigned(entry->second);
  const auto ceiling = candidate.AttributeRecoveryCeilingsEncoded.find(attribute);
  // The recovery ceiling serves as the lower bound, so only added points can be taken back.
  // Without a ceiling the current value is the bound and no refund is possible.
  const std::int32_t floor = ceiling == candidate.AttributeRecoveryCeilingsEncoded.end()
                                 ? current
                                 : Math::EncodedToPercentUnsigned(ceiling->second);
  const std::int32_t target = current + delta;
  // With a floor of 40, a current 45 and a pool of 6, −5 reaches 40 and is accepted, −6 is
  // refused, and +7 exceeds the pool.
  if (target > 100 || target < floor || (delta > 0 && delta > draft.AttributePool)) return false;

  entry->second = static_cast<std::uint8_t>(std::min(Math::PercentToEncodedUnsigned(target), 255));
  // A negative delta adds to the pool: −5 turns 6 into 11.
  draft.AttributePool -= delta;
  const bool allFull =
      std::all_of(candidate.AttributesEncoded.begin(), candidate.AttributesEncoded.end(),
                  [](const auto& a) { return Math::EncodedToPercentUnsigned(a.second) > 99; });
  // With every attribute at 100 the remaining points could not be spent, and the statistics
  // screen, which wants an empty pool, could not be passed.
  if (allFull) draft.AttributePool = 0;

  // The maximum health was rolled with the character and stays as rolled, as a level's points leave it; a
  // point changes only what follows from its attribute.
  candidate.Derived = VuldoCharacterRuntimeV01::RecalculateDerivedStatsKeepingHealth(
      registry.Class(candidate.ClassId), candidate.AttributesEncoded, candidate.Derived);
  SynchronizeCurrentPoolsForCreation(candidate);
  return true;
}

// Must follow each change of Derived, or the current values would still reflect the previous
// maxima.
void SynchronizeCurrentPoolsForCreation(VuldoGlobalRpgStateV01& state) {
  state.Health = state.Derived.MaximumHealth;
  state.Magicka = state.Derived.MaximumMagicka;
  state.FatigueStored = state.Derived.MaximumFatigueStored;
}

}  // namespace vuldo::VuldoCharacterCreationRuntimeV01
