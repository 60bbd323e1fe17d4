// The spell effect tables of the sample executable: 25 effects with 58 subtypes between them, their names,
// description templates, least targets, cost triplets, spellmaker dispatch and which effects combine.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "sample/executable/image_writer.h"
#include "sample/executable/table_data.h"

namespace vuldo {

inline constexpr std::size_t SampleEffectCount = 25;
// Subtypes of each effect; every effect has at least one.
inline constexpr std::array<std::uint8_t, SampleEffectCount> SampleEffectSubtypeCounts = {
    4, 1, 3, 4, 3, 1, 2, 1, 1, 8, 5, 8, 4, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
// The effects that nothing carries: they combine with no other.
inline constexpr std::uint8_t SampleInertEffects[] = {8, 14};

void PutSpellEffectTables(SampleExecutableImage& image, const SampleExecutableTables& tables);

}  // namespace vuldo
