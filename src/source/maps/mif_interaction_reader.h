// Reads the LOCK, TARG and TRIG records of every level of a MIF file, and classifies each level's triggers
// against the texts and sounds of the map's INF.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "source/maps/inf_metadata.h"
#include "source/maps/mif_interactions.h"

namespace vuldo {

namespace MifInteractionExtractor {

// One record a level block walked, in file order, also for levels without interactions. The walk stops
// silently where the parser records a format fault. An index-out-of-range error for a file of fewer than 6
// bytes or a record byte past the end of the file.
std::vector<MifInteractionMetadata> Extract(std::span<const std::uint8_t> bytes);

}  // namespace MifInteractionExtractor

namespace MifTriggerBindingAnalyzer {

// One summary an interaction record. Only the first INF is consulted, for every level: its key, riddle and
// lore text ids and its sound numbers. With no INF every text and sound counts as unknown.
std::vector<MifTriggerBindingSummaryMetadata> Analyze(const std::vector<MifInteractionMetadata>& interactions,
                                                      const std::vector<InfMetadata>& info_metadata);

}  // namespace MifTriggerBindingAnalyzer
}  // namespace vuldo
