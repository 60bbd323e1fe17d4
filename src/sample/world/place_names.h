// Place names of the sample world: the rules every name keeps, and the names made from a province's
// syllables.
//
// A name has at most 19 ASCII characters, begins and ends with a letter, and holds only letters, spaces and
// apostrophes. Each word is pronounceable: no three consonants in a row unless English has the cluster, no
// syllable said twice in a row, and no rude word inside.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sample/sample_random.h"

namespace vuldo {

inline constexpr std::size_t SamplePlaceNameMaxLength = 19;

// The first rule that the name breaks, or nothing.
std::optional<std::string> BrokenPlaceNameRule(std::string_view name);

// The first rule of saying a word that `word` breaks: the place-name rules but the doubled syllable, which
// names joined at random from chunks cannot always avoid.
std::optional<std::string> BrokenJoinRule(std::string_view word);

// The name reduced to its upper-case letters, under which names must stay apart.
std::string ReducedPlaceName(std::string_view name);

// Two or three syllables of the palette, joined and capitalised, that keep every rule; drawn again until they
// do.
std::string MakePlaceName(SampleRandom& random, std::span<const std::string> syllables);

// The syllable palettes of the nine provinces, by province index, read from world.md: the "- Syllables:" line
// under each province's heading. Invalid data names world.md and the province that has none.
std::vector<std::vector<std::string>> ReadProvinceSyllables(std::span<const std::string> province_names);

}  // namespace vuldo
