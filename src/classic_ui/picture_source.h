// Where the classic screens get their pictures and bytes.
//
// The game reads the player's copy lazily through the content side (`hydrated_assets.h`); a test fills a
// `VuldoMemoryPictureSourceV01` instead, which also serves the eager mode that loads every picture at
// once. Leaf names are file names such as "PAL.COL" or "MENU.png"; source names are classic stems such as
// "MENU" or "FACES13". Operations marked "any thread" may run on a worker.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "classic_ui/picture.h"

namespace vuldo {

class IVuldoClassicPictureSourceV01 {
 public:
  virtual ~IVuldoClassicPictureSourceV01() = default;

  // True when pictures are made on demand from the player's copy (the on-demand cache and the direct source
  // runtime are both active); false for the eager set.
  virtual bool LazyDirectContent() const = 0;
  // The source-session identity that lazy pictures are made for; any thread. Invalid operation when none is
  // active.
  virtual std::string SourceSessionIdentity() const = 0;

  // Eager mode: every interface picture, named "<SOURCE>__texture..." for the frames of a family.
  virtual std::vector<VuldoClassicPicture> LoadAllClassicUiTextures() = 0;
  // The bytes of a classic interface source, or nothing when it is absent.
  virtual std::optional<std::vector<std::uint8_t>> LoadClassicUiBytes(std::string_view leaf_name) = 0;
  // One picture file by leaf name ("VULDORW__texture-v2-....png"), or null when absent.
  virtual VuldoClassicPicture LoadClassicUiTexture(std::string_view leaf_name) = 0;
  // Every frame of a source in order; file-not-found when it has none.
  virtual std::vector<VuldoClassicPicture> LoadClassicUiTextureFrames(std::string_view source_name) = 0;
  // One frame; argument-out-of-range "frameIndex" past the end.
  virtual VuldoClassicPicture LoadClassicUiTextureFrame(std::string_view source_name,
                                                        std::int32_t frame_index) = 0;
  // How many frames a source has, read from its group without decoding any.
  virtual std::int32_t FrameCount(std::string_view source_name) = 0;
  // The PNG bytes of one frame, made as a window of one member; any thread.
  virtual std::vector<std::uint8_t> FramePng(std::string_view source_name, std::int32_t frame_index) = 0;

  // The fixed interface pictures, as PNG bytes; any thread.
  virtual std::vector<std::uint8_t> SpellbookPng() = 0;
  virtual std::vector<std::uint8_t> SpellmakerPng() = 0;
  // One of MSSHIRT, MPANTS, MRSHIRT, FSSHIRT, FPANTS, FRSHIRT on the 320×200 canvas.
  virtual std::vector<std::uint8_t> GarmentPng(std::string_view garment) = 0;
  // CITY.IMG, TOWN.IMG, VILLAGE.IMG or DUNGEON.IMG.
  virtual std::vector<std::uint8_t> WorldMapIconPng(std::string_view member) = 0;
  virtual std::string SpellDescriptionText() = 0;
  // AUTOMAP.IMG's own 768-byte palette, 8 bits a channel; any thread.
  virtual std::vector<std::uint8_t> AutomapPaletteRgb() = 0;
  // The pictures of a visual group by id, in member order ("PRESENTATION/WATER_RUNTIME").
  virtual std::vector<VuldoClassicPicture> GroupPictures(std::string_view group_id) = 0;
};

}  // namespace vuldo
