/*
 * Turns a template into spoken text in one left-to-right pass: plain characters are copied, while
 * a token is recognised by the dispatch, replaced according to its handler offset and logged as a
 * step. The running gender links the tokens, since a name can change it and a later pronoun reads
 * it. Values come from the context, which callers fill with `Set` before they resolve; a missing
 * one ends the resolution with an exception. The finished text then passes through the override
 * kept in the current content context.
 */
#include "population/dialogue/dialogue_resolver.h"

#include <mutex>

#include <fmt/core.h>

#include "base/containers/scope_guard.h"
#include "base/error.h"
#include "base/text/strings.h"
#include "content/context.h"
#include "population/dialogue/token_dispatch.h"

namespace vuldo {
namespace {

// The content context's slot of the dialogue override.
class OverrideSlot {
 public:
  void Set(VuldoDialogueTextOverrideV01 text_override) {
    const std::lock_guard lock(sync_);
    override_ = std::move(text_override);
  }
  // Returns a copy, so the mutex is free again before the caller runs the function; a callback
  // that calls `Set` does not deadlock.
  VuldoDialogueTextOverrideV01 Get() const {
    const std::lock_guard lock(sync_);
    return override_;
  }

 private:
  mutable std::mutex sync_;
  VuldoDialogueTextOverrideV01 override_;
};

using Gender = VuldoCitizenDialogueGenderV01;

std::string Pronoun(std::string_view spelling, Gender gender) {
  // A value past Neuter is clamped to 2, the neuter column, so the index stays inside the
  // three-word arrays.
  const std::size_t form = std::min<std::size_t>(static_cast<std::size_t>(gender), 2);
  static constexpr std::string_view he[] = {"he", "she", "it"};
  static constexpr std::string_view him[] = {"him", "her", "it"};
  static constexpr std::string_view his[] = {"his", "her", "its"};
  if (spelling == "%g") return std::string(he[form]);
  if (spelling == "%g2") return std::string(him[form]);
  if (spelling == "%g3") return std::string(his[form]);
  Throw(ErrorKind::InvalidOperation, fmt::format("Unexpected pronoun spelling: {}", spelling));
}

std::string WarOrPeace(const VuldoCitizenDialogueContextV01& context) {
  RequireOperation(!context.WeatherByQuarter.empty(), "DIALOGUE_WEATHER_CONTEXT_REQUIRED");
  RequireInRange(context.CurrentCityQuarter < context.WeatherByQuarter.size(), "CurrentCityQuarter");
  RequireArgument(context.WarPeaceValues.size() == 2, "WarPeaceValues",
                  "The original war/peace list has exactly two values.");
  VuldoCitizenRngV01& rng = context.Rng();
  const std::uint32_t kept = rng.State;
  // The guard puts the state back on return and also when something below throws, so the caller's
  // random sequence goes on as if no draw had been made.
  const auto restore = ScopeGuard([&] { rng.State = kept; });
  const std::uint32_t seed = context.CurrentCitySeed;
  const std::uint8_t weather = context.WeatherByQuarter[context.CurrentCityQuarter];
  // Keeps the seed's upper 24 bits and sets the low three bits from seed plus weather: seed
  // 0x12345678 with weather 3 gives 0x7B & 7 = 3, hence state 0x12345603. The same seed and
  // weather therefore give the same word.
  rng.State = (seed & 0xFFFFFF00u) | ((seed + weather) & 7u);
  const std::uint16_t draw = rng.NextUInt16();
  return context.WarPeaceValues[draw & 1];
}

// Whether a value written after `text` opens a sentence: nothing but blanks after the start, a full stop,
// a question, an exclamation, a colon or a line break.
bool OpensSentence(std::string_view text) {
  // A line break is not skipped as a blank, so it can count as an opener; `npos` covers both empty
  // and all-blank text.
  const std::size_t last = text.find_last_not_of(" \t");
  return last == std::string_view::npos ||
         std::string_view(".!?:\n").find(text[last]) != std::string_view::npos;
}

// A name that carries its article ("The Iron Forge") keeps the capital where it opens a sentence and reads
// "the Iron Forge" within one.
void LowerArticleWithinSentence(std::string& value, std::string_view before) {
  if (value.starts_with("The ") && !OpensSentence(before)) value[0] = 't';
}

}  // namespace

namespace VuldoDialogueOverrideV01 {

void Set(VuldoContentContext& context, VuldoDialogueTextOverrideV01 text_override) {
  context.Slot<OverrideSlot>().Set(std::move(text_override));
}

VuldoDialogueTextOverrideV01 Current() { return VuldoContentContext::Current().Slot<OverrideSlot>().Get(); }

}  // namespace VuldoDialogueOverrideV01

VuldoCitizenDialogueContextV01::VuldoCitizenDialogueContextV01(std::string player_full_name,
                                                               VuldoCitizenDialogueGenderV01 player_gender,
                                                               VuldoCitizenRngV01& rng)
    : player_full_name_(std::move(player_full_name)), player_gender_(player_gender), rng_(rng) {
  // Checks the member because the parameter has already been moved from.
  RequireArgument(!IsBlank(player_full_name_), "playerFullName", "Player name is required.");
}

VuldoCitizenDialogueContextV01& VuldoCitizenDialogueContextV01::Set(
    std::string_view source_spelling, std::string value,
    std::optional<VuldoCitizenDialogueGenderV01> gender) {
  RequireArgument(!IsBlank(source_spelling), "sourceSpelling", "Dialogue spelling is required.");
  RequireArgument(source_spelling.front() == '%', "sourceSpelling",
                  "Dialogue spelling must begin with percent.");
  const std::string key(source_spelling);
  values_.insert_or_assign(key, std::move(value));
  if (gender) {
    genders_.insert_or_assign(key, *gender);
  } else {
    // A gender left from an earlier value under this key would otherwise steer the pronouns after
    // the new one.
    genders_.erase(key);
  }
  return *this;
}

std::optional<VuldoCitizenDialogueContextV01::Value> VuldoCitizenDialogueContextV01::TryGetValue(
    const VuldoCitizenDialogueDispatchMatchV01& match) const {
  // The exact spelling goes first, so "%cn2" can have a value of its own and falls back to that of
  // "%cn" when it has none.
  for (const std::string& key : {match.SourceSpelling, match.DispatchToken}) {
    const auto value = values_.find(key);
    if (value == values_.end()) continue;
    const auto gender = genders_.find(key);
    return Value{value->second, gender == genders_.end() ? std::nullopt : std::optional(gender->second)};
  }
  return std::nullopt;
}

std::string VuldoCitizenDialogueContextV01::PlayerFirstName() const {
  const auto words = Split(player_full_name_, ' ', SplitOptions::RemoveEmpty);
  return words.empty() ? std::string() : std::string(words.front());
}

// With "%n" set to "Mara" and Female, "%n said %g" starts Neuter, turns Female at the name and
// gives "Mara said she". Replacements are not scanned again, so a '%' inside a value stays as it
// is.
VuldoCitizenDialogueResolvedTextV01 VuldoCitizenDialogueResolverV01::Resolve(
    std::string_view source, const VuldoCitizenDialogueContextV01& context) const {
  VuldoCitizenDialogueResolvedTextV01 result;
  Gender gender = context.InitialDialogueGender;
  std::size_t i = 0;
  while (i < source.size()) {
    if (source[i] != '%') {
      result.Text += source[i++];
      continue;
    }
    const auto match =
        VuldoCitizenDialogueStaticDispatchV01::TryDispatch(source, static_cast<std::int32_t>(i));
    // There is no escape for a literal percent sign: "50%" ends here with an exception.
    if (!match)
      Throw(ErrorKind::Format, fmt::format("Unsupported dialogue percent sequence at offset {}.", i));

    const Gender before = gender;
    std::string replacement;
    switch (match->HandlerOffset) {
      case PronounHandler:
        replacement = Pronoun(match->SourceSpelling, gender);
        break;
      case PlayerFirstNameHandler:
        gender = context.PlayerGender();
        replacement = context.PlayerFirstName();
        break;
      case PlayerFullNameHandler:
        gender = context.PlayerGender();
        replacement = context.PlayerFullName();
        break;
      case WarPeaceHandler:
        replacement = WarOrPeace(context);
        break;
      // The token vanishes from the text but still gets a step, with an empty replacement.
      case TerminalFallbackHandler:
        break;
      default: {
        auto value = context.TryGetValue(*match);
        RequireOperation(value.has_value(), "DIALOGUE_HANDLER_VALUE_REQUIRED:0x{:04X}:{}",
                         match->HandlerOffset, match->SourceSpelling);
        // A value without a gender leaves the running one alone, so a place name need not disturb
        // the pronouns of the person named before it.
        if (value->Gender) gender = *value->Gender;
        replacement = std::move(value->Text);
        LowerArticleWithinSentence(replacement, result.Text);
        break;
      }
    }
    // The append must come before the step, which moves the replacement away.
    result.Text += replacement;
    result.Steps.push_back({match->SourceOffset, match->SourceSpelling, match->HandlerOffset,
                            std::move(replacement), before, gender, match->UsedTerminalFallback});
    // A match consumes at least two characters, so the loop always advances.
    i += static_cast<std::size_t>(match->TotalCharactersConsumed());
  }
  if (const VuldoDialogueTextOverrideV01 text_override = VuldoDialogueOverrideV01::Current()) {
    auto replaced = text_override(context.PlayerFullName(), result.Text);
    if (replaced && !replaced->empty()) result.Text = std::move(*replaced);
  }
  result.FinalGender = gender;
  return result;
}

}  // namespace vuldo
