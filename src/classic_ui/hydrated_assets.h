// The game-start interface pictures and bytes of the player's copy, through the content side: the picture
// source that the game runs on.
//
// A normal run has the on-demand cache and the direct source runtime active, and everything is made on
// demand: interface bytes are the raw resources below "GameStart/ClassicOriginal/Resources/VuldoClassicUI/"
// (with ".bytes" added), families are the exact groups "UI_SOURCE/<NAME>", single frames are one-member
// windows of them, and the fixed pictures come from the visual provider. With the cache but no direct source,
// the cache's hydrated asset folder is read. With no cache there are no built-in pictures, so bytes and
// pictures are absent. Each PNG path is decoded once per process. A missing asset is "nothing" where a
// caller asks for bytes or one picture; families and frames fail with the content side's errors. Any thread
// may call.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "classic_ui/picture_source.h"

namespace vuldo {

class VuldoHydratedGameStartAssetsV01 final : public IVuldoClassicPictureSourceV01 {
 public:
  static constexpr std::string_view FolderKey = "GameStart/ClassicOriginal/Resources/VuldoClassicUI";
  // The largest interface resource read, in bytes.
  static constexpr std::uint64_t MaximumResourceBytes = 64ull << 20;

  // Invalid data "HYDRATED_ASSET_LEAF_INVALID:<name>" for a blank name, "." or "..", a slash or backslash,
  // or a rooted name.
  static void RequireLeaf(std::string_view leaf_name);

  bool LazyDirectContent() const override;
  std::string SourceSessionIdentity() const override;
  // Invalid data "HYDRATED_CLASSIC_UI_TEXTURES_EMPTY:<folder>" when there are none.
  std::vector<VuldoClassicPicture> LoadAllClassicUiTextures() override;
  std::optional<std::vector<std::uint8_t>> LoadClassicUiBytes(std::string_view leaf_name) override;
  VuldoClassicPicture LoadClassicUiTexture(std::string_view leaf_name) override;
  // Invalid data "DIRECT_CLASSIC_UI_ROUTE_KEYS_INVALID:<name>" for keys that are not the source's own
  // pictures; file-not-found "HYDRATED_CLASSIC_UI_SOURCE_MISSING:<name>" for none and
  // "HYDRATED_CLASSIC_UI_ROUTE_ASSET_MISSING:<name>" for a routed frame whose file is gone.
  std::vector<VuldoClassicPicture> LoadClassicUiTextureFrames(std::string_view source_name) override;
  // Invalid data "DIRECT_UI_SINGLE_FRAME_REQUIRED:<name>:<index>" unless the window is one member.
  VuldoClassicPicture LoadClassicUiTextureFrame(std::string_view source_name,
                                                std::int32_t frame_index) override;
  std::int32_t FrameCount(std::string_view source_name) override;
  // Invalid data "MENU_CONTENT_SINGLE_FRAME_REQUIRED" unless the window is one member.
  std::vector<std::uint8_t> FramePng(std::string_view source_name, std::int32_t frame_index) override;
  std::vector<std::uint8_t> SpellbookPng() override;
  std::vector<std::uint8_t> SpellmakerPng() override;
  std::vector<std::uint8_t> GarmentPng(std::string_view garment) override;
  std::vector<std::uint8_t> WorldMapIconPng(std::string_view member) override;
  std::string SpellDescriptionText() override;
  std::vector<std::uint8_t> AutomapPaletteRgb() override;
  std::vector<VuldoClassicPicture> GroupPictures(std::string_view group_id) override;

 private:
  // The file of an asset key, or nothing when the store has none.
  std::optional<std::string> ResolveAsset(const std::string& asset_key) const;
  VuldoClassicPicture DecodeFile(const std::string& path);
  std::vector<VuldoClassicPicture> HydratedFolderPictures(std::string_view source_name);

  std::mutex sync_;
  std::map<std::string, VuldoClassicPicture> decoded_;
};

}  // namespace vuldo
