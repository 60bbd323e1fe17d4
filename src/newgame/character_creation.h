// Character creation: the player's choices, the candidate rolled on the one generator stream that lasts for
// the whole creation, and the bonus points spent on its attributes.
//
// The shell owns the draft while the creation screens run, sets the choice from the player's input and calls
// these rules; the new-game resolver then commits it (loadout.h). The session generator is drawn from only by
// the candidate roll: the questionnaire uses a generator of its own, and allocation draws nothing.
//
// `GenerateCandidate` needs a portrait id although the portrait screen comes later in the flow: the shell
// sets portrait 0 of the chosen race and sex before the roll, and when the player picks another portrait it
// changes the choice's and the candidate's portrait without rolling again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/random/rpg_rng.h"
#include "newgame/portrait.h"
#include "rules/rpg/registry.h"
#include "rules/rpg/rule_state.h"
#include "settings/start_screen.h"

namespace vuldo {

enum class VuldoCharacterCreationPathV01 : std::int32_t {
  Questionnaire = 0,
  DirectClassSelection = 1,
};
VULDO_ENUM(VuldoCharacterCreationPathV01, Questionnaire, DirectClassSelection)

// Held in memory only.
struct VuldoCharacterCreationChoiceV01 {
  std::string SchemaId = "VULDO_CHARACTER_CREATION_CHOICE_SCHEMA_V01";
  // As typed; trimmed when the game is committed.
  std::string Name;
  // −1 while none is chosen.
  std::int32_t RaceId = -1;
  std::int32_t ClassId = -1;
  // True for a female character; also the race's baseline variant.
  bool SexVariant = false;
  std::string PortraitId;
  VuldoCharacterCreationPathV01 ClassPath = VuldoCharacterCreationPathV01::Questionnaire;
  // The session generator's state when the draft began; seeds the questionnaire's generator.
  std::uint32_t GenerationSeed = 0;

  bool operator==(const VuldoCharacterCreationChoiceV01&) const = default;
};

struct VuldoCharacterCreationDraftV01 {
  VuldoCharacterCreationChoiceV01 Choice;
  VuldoGameStartScreenV01 Screen = VuldoGameStartScreenV01::ClassPath;
  std::optional<VuldoGlobalRpgStateV01> CandidateRpgState;
  // Bonus points not yet spent.
  std::int32_t AttributePool = 0;
  // Set by the shell when the player accepts the final screen; cleared by `Back`.
  bool Confirmed = false;
  // Set by the resolver; `Allocate` and `Back` then refuse.
  bool Committed = false;
  // The messages of the last `Advance`.
  std::vector<std::string> ValidationMessages;
  std::optional<VuldoRpgRngV01> SessionRng;
};

namespace VuldoCharacterCreationRuntimeV01 {

inline constexpr std::int32_t MinimumNameLength = 1;
inline constexpr std::int32_t MaximumNameLength = 25;

// The creation screens in order.
inline constexpr VuldoGameStartScreenV01 Flow[] = {
    VuldoGameStartScreenV01::ClassPath,
    VuldoGameStartScreenV01::ClassConfirmation,
    VuldoGameStartScreenV01::Name,
    VuldoGameStartScreenV01::Sex,
    VuldoGameStartScreenV01::RaceMapSelect,
    VuldoGameStartScreenV01::RaceProvinceInformation,
    VuldoGameStartScreenV01::RaceProvinceConfirmation,
    VuldoGameStartScreenV01::RaceLorePage,
    VuldoGameStartScreenV01::RaceClassGuidancePage,
    VuldoGameStartScreenV01::RaceFinalMessage,
    VuldoGameStartScreenV01::RaceCommit,
    VuldoGameStartScreenV01::RaceTransitionToAttributes,
    VuldoGameStartScreenV01::Attributes,
    VuldoGameStartScreenV01::BonusPointAllocation,
    VuldoGameStartScreenV01::StatisticsChoice,
    VuldoGameStartScreenV01::AppearanceInstructions,
    VuldoGameStartScreenV01::Portrait,
    VuldoGameStartScreenV01::Confirmation,
};

// A draft on ClassPath on a generator seeded with `seed`, or on `session_rng`; nothing is drawn.
VuldoCharacterCreationDraftV01 New(std::uint32_t seed);
VuldoCharacterCreationDraftV01 New(const VuldoRpgRngV01& session_rng);

// A space, a letter of any script, or an ASCII digit; one UTF-16 unit.
bool IsNameCharacter(char16_t value);
// 1 to 25 UTF-16 units once trimmed, and only name characters as typed.
bool ValidateName(std::string_view name, std::string& message);

bool ValidateCurrent(VuldoCharacterCreationDraftV01& draft);
bool Advance(VuldoCharacterCreationDraftV01& draft);
bool Back(VuldoCharacterCreationDraftV01& draft);

// Rolls the candidate and the bonus pool on the session generator, fills the pools and records the
// generator's position in the candidate. Each call rolls anew from the next draws.
const VuldoGlobalRpgStateV01& GenerateCandidate(const VuldoGlobalRpgRegistryV01& registry,
                                                VuldoCharacterCreationDraftV01& draft);

// Moves one attribute by `delta` percent, between its rolled value and 100, spending or refunding bonus
// points, and derives the statistics again with the rolled maximum health kept; draws nothing.
bool Allocate(const VuldoGlobalRpgRegistryV01& registry, VuldoCharacterCreationDraftV01& draft,
              const std::string& attribute, std::int32_t delta);

// Health, magicka and stored fatigue at their derived maxima.
void SynchronizeCurrentPoolsForCreation(VuldoGlobalRpgStateV01& state);

}  // namespace VuldoCharacterCreationRuntimeV01
}  // namespace vuldo
