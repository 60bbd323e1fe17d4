// Turning a classic dialogue template into the text a character speaks.
//
// A `VuldoCitizenDialogueContextV01` holds the values of one answer (token spelling to text, some with a
// grammatical gender) and the facts the built-in handlers need. `VuldoCitizenDialogueResolverV01` walks the
// template from left to right, replaces every token, follows the gender that pronouns use, and records one
// step a token. Citizen answers, quest dialogue, quest topics and holiday notices all resolve through it.
// A value that begins with the article "The " (a building's name) keeps its capital where it opens a
// sentence and reads "the" within one ("at the Iron Forge").
//
// The resolver draws only for war/peace tokens: one counted draw each, with the generator's state put back,
// so a resolution changes nothing lasting but the draw count.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "population/citizens/citizen_records.h"
#include "population/dialogue/dialogue_records.h"

namespace vuldo {

class VuldoContentContext;

class VuldoCitizenDialogueContextV01 {
 public:
  struct Value {
    std::string Text;
    std::optional<VuldoCitizenDialogueGenderV01> Gender;
  };

  // Argument "Player name is required." ("playerFullName") for a blank name. The generator is shared with
  // the caller and must outlive the context.
  VuldoCitizenDialogueContextV01(std::string player_full_name, VuldoCitizenDialogueGenderV01 player_gender,
                                 VuldoCitizenRngV01& rng);

  // Stores the value under the spelling, with its gender or, without one, dropping any stored gender.
  // Argument errors ("sourceSpelling") for a blank spelling or one that does not begin with '%'.
  VuldoCitizenDialogueContextV01& Set(std::string_view source_spelling, std::string value,
                                      std::optional<VuldoCitizenDialogueGenderV01> gender = std::nullopt);

  // The value under the match's spelling, else under its token; each with the gender stored for that key.
  std::optional<Value> TryGetValue(const VuldoCitizenDialogueDispatchMatchV01& match) const;

  const std::string& PlayerFullName() const { return player_full_name_; }
  // The first space-separated word of the full name.
  std::string PlayerFirstName() const;
  VuldoCitizenDialogueGenderV01 PlayerGender() const { return player_gender_; }
  VuldoCitizenRngV01& Rng() const { return rng_; }

  // The gender pronouns use until a token changes it.
  VuldoCitizenDialogueGenderV01 InitialDialogueGender = VuldoCitizenDialogueGenderV01::Neuter;
  std::uint32_t CurrentCitySeed = 0;
  std::uint8_t CurrentCityQuarter = 0;
  std::vector<std::uint8_t> WeatherByQuarter;
  std::vector<std::string> WarPeaceValues{"war", "peace"};

 private:
  std::string player_full_name_;
  VuldoCitizenDialogueGenderV01 player_gender_;
  VuldoCitizenRngV01& rng_;
  std::map<std::string, std::string, std::less<>> values_;
  std::map<std::string, VuldoCitizenDialogueGenderV01, std::less<>> genders_;
};

// Given the player's full name and a resolved text, a text to use in its place, or nothing (or an empty
// text) to keep it.
using VuldoDialogueTextOverrideV01 =
    std::function<std::optional<std::string>(std::string_view player_full_name, std::string_view text)>;

// The dialogue override of the running game: the active mods' dialogue event. The game that owns the mod
// host sets it in its content context, and every resolution in that context passes its text through it, so
// citizens, quest dialogue, quest topics and holiday notices all reach the mods. Nothing set: no override.
namespace VuldoDialogueOverrideV01 {

// An empty override removes the one set.
void Set(VuldoContentContext& context, VuldoDialogueTextOverrideV01 text_override);
// The override of the current context, empty when none is set.
VuldoDialogueTextOverrideV01 Current();

}  // namespace VuldoDialogueOverrideV01

class VuldoCitizenDialogueResolverV01 {
 public:
  static constexpr std::uint16_t PronounHandler = 1754;
  static constexpr std::uint16_t PlayerFirstNameHandler = 2941;
  static constexpr std::uint16_t PlayerFullNameHandler = 2969;
  static constexpr std::uint16_t WarPeaceHandler = 3309;
  static constexpr std::uint16_t TerminalFallbackHandler = 4156;

  // Format error "Unsupported dialogue percent sequence at offset N." for a '%' that starts no token;
  // invalid operation "DIALOGUE_HANDLER_VALUE_REQUIRED:0xHHHH:" + spelling for a value token without a value;
  // the war/peace errors "DIALOGUE_WEATHER_CONTEXT_REQUIRED", out of range ("CurrentCityQuarter") and
  // "The original war/peace list has exactly two values.". A non-empty text of the current context's
  // dialogue override replaces the resolved text; the gender and the steps stay.
  VuldoCitizenDialogueResolvedTextV01 Resolve(std::string_view source,
                                              const VuldoCitizenDialogueContextV01& context) const;
};

}  // namespace vuldo
