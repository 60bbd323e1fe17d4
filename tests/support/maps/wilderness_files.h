// The wilderness files of a classic folder: the blank base map WILD.MIF, the 70 templates and the three
// wilderness INFs.
//
// Template n floors all its cells with the word n and has one wall, 0x0101, at its cell (3, 1), so that a
// copy shows both which template it took and that it was not turned or mirrored. Templates 1 to 4 are stored
// raw, the others run-coded. The INFs have one floor and one wall texture.
#pragma once

#include <cstdint>
#include <vector>

#include "support/maps/settlement_install.h"

namespace vuldo::testing {

inline constexpr std::int32_t kTemplateWallX = 3;
inline constexpr std::int32_t kTemplateWallY = 1;
inline constexpr std::uint16_t kTemplateWall = 0x0101;

// The blank 128 x 128 map of one level with FLOR, MAP1 and MAP2, every word zero but `nonzero_words` of FLOR.
std::vector<std::uint8_t> BlankWildMif(std::int32_t nonzero_words = 0);
// The 12,288 words of template n.
std::vector<std::uint16_t> TemplateWords(std::int32_t template_id);
// Template n's file: raw for 1 to 4, run-coded for the others.
std::vector<std::uint8_t> TemplateFile(std::int32_t template_id);
// Writes WILD.MIF, WILD001.RMD to WILD070.RMD, TWN.INF, MWN.INF and DWN.INF; the profile's WILD.MIF digest is
// then `WildMifSha256()`.
void WriteWildernessFiles(const SettlementInstall& install);
std::string WildMifSha256();

}  // namespace vuldo::testing
