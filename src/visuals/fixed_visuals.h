// Classic pictures that reach the game by fixed member rather than by route: the sky's indexed frames and
// palettes, floor textures of FLOR words, boats, the paper doll's garments, the spell screens and their text,
// the automap palette, world map icons, tavern musicians, quest items and captives.
//
// Each operation accepts only its own members, holds one lease on the active provider for its run, and checks
// the source session before and after its work. Decoded members stay in the content service's cache;
// palettes, texts and PNG bytes go to the caller. Any thread may call.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vuldo {

struct VuldoOriginalSkyIndexedFrameV01 {
  std::string SourceSessionIdentity;
  // Upper case, without folders.
  std::string SourceMember;
  std::int32_t FrameIndex = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  // A copy, one per pixel, rows from the top.
  std::vector<std::uint8_t> Indices;
  // 768 bytes, 8 bits a channel.
  std::vector<std::uint8_t> PaletteRgb;
  bool IndexZeroTransparent = false;

  bool operator==(const VuldoOriginalSkyIndexedFrameV01&) const = default;
};

struct VuldoOriginalBoatVisualProductV01 {
  std::string SourceSessionIdentity;
  std::string SourceMember;
  std::string SourceSha256;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t XOffset = 0;
  std::int32_t YOffset = 0;
  // Index 0 transparent.
  std::vector<std::uint8_t> Rgba32;
  std::string NormalizedRgbaSha256;
  // The digest of the PNG that the encoder writes for `Rgba32`; no route pins it.
  std::string DerivedPngSha256;

  bool operator==(const VuldoOriginalBoatVisualProductV01&) const = default;
};

struct VuldoSourceFloorVisualV01 {
  std::string SourceSessionIdentity;
  // The texture member, "#frame:" and the frame.
  std::string TextureIdentity;
  std::string SourceSha256;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  // Opaque.
  std::vector<std::uint8_t> Rgba32;

  bool operator==(const VuldoSourceFloorVisualV01&) const = default;
};

namespace VuldoOriginalVisualsV01 {

// --- Sky, floors and boats ---

// One of the 14 sky members, by file name in any case. Invalid data "ORIGINAL_SKY_SOURCE_MEMBER_UNOWNED:<M>"
// and "ORIGINAL_SKY_FRAME_INDEX_INVALID:<member>:<index>:<count>".
VuldoOriginalSkyIndexedFrameV01 RequireActiveOriginalSkyFrame(std::string_view source_member,
                                                              std::int32_t frame_index,
                                                              bool index_zero_transparent);
// DAYTIME.COL or DREARY.COL, each byte times 4 (capped at 255) or as stored. Invalid data
// "ORIGINAL_SKY_PALETTE_UNOWNED:<M>" for another, before any lease.
std::vector<std::uint8_t> RequireActiveOriginalSkyPalette(std::string_view source_member);
std::vector<std::uint8_t> RequireActiveOriginalSkyPaletteRaw(std::string_view source_member);

// `RequireNormalFloorWord` returns when the FLOR word is a floor; for a chasm word it throws invalid data
// "TERRAIN_NORMAL_FLOOR_WORD_REQUIRED".
// `RequireActiveOriginalFloorVisual` returns the floor texture of a FLOR word of a level, through the level's
// INF, which must still have the digest that the map package recorded. It first makes the same check as
// `RequireNormalFloorWord`, before any lease; then invalid data "TERRAIN_SOURCE_INFO_IDENTITY_MISMATCH",
// "TERRAIN_FLOOR_TEXTURE_UNRESOLVED" and "TERRAIN_FLOOR_FRAME_INVALID".
void RequireNormalFloorWord(std::uint16_t floor_word);
VuldoSourceFloorVisualV01 RequireActiveOriginalFloorVisual(std::string_view info_name,
                                                           std::string_view info_sha256,
                                                           std::int32_t level_index,
                                                           std::uint16_t floor_word);

// One of the three boats. Invalid data "ORIGINAL_BOAT_SOURCE_MEMBER_UNOWNED:<M>" and
// "ORIGINAL_BOAT_FRAME_COUNT_INVALID:<M>"; file-not-found "ORIGINAL_BOAT_SOURCE_MISSING".
VuldoOriginalBoatVisualProductV01 RequireActiveOriginalBoatVisual(std::string_view source_member);

// --- Interface and quest pictures ---

// One of the six garments by name without extension, on the 320 × 200 canvas at its offsets, drawn with
// CHARSHT.COL as stored. Argument "PAPER_DOLL_GARMENT_SOURCE_INVALID" ("sourceName"); file-not-found
// "PAPER_DOLL_GARMENT_SOURCE_MISSING:<member>"; invalid data
// "PAPER_DOLL_GARMENT_FRAME_COUNT_INVALID:<member>".
std::vector<std::uint8_t> RequireActivePaperDollGarmentPng(std::string_view source_name);
// SPELLMKR.IMG or CHARSPEL.IMG: one 320 × 200 frame with its own palette. Invalid data
// "ORIGINAL_SPELLMAKER_FRAME_COUNT" and "ORIGINAL_SPELLMAKER_LAYOUT_OR_PALETTE".
std::vector<std::uint8_t> RequireActiveOriginalSpellmakerPng();
std::vector<std::uint8_t> RequireActiveOriginalSpellbookPng();
// SPELLMKR.TXT as ASCII; other bytes become "?".
std::string RequireActiveOriginalSpellDescriptionText();
// AUTOMAP.IMG's own palette. Invalid data "ORIGINAL_AUTOMAP_LAYOUT_OR_PALETTE".
std::vector<std::uint8_t> RequireActiveOriginalAutomapPaletteRgb();
// Frame 0 of a member of each set, index 0 transparent, at its own size. Invalid data
// "ORIGINAL_<SET>_SOURCE_UNOWNED:<M>" and the set's frame-count code.
std::vector<std::uint8_t> RequireActiveOriginalWorldMapIconPng(std::string_view source_member);
std::vector<std::uint8_t> RequireActiveOriginalTavernMusicianPng(std::string_view source_member);
std::vector<std::uint8_t> RequireActiveOriginalQuestItemPng(std::string_view source_member);
std::vector<std::uint8_t> RequireActiveOriginalCaptivePng(std::string_view source_member);

}  // namespace VuldoOriginalVisualsV01
}  // namespace vuldo
