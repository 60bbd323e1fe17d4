// The sample's interface pictures, read on demand as from a player's copy: every call goes to the hydrated
// set, and a test overrides the calls that it watches or breaks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "classic_ui/hydrated_assets.h"
#include "classic_ui/picture_source.h"

namespace vuldo::testing {

// Each call goes straight to the hydrated set and never through another method of this class, so
// an override touches its own call alone: a subclass that breaks LoadClassicUiTexture leaves
// LoadAllClassicUiTextures working.
class OnDemandPictures : public IVuldoClassicPictureSourceV01 {
 public:
  // Answered here and not by the set; this is what presents the pictures as read on demand.
  bool LazyDirectContent() const override { return true; }
  // The same for every instance, so two sources cannot be told apart by it unless a subclass
  // overrides it.
  std::string SourceSessionIdentity() const override { return "SESSION"; }
  std::vector<VuldoClassicPicture> LoadAllClassicUiTextures() override {
    return all.LoadAllClassicUiTextures();
  }
  // An empty optional from the set is passed on as it is.
  std::optional<std::vector<std::uint8_t>> LoadClassicUiBytes(std::string_view leaf) override {
    return all.LoadClassicUiBytes(leaf);
  }
  VuldoClassicPicture LoadClassicUiTexture(std::string_view leaf) override {
    return all.LoadClassicUiTexture(leaf);
  }
  std::vector<VuldoClassicPicture> LoadClassicUiTextureFrames(std::string_view name) override {
    return all.LoadClassicUiTextureFrames(name);
  }
  // The index is not checked here; the set decides what an index out of range does.
  VuldoClassicPicture LoadClassicUiTextureFrame(std::string_view name, std::int32_t index) override {
    return all.LoadClassicUiTextureFrame(name, index);
  }
  std::int32_t FrameCount(std::string_view name) override { return all.FrameCount(name); }
  std::vector<std::uint8_t> FramePng(std::string_view name, std::int32_t index) override {
    return all.FramePng(name, index);
  }
  std::vector<std::uint8_t> SpellbookPng() override { return all.SpellbookPng(); }
  std::vector<std::uint8_t> SpellmakerPng() override { return all.SpellmakerPng(); }
  std::vector<std::uint8_t> GarmentPng(std::string_view garment) override { return all.GarmentPng(garment); }
  std::vector<std::uint8_t> WorldMapIconPng(std::string_view member) override {
    return all.WorldMapIconPng(member);
  }
  std::string SpellDescriptionText() override { return all.SpellDescriptionText(); }
  std::vector<std::uint8_t> AutomapPaletteRgb() override { return all.AutomapPaletteRgb(); }
  std::vector<VuldoClassicPicture> GroupPictures(std::string_view id) override {
    return all.GroupPictures(id);
  }

 protected:
  // Protected so that an override can note the call and then still fetch the real picture from the
  // set.
  VuldoHydratedGameStartAssetsV01 all;
};

}  // namespace vuldo::testing
