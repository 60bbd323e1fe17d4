// Records of citizen dialogue: the grammatical gender that pronouns follow, a recognised %-token, one step
// of a resolution and the answer a citizen gives.
//
// A classic template holds placeholders of a percent sign and one to three lower-case letters ("%n", "%tem").
// The token dispatch recognises one and names the handler that serves it by a 16-bit handler offset; the
// resolver replaces each with its text and records one step a token.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/containers/enum_names.h"

namespace vuldo {

enum class VuldoCitizenDialogueGenderV01 : std::uint8_t { Male = 0, Female = 1, Neuter = 2 };
VULDO_ENUM(VuldoCitizenDialogueGenderV01, Male, Female, Neuter)

// One row of the classic token table.
struct VuldoCitizenDialogueDispatchRowV01 {
  std::string Token;  // '%' and 1 to 3 lower-case letters
  std::uint16_t HandlerOffset = 0;
  std::uint16_t TableEntryOffset = 0;  // the row's place in the classic table; carried, never read

  bool operator==(const VuldoCitizenDialogueDispatchRowV01&) const = default;
};

// The catch-all row of one initial letter: whatever letters follow are consumed and give the empty text.
struct VuldoCitizenDialogueTerminalFallbackRowV01 {
  char16_t InitialLetter = u'a';
  std::uint16_t HandlerOffset = 0;
  std::uint16_t TableEntryOffset = 0;

  bool operator==(const VuldoCitizenDialogueTerminalFallbackRowV01&) const = default;
};

// What one recognition consumed.
struct VuldoCitizenDialogueDispatchMatchV01 {
  std::int32_t SourceOffset = 0;  // the '%' in the template
  std::string DispatchToken;      // the row's token, or for a fallback the consumed text
  std::string SourceSpelling;     // the characters consumed, modifier included
  std::uint16_t HandlerOffset = 0;
  std::int32_t DispatchCharactersConsumed = 0;
  std::int32_t HandlerModifierCharactersConsumed = 0;  // 0, or 1 for "%cn2", "%g2" and "%g3"
  bool UsedTerminalFallback = false;

  std::int32_t TotalCharactersConsumed() const {
    return DispatchCharactersConsumed + HandlerModifierCharactersConsumed;
  }

  bool operator==(const VuldoCitizenDialogueDispatchMatchV01&) const = default;
};

// One replaced token, in template order.
struct VuldoCitizenDialogueResolutionStepV01 {
  std::int32_t SourceOffset = 0;
  std::string SourceSpelling;
  std::uint16_t HandlerOffset = 0;
  std::string Replacement;
  VuldoCitizenDialogueGenderV01 GenderBefore = VuldoCitizenDialogueGenderV01::Neuter;
  VuldoCitizenDialogueGenderV01 GenderAfter = VuldoCitizenDialogueGenderV01::Neuter;
  bool UsedTerminalFallback = false;

  bool operator==(const VuldoCitizenDialogueResolutionStepV01&) const = default;
};

// A resolved text with the gender it ended in and its steps.
struct VuldoCitizenDialogueResolvedTextV01 {
  std::string Text;
  VuldoCitizenDialogueGenderV01 FinalGender = VuldoCitizenDialogueGenderV01::Neuter;
  std::vector<VuldoCitizenDialogueResolutionStepV01> Steps;

  bool operator==(const VuldoCitizenDialogueResolvedTextV01&) const = default;
};

// A citizen's answer: the resolved template, where it came from, and what it took of the conversation's
// generator.
struct VuldoCitizenDialogueResolutionV01 {
  std::string Text;
  VuldoCitizenDialogueGenderV01 FinalGender = VuldoCitizenDialogueGenderV01::Neuter;
  std::vector<VuldoCitizenDialogueResolutionStepV01> Steps;
  std::int32_t TemplateSection = 0;
  std::int32_t TemplateOrdinal = 0;
  bool RepeatInteraction = false;
  std::uint32_t RngPrestate = 0;
  std::uint32_t RngPoststate = 0;
  std::uint64_t RngConsumptionCount = 0;

  bool operator==(const VuldoCitizenDialogueResolutionV01&) const = default;
};

// The stage of an open conversation; the controller keeps it.
enum class VuldoCitizenConversationStageV01 : std::uint8_t {
  None = 0,
  AskAbout = 1,
  WhereIs = 2,
  Rumors = 3,
  Response = 4,
};
VULDO_ENUM(VuldoCitizenConversationStageV01, None, AskAbout, WhereIs, Rumors, Response)

// The world facts of one conversation. The controller builds one for the current city and derives a copy for
// each citizen with the citizen's own members changed.
struct VuldoCitizenDialogueWorldContextV01 {
  std::string PlayerFullName;
  VuldoCitizenDialogueGenderV01 PlayerGender = VuldoCitizenDialogueGenderV01::Male;
  std::string PlayerRaceName;
  std::string CitizenName;
  VuldoCitizenDialogueGenderV01 CitizenGender = VuldoCitizenDialogueGenderV01::Male;
  std::string CityName;
  std::string CityType;
  std::string ProvinceName;
  std::string HomeCityName;
  std::string EquipmentShopName;
  std::string RulerTitle;
  std::string RulerName;
  std::string TempleName;
  std::string Occupation;
  std::string OccupationDescription;
  std::string Joke;
  std::string Oath;
  std::string SnakeName;
  std::string SemanticRole;  // "ORDINARY_TRANSIENT_CITIZEN" and the like; chooses the greeting
  std::optional<std::int32_t> OriginalEntityIndex;
  std::uint32_t CitySeed = 0;
  std::uint8_t CityQuarter = 0;
  std::vector<std::uint8_t> WeatherByQuarter;
  std::int32_t ProvinceIndex = 0;
  std::optional<std::int32_t> TransientCitizenPoolOrdinal;
  // Classic timer ticks when the conversation opened (seconds x 18.206512451171875, rounded down, 16 bits).
  std::uint16_t SourcePitTickCounter = 0;
  std::string TavernName;

  bool operator==(const VuldoCitizenDialogueWorldContextV01&) const = default;
};

struct VuldoCitizenDialogueRequestV01 {
  std::string StableCitizenId;
  bool RepeatInteraction = false;  // the player has spoken to this citizen before
  VuldoCitizenDialogueWorldContextV01 Context;

  bool operator==(const VuldoCitizenDialogueRequestV01&) const = default;
};

}  // namespace vuldo
