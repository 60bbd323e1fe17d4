/*
 * Judges names by how they can be said and makes new ones that pass. BrokenWordRule holds the
 * rules of a single word; BrokenPlaceNameRule applies it to each word of a name, and
 * BrokenJoinRule applies it without the test for repeats. ReadProvinceSyllables supplies the
 * palettes from which MakePlaceName draws until a name passes.
 */
#include "sample/world/place_names.h"

#include <algorithm>

#include "base/text/case.h"
#include "base/text/strings.h"
#include "sample/sample_data.h"

namespace vuldo {
namespace {

constexpr std::string_view WorldFile = "world.md";

// Consonants that glide into their neighbours: a run of three consonant sounds reads easily only with one of
// these in it ("str", "ndr", "lthr"), and four never do.
constexpr std::string_view Liquids = "lrnmsw";

constexpr std::string_view RudeWords[] = {"arse", "cock", "crap", "cum",  "damn", "dick", "fag",  "fuck",
                                          "homo", "jiz",  "kike", "nig",  "piss", "poo",  "porn", "shit",
                                          "slut", "tit",  "turd", "twat", "wank", "whore"};

// "y" counts as a vowel, so "maya" breaks the rule of three vowels in a row.
bool IsVowel(char c) {
  const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return lower == 'a' || lower == 'e' || lower == 'i' || lower == 'o' || lower == 'u' || lower == 'y';
}

bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsLetter(char c) { return IsLower(c) || (c >= 'A' && c <= 'Z'); }

std::string Lower(std::string_view text) { return ToLower(text); }

// The word with each two-letter consonant sound ("sh", "th", "ng" ...) written as one letter.
std::string Sounds(std::string_view lower) {
  // The "x" that stands for a pair is neither a vowel nor one of Liquids. So "ngkd" becomes "xkd",
  // three hard consonants, while "nkd" passes by its "n".
  constexpr std::string_view Digraphs[] = {"sh", "th", "ch", "ph", "gh", "wh", "ck", "ng"};
  std::string sounds;
  for (std::size_t i = 0; i < lower.size(); ++i) {
    const std::string_view pair = lower.substr(i, 2);
    if (std::find(std::begin(Digraphs), std::end(Digraphs), pair) != std::end(Digraphs)) {
      sounds.push_back('x');
      ++i;
    } else {
      sounds.push_back(lower[i]);
    }
  }
  return sounds;
}

std::optional<std::string> BrokenWordRule(std::string_view word, bool syllables_may_repeat = false) {
  const std::string lower = Lower(word);
  const std::string sounds = Sounds(lower);
  for (std::size_t i = 0; i + 1 < lower.size(); ++i) {
    const char c = lower[i];
    // "ee" and "oo" are left out on purpose of the test, so they may stand in a name.
    if (c == lower[i + 1] && (c == 'a' || c == 'i' || c == 'u' || c == 'y')) return "a doubled vowel";
    if (i + 2 < lower.size() && c == lower[i + 1] && c == lower[i + 2]) return "a letter three times";
    if (i + 2 < lower.size() && IsVowel(c) && IsVowel(lower[i + 1]) && IsVowel(lower[i + 2]))
      return "three vowels in a row";
  }
  std::size_t run = 0;
  for (std::size_t i = 0; i < sounds.size(); ++i) {
    // An apostrophe is no vowel and lengthens the run like a consonant.
    run = IsVowel(sounds[i]) ? 0 : run + 1;
    if (run >= 4) return "four consonants in a row";
    // A run of 3 means i is at least 2, so i - 2 cannot wrap. "ndr" passes here for its "n" and
    // "r", but "ndrk" then fails as a run of four.
    if (run == 3 && sounds.substr(i - 2, 3).find_first_of(Liquids) == std::string::npos)
      return "three hard consonants in a row (" + lower + ")";
  }
  // Compares neighbouring stretches of 2 to 4 letters at every position, whatever the syllables
  // were: "banana" fails on "an" followed by "an". Doubled single letters such as "ll" are not
  // touched.
  for (std::size_t length = 2; length <= 4 && !syllables_may_repeat; ++length) {
    for (std::size_t i = 0; i + 2 * length <= lower.size(); ++i) {
      if (lower.compare(i, length, lower, i + length, length) == 0)
        return "a syllable said twice (" + lower.substr(i, length) + ")";
    }
  }
  // Matches anywhere in the word, also across the seam of two syllables, so harmless words like
  // "titan" are refused too.
  for (std::string_view rude : RudeWords) {
    if (Contains(lower, rude)) return "a rude word inside";
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> BrokenPlaceNameRule(std::string_view name) {
  if (name.empty() || name.size() > SamplePlaceNameMaxLength) return "not 1 to 19 characters";
  // The empty name must be refused before this, as front() and back() need a character.
  if (!IsLetter(name.front()) || !IsLetter(name.back())) return "does not begin and end with a letter";
  for (char c : name) {
    if (!IsLetter(c) && c != ' ' && c != '\'')
      return "holds a character other than a letter, space or apostrophe";
  }
  for (std::string_view word : Split(name, ' ')) {
    // The name begins and ends with a letter, so an empty word can only come from neighbouring
    // spaces.
    if (word.empty()) return "two spaces in a row";
    if (std::optional<std::string> broken = BrokenWordRule(word)) return broken;
  }
  return std::nullopt;
}

std::optional<std::string> BrokenJoinRule(std::string_view word) { return BrokenWordRule(word, true); }

// Names that differ only in case, spaces or apostrophes reduce to the same key: "Tas'mel" and
// "Tasmel" both give "TASMEL".
std::string ReducedPlaceName(std::string_view name) {
  std::string reduced;
  for (char c : name) {
    if (IsLetter(c)) reduced.push_back(IsLower(c) ? static_cast<char>(c - 'a' + 'A') : c);
  }
  return reduced;
}

// The palette must be able to yield a passing name, or the loop never ends. A refused try has
// already used up draws, so a change to the rules or syllables also shifts what the caller draws
// later.
std::string MakePlaceName(SampleRandom& random, std::span<const std::string> syllables) {
  for (;;) {
    const bool three = random.Chance(30);
    std::string name = random.Pick(syllables);
    std::string second = random.Pick(syllables);
    if (second == name) continue;
    name += second;
    if (three) {
      std::string third = random.Pick(syllables);
      // The prefix test catches a third syllable equal to the first, which BrokenWordRule would
      // miss as they are not neighbours: "ka", "ro", "ka".
      if (third == second || third == name.substr(0, third.size())) continue;
      name += third;
    }
    if (name.size() < 4 || name.size() > 12) continue;
    if (IsLower(name[0])) name[0] = static_cast<char>(name[0] - 'a' + 'A');
    if (!BrokenPlaceNameRule(name)) return name;
  }
}

std::vector<std::vector<std::string>> ReadProvinceSyllables(std::span<const std::string> province_names) {
  std::vector<std::vector<std::string>> palettes(province_names.size());
  std::size_t current = province_names.size();
  for (std::string_view line : Split(SampleDataText(WorldFile), '\n')) {
    if (line.starts_with("## ")) {
      // The size of the list means no province, so syllables under an unrelated heading are
      // skipped.
      current = province_names.size();
      for (std::size_t i = 0; i < province_names.size(); ++i) {
        if (line.substr(3).starts_with(province_names[i])) current = i;
      }
    } else if (line.starts_with("- Syllables:") && current < province_names.size()) {
      std::string_view list = Trim(line.substr(12));
      if (list.ends_with('.')) list.remove_suffix(1);
      for (std::string_view syllable : Split(list, ',')) palettes[current].emplace_back(Trim(syllable));
    }
  }
  for (std::size_t i = 0; i < province_names.size(); ++i) {
    // Checked after the whole file is read, so a province whose heading never appeared fails here
    // as well.
    RequireSampleData(palettes[i].size() >= 6, WorldFile, "no syllables for " + province_names[i]);
    for (const std::string& syllable : palettes[i]) {
      // all_of is true for an empty string, so an empty piece between two commas needs the first
      // test.
      const bool letters = !syllable.empty() &&
                           std::all_of(syllable.begin(), syllable.end(), [](char c) { return IsLower(c); });
      RequireSampleData(letters, WorldFile,
                        "a syllable of " + province_names[i] + " is not lower-case letters");
    }
  }
  return palettes;
}

}  // namespace vuldo
