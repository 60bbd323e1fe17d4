// A picture source held in memory: what tests fill, and the eager set of interface pictures.
//
// Pictures are added under their full names ("MENU__texture-0.png" or "MENU"); a family is every picture
// whose source name matches, ordered by full name. Bytes, groups and the fixed pictures are added by name.
// Names compare ignoring case. `FramePng` and the fixed pictures encode the held pictures as PNG.
#pragma once

#include "base/text/case.h"
#include "classic_ui/picture_source.h"

namespace vuldo {

class VuldoMemoryPictureSourceV01 final : public IVuldoClassicPictureSourceV01 {
 public:
  void SetLazyDirectContent(bool lazy) { lazy_ = lazy; }
  void SetSourceSessionIdentity(std::string identity) { identity_ = std::move(identity); }
  // Replaces any picture of the same name.
  void AddPicture(VuldoClassicPicture picture);
  void AddBytes(std::string leaf_name, std::vector<std::uint8_t> bytes);
  void AddGroup(std::string group_id, std::vector<VuldoClassicPicture> pictures);
  // A fixed picture by its role: "SPELLBOOK", "SPELLMAKER", a garment name or a world map icon member.
  void AddFixedPicture(std::string role, VuldoClassicPicture picture);
  void SetSpellDescriptionText(std::string text) { spell_text_ = std::move(text); }
  void SetAutomapPalette(std::vector<std::uint8_t> rgb) { automap_palette_ = std::move(rgb); }
  // How many calls asked for pictures, bytes or PNGs.
  std::int32_t Requests() const { return requests_; }

  bool LazyDirectContent() const override { return lazy_; }
  std::string SourceSessionIdentity() const override;
  std::vector<VuldoClassicPicture> LoadAllClassicUiTextures() override;
  std::optional<std::vector<std::uint8_t>> LoadClassicUiBytes(std::string_view leaf_name) override;
  VuldoClassicPicture LoadClassicUiTexture(std::string_view leaf_name) override;
  std::vector<VuldoClassicPicture> LoadClassicUiTextureFrames(std::string_view source_name) override;
  VuldoClassicPicture LoadClassicUiTextureFrame(std::string_view source_name,
                                                std::int32_t frame_index) override;
  std::int32_t FrameCount(std::string_view source_name) override;
  std::vector<std::uint8_t> FramePng(std::string_view source_name, std::int32_t frame_index) override;
  std::vector<std::uint8_t> SpellbookPng() override { return FixedPng("SPELLBOOK"); }
  std::vector<std::uint8_t> SpellmakerPng() override { return FixedPng("SPELLMAKER"); }
  std::vector<std::uint8_t> GarmentPng(std::string_view garment) override { return FixedPng(garment); }
  std::vector<std::uint8_t> WorldMapIconPng(std::string_view member) override { return FixedPng(member); }
  std::string SpellDescriptionText() override;
  std::vector<std::uint8_t> AutomapPaletteRgb() override;
  std::vector<VuldoClassicPicture> GroupPictures(std::string_view group_id) override;

 private:
  std::vector<std::uint8_t> FixedPng(std::string_view role);

  bool lazy_ = false;
  std::string identity_;
  SortedIgnoreCaseMap<VuldoClassicPicture> pictures_;
  SortedIgnoreCaseMap<std::vector<std::uint8_t>> bytes_;
  SortedIgnoreCaseMap<std::vector<VuldoClassicPicture>> groups_;
  SortedIgnoreCaseMap<VuldoClassicPicture> fixed_;
  std::optional<std::string> spell_text_;
  std::optional<std::vector<std::uint8_t>> automap_palette_;
  std::int32_t requests_ = 0;
};

// A picture's pixels as a PNG, rows turned back to the top.
std::vector<std::uint8_t> EncodePicturePng(const VuldoClassicPictureV01& picture);

}  // namespace vuldo
