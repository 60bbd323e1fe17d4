/*
 * Serves pictures, raw bytes, groups and fixed pictures out of maps that the Add methods fill, and
 * encodes pictures as PNG at the moment they are asked for. Nothing is loaded from elsewhere, so a
 * name must be added before it is requested. A missing single picture or byte entry comes back as
 * an empty result, while a missing family, group, fixed picture, text or palette is an error. The
 * lookups for pictures and bytes also raise a shared request counter, even when they then find
 * nothing.
 */
#include "classic_ui/memory_picture_source.h"

#include "base/error.h"
#include "base/png/png_writer.h"

namespace vuldo {

// Goes through At row by row instead of copying Pixels, because the output needs its rows from the
// top down. Each pixel gives four bytes in the order R, G, B, A, so a 2 by 1 picture yields 8
// bytes.
std::vector<std::uint8_t> EncodePicturePng(const VuldoClassicPictureV01& picture) {
  std::vector<std::uint8_t> rgba;
  rgba.reserve(picture.Pixels.size() * 4);
  for (std::int32_t y = 0; y < picture.Height; ++y)
    for (std::int32_t x = 0; x < picture.Width; ++x) {
      const VuldoColor32 c = picture.At(x, y);
      rgba.insert(rgba.end(), {c.R, c.G, c.B, c.A});
    }
  return EncodePngRgba(picture.Width, picture.Height, rgba);
}

void VuldoMemoryPictureSourceV01::AddPicture(VuldoClassicPicture picture) {
  // Has to come first, as the key is read from the picture itself.
  RequireArgument(picture != nullptr, "picture");
  pictures_[picture->Name] = std::move(picture);
}

void VuldoMemoryPictureSourceV01::AddBytes(std::string leaf_name, std::vector<std::uint8_t> bytes) {
  bytes_[std::move(leaf_name)] = std::move(bytes);
}

void VuldoMemoryPictureSourceV01::AddGroup(std::string group_id, std::vector<VuldoClassicPicture> pictures) {
  groups_[std::move(group_id)] = std::move(pictures);
}

void VuldoMemoryPictureSourceV01::AddFixedPicture(std::string role, VuldoClassicPicture picture) {
  fixed_[std::move(role)] = std::move(picture);
}

std::string VuldoMemoryPictureSourceV01::SourceSessionIdentity() const {
  // An identity must have been set before it is asked for; an empty one counts as none.
  RequireOperation(!identity_.empty(), "DIRECT_SOURCE_SESSION_IDENTITY_NOT_ACTIVE");
  return identity_;
}

// Counts as one request however many pictures it returns.
std::vector<VuldoClassicPicture> VuldoMemoryPictureSourceV01::LoadAllClassicUiTextures() {
  ++requests_;
  std::vector<VuldoClassicPicture> all;
  for (const auto& [name, picture] : pictures_) all.push_back(picture);
  return all;
}

std::optional<std::vector<std::uint8_t>> VuldoMemoryPictureSourceV01::LoadClassicUiBytes(
    std::string_view leaf_name) {
  ++requests_;
  const auto found = bytes_.find(leaf_name);
  if (found == bytes_.end()) return std::nullopt;
  return found->second;
}

// Accepts a name with or without its ".png" ending and returns null when neither form is held.
VuldoClassicPicture VuldoMemoryPictureSourceV01::LoadClassicUiTexture(std::string_view leaf_name) {
  ++requests_;
  std::string_view name = leaf_name;
  if (EndsWithIgnoreCase(name, ".png")) name.remove_suffix(4);
  // The shortened name wins: "MENU.png" finds a picture added as "MENU" first, and one added as
  // "MENU.png" only if there is no such picture.
  if (const auto found = pictures_.find(name); found != pictures_.end()) return found->second;
  if (const auto found = pictures_.find(leaf_name); found != pictures_.end()) return found->second;
  return nullptr;
}

// Goes through every held picture and compares its source name, so the frames come out in the
// map's order, and that order defines the frame index used below.
std::vector<VuldoClassicPicture> VuldoMemoryPictureSourceV01::LoadClassicUiTextureFrames(
    std::string_view source_name) {
  ++requests_;
  std::vector<VuldoClassicPicture> frames;
  for (const auto& [name, picture] : pictures_)
    if (EqualsIgnoreCase(VuldoClassicPictures::SourceName(name), source_name)) frames.push_back(picture);
  // A family without pictures is an error here, so callers never get an empty list. FrameCount is
  // the way to ask without failing.
  Require(!frames.empty(), ErrorKind::FileNotFound, "HYDRATED_CLASSIC_UI_SOURCE_MISSING:{}", source_name);
  return frames;
}

VuldoClassicPicture VuldoMemoryPictureSourceV01::LoadClassicUiTextureFrame(std::string_view source_name,
                                                                           std::int32_t frame_index) {
  // A negative index is refused before the lookup, and so before the cast to an unsigned type,
  // which would turn it into a huge number. The upper bound can only be checked once the family is
  // known.
  RequireInRange(frame_index >= 0, "frameIndex");
  const std::vector<VuldoClassicPicture> frames = LoadClassicUiTextureFrames(source_name);
  RequireInRange(static_cast<std::size_t>(frame_index) < frames.size(), "frameIndex");
  return frames[static_cast<std::size_t>(frame_index)];
}

// Matches names as LoadClassicUiTextureFrames does, so valid indices run from 0 to the count less
// one. It gives 0 for an unknown family and leaves the request counter alone.
std::int32_t VuldoMemoryPictureSourceV01::FrameCount(std::string_view source_name) {
  std::int32_t count = 0;
  for (const auto& [name, picture] : pictures_)
    if (EqualsIgnoreCase(VuldoClassicPictures::SourceName(name), source_name)) ++count;
  return count;
}

// Inherits the range and missing-family errors of the frame lookup, which also counts the request.
// The PNG is encoded anew on each call.
std::vector<std::uint8_t> VuldoMemoryPictureSourceV01::FramePng(std::string_view source_name,
                                                                std::int32_t frame_index) {
  return EncodePicturePng(*LoadClassicUiTextureFrame(source_name, frame_index));
}

// Serves the spellbook, spellmaker, garment and map icon calls, which differ only in the role they
// pass.
std::vector<std::uint8_t> VuldoMemoryPictureSourceV01::FixedPng(std::string_view role) {
  ++requests_;
  const auto found = fixed_.find(role);
  Require(found != fixed_.end(), ErrorKind::FileNotFound, "FIXED_INTERFACE_PICTURE_MISSING:{}", role);
  return EncodePicturePng(*found->second);
}

// Like the palette below, this fails until its setter has been called and doesn't count as a
// request.
std::string VuldoMemoryPictureSourceV01::SpellDescriptionText() {
  Require(spell_text_.has_value(), ErrorKind::FileNotFound, "FIXED_INTERFACE_PICTURE_MISSING:SPELLMKR.TXT");
  return *spell_text_;
}

std::vector<std::uint8_t> VuldoMemoryPictureSourceV01::AutomapPaletteRgb() {
  Require(automap_palette_.has_value(), ErrorKind::FileNotFound,
          "FIXED_INTERFACE_PICTURE_MISSING:AUTOMAP.IMG");
  return *automap_palette_;
}

std::vector<VuldoClassicPicture> VuldoMemoryPictureSourceV01::GroupPictures(std::string_view group_id) {
  ++requests_;
  const auto found = groups_.find(group_id);
  Require(found != groups_.end(), ErrorKind::FileNotFound, "VISUAL_GROUP_MISSING:{}", group_id);
  return found->second;
}

}  // namespace vuldo
