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
// The least target each effect needs: 0 caster, 1 touch, 2 ranged; 255 for the inert effects.
inline constexpr std::array<std::uint16_t, SampleEffectCount> SampleEffectLeastTargets = {
    1, 1, 0, 0, 1, 0, 1, 1, 255, 1, 0, 0, 0, 1, 255, 0, 0, 0, 1, 1, 0, 1, 0, 0, 0};
// The effects that nothing carries: they combine with no other.
inline constexpr std::uint8_t SampleInertEffects[] = {8, 14};

void PutSpellEffectTables(SampleExecutableImage& image, const SampleExecutableTables& tables);

}  // namespace vuldo
