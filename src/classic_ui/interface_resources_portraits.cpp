// The heads, world map pictures, race selection map and screen placement of the interface resources.
#include <algorithm>
#include <cmath>

#include <fmt/core.h>

#include "base/error.h"
#include "base/log/log.h"
#include "base/numbers/rounding.h"
#include "classic_ui/interface_resources.h"
#include "source/sheet_head_origins.h"

namespace vuldo {
namespace {

// Ids out of range go to the nearest valid one: −3 becomes race 0 and 12 becomes race 7.
std::int32_t ClampRace(std::int32_t race_id) { return std::clamp(race_id, 0, 7); }
std::int32_t ClampPortrait(std::int32_t portrait) { return std::clamp(portrait, 0, 9); }

// The empty test must come first, because `std::clamp` is undefined when its upper bound, here −1,
// lies below the lower. With four frames, index 9 gives frame 3.
VuldoClassicPicture ClampedFrame(const std::vector<VuldoClassicPicture>& frames, std::int32_t index) {
  if (frames.empty()) return nullptr;
  return frames[static_cast<std::size_t>(
      std::clamp<std::int32_t>(index, 0, static_cast<std::int32_t>(frames.size()) - 1))];
}

// The size tells the wanted icon apart from other frames of the same source in eager mode; lazy
// mode uses the name alone.
struct LocationIcon {
  std::string_view Source;
  std::int32_t Width;
  std::int32_t Height;
};

LocationIcon IconOf(std::int32_t location_class) {
  switch (location_class) {
    case 0:
      return {"CITY", 16, 11};
    case 1:
      return {"TOWN", 9, 10};
    case 2:
      return {"VILLAGE", 8, 8};
    // Class 3 and every unknown class end here.
    default:
      return {"DUNGEON", 14, 8};
  }
}

}  // namespace

const std::array<std::array<VuldoClassicPointV01, 10>, 8> VuldoClassicUiResourcesV01::MaleHeadOrigins =
    MaleSheetHeadOrigins();
const std::array<std::array<VuldoClassicPointV01, 10>, 8> VuldoClassicUiResourcesV01::FemaleHeadOrigins =
    FemaleSheetHeadOrigins();

// Lazy mode makes just the one portrait and raises an error if the source lacks it. Eager mode
// clamps to the frames really loaded and gives null when there are none. Female race 2 reads from
// FACESF12.
VuldoClassicPicture VuldoClassicUiResourcesV01::HeadFrame(bool female, std::int32_t race_id,
                                                          std::int32_t portrait_index) {
  const std::string source = fmt::format("{}{}", female ? "FACESF1" : "FACES1", ClampRace(race_id));
  if (lazy_) return Frame(source, ClampPortrait(portrait_index));
  return ClampedFrame(Frames(source), portrait_index);
}

std::int32_t VuldoClassicUiResourcesV01::HeadFrameCount(bool female, std::int32_t race_id) {
  return FrameCount(fmt::format("{}{}", female ? "FACESF1" : "FACES1", ClampRace(race_id)));
}

// Tries in turn a cached override, the override for this very head, the general override, the
// classic HUD head and at last the head from the character sheet.
VuldoClassicPicture VuldoClassicUiResourcesV01::HudHeadFrame(bool female, std::int32_t race_id,
                                                             std::int32_t portrait_index) {
  const std::int32_t race = ClampRace(race_id);
  const std::int32_t portrait = ClampPortrait(portrait_index);
  const std::string source = fmt::format("{}{}", female ? "FACESF0" : "FACES0", race);
  if (mods_ && mods_->HasActiveMods()) {
    const std::string key = fmt::format("{}_{}", source, portrait);
    const std::string cache_name = "MOD_" + key;
    // The prefix keeps overrides apart from classic frames in the shared cache: male race 3,
    // portrait 2 is stored as "MOD_FACES03_2". A cached override is found before the hooks are
    // asked for its bytes, so a changed mod picture shows only after a `Load`.
    const FrameKey cache_key{cache_name, portrait};
    if (const auto found = indexed_textures_.find(cache_key); found != indexed_textures_.end())
      return found->second;
    // Only a decoding failure is remembered. A head without an override asks the hooks again on
    // every call.
    if (!failed_mod_heads_.contains(cache_name)) {
      std::optional<std::vector<std::uint8_t>> bytes = mods_->TextureOverride(key);
      // The general override is used only when the specific one is absent, not when that one fails
      // to decode. It is decoded and cached separately for each head that uses it.
      if (!bytes) bytes = mods_->TextureOverride("HUD_PORTRAIT");
      if (bytes) {
        try {
          VuldoClassicPicture picture = DecodePreparedMenuFrame(cache_name, portrait, *bytes);
          indexed_textures_[cache_key] = picture;
          return picture;
        } catch (const Error& error) {
          // One undecodable override must not stop every frame: say so once and show the classic head.
          LogWarning(error.Message());
          failed_mod_heads_.insert(cache_name);
        }
      }
    }
  }
  if (lazy_) {
    // In lazy mode a missing HUD head shows itself as an error, so the fallback has to sit in the
    // handler. An error from the sheet head still reaches the caller.
    try {
      return Frame(source, portrait);
    } catch (const Error&) {
      return HeadFrame(female, race, portrait);
    }
  }
  // In eager mode a missing family is simply an empty list, so no handler is needed.
  const std::vector<VuldoClassicPicture> frames = Frames(source);
  if (!frames.empty()) return ClampedFrame(frames, portrait);
  return HeadFrame(female, race, portrait);
}

// Counts the classic HUD family alone. It takes no account of overrides or of the fallback to the
// sheet heads, so it can be 0 in eager mode while `HudHeadFrame` still returns a picture.
std::int32_t VuldoClassicUiResourcesV01::HudHeadFrameCount(bool female, std::int32_t race_id) {
  return FrameCount(fmt::format("{}{}", female ? "FACESF0" : "FACES0", ClampRace(race_id)));
}

VuldoClassicPointV01 VuldoClassicUiResourcesV01::HeadOrigin(bool female, std::int32_t race_id,
                                                            std::int32_t portrait_index) {
  const auto& table = female ? FemaleHeadOrigins : MaleHeadOrigins;
  // Both indexes are clamped, so no argument can reach outside the 8 by 10 table.
  return table[static_cast<std::size_t>(ClampRace(race_id))]
              [static_cast<std::size_t>(ClampPortrait(portrait_index))];
}

// Accepts both kinds of slash: "maps/CORVATH.IMG" and "maps\CORVATH.IMG" both ask for CORVATH.
VuldoClassicPicture VuldoClassicUiResourcesV01::WorldProvinceMap(std::string_view source_asset_path) {
  std::string_view name = source_asset_path;
  if (const std::size_t slash = name.find_last_of("/\\"); slash != std::string_view::npos)
    name.remove_prefix(slash + 1);
  // The folders must be gone before the dot is sought, or a dot in a folder name would cut the
  // path there. Only the last extension goes, and a name such as ".IMG" becomes empty and gives
  // null.
  if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos) name = name.substr(0, dot);
  if (name.empty()) return nullptr;
  return First(name);
}

// Lazy mode decodes the icon's own PNG and caches it under a separate name, such as
// "WORLD_MAP_ICON_CITY", so it cannot be mistaken for frame 0 of CITY. Eager mode searches the
// loaded family instead.
VuldoClassicPicture VuldoClassicUiResourcesV01::WorldLocationIcon(std::int32_t location_class) {
  const LocationIcon icon = IconOf(location_class);
  const std::string cache_name = fmt::format("WORLD_MAP_ICON_{}", icon.Source);
  const FrameKey key{cache_name, 0};
  if (const auto found = indexed_textures_.find(key); found != indexed_textures_.end()) return found->second;
  if (lazy_) {
    VuldoClassicPicture picture =
        DecodePreparedMenuFrame(cache_name, 0, source_->WorldMapIconPng(fmt::format("{}.IMG", icon.Source)));
    indexed_textures_[key] = picture;
    CountNewTexture();
    return picture;
  }
  // The first frame of the exact size wins; for class 0 that is 16 by 11. If none fits, the result
  // is null rather than a picture of another size.
  for (const VuldoClassicPicture& frame : Frames(icon.Source))
    if (frame->Width == icon.Width && frame->Height == icon.Height) return frame;
  return nullptr;
}

// With the four frames of a complete set, class −1 gives the first outline and class 9 the last.
VuldoClassicPicture VuldoClassicUiResourcesV01::WorldLocationOutline(std::int32_t location_class,
                                                                     bool selected) {
  return ClampedFrame(Frames(selected ? "MAPBLINK" : "MAPOUT"), location_class);
}

VuldoClassicPicture VuldoClassicUiResourcesV01::WorldProvinceLabel(std::int32_t province_index) {
  return ClampedFrame(Frames("OUTPROV"), province_index);
}

// Reads the map at most once per `Load` and builds all eight masks along with it, so that later
// highlight requests are plain lookups.
void VuldoClassicUiResourcesV01::EnsureRaceMap() {
  if (exact_race_map_ || race_map_read_) return;
  std::optional<std::vector<std::uint8_t>> bytes = source_->LoadClassicUiBytes("VELMARRA.MNU");
  if (!bytes) {
    // Remembers that the file is absent; otherwise every mouse query would ask the source again.
    race_map_read_ = true;
    return;
  }
  exact_race_map_ = std::make_unique<VuldoClassicRaceMapMaskV01>(
      std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes)));
  // Set only once the map has been built. If its constructor throws, the flag stays false and the
  // next call reads the file again.
  race_map_read_ = true;
  for (std::int32_t race = 0; race < 8; ++race) {
    if (!race_highlight_masks_[static_cast<std::size_t>(race)])
      race_highlight_masks_[static_cast<std::size_t>(race)] = BuildProvinceMask(*exact_race_map_, race);
  }
}

VuldoClassicPicture VuldoClassicUiResourcesV01::BuildProvinceMask(const VuldoClassicRaceMapMaskV01& map,
                                                                  std::int32_t race) {
  std::vector<VuldoColor32> pixels(64000);
  // The map counts rows from the top, while the pixel array starts with the bottom row, hence 199
  // − y. The point (5, 0) lands at 199 × 320 + 5 = 63685, and (5, 199) lands at 5.
  for (std::int32_t y = 0; y < 200; ++y)
    for (std::int32_t x = 0; x < 320; ++x)
      if (map.Contains(race, x, y))
        pixels[static_cast<std::size_t>(x) + static_cast<std::size_t>(199 - y) * 320] = {255, 255, 255, 58};
  return VuldoClassicPictures::FromBottomUp("VULDO-VELMARRA-PROVINCE-HIGHLIGHT", 320, 200, std::move(pixels));
}

std::int32_t VuldoClassicUiResourcesV01::RaceAtLogicalPoint(VuldoLogicalPointV01 point) {
  EnsureRaceMap();
  if (!exact_race_map_) return -1;
  // `floor` rather than a plain cast, which rounds toward zero: −0.5 must become column −1,
  // outside the map, and not column 0.
  return exact_race_map_->RaceAt(static_cast<std::int32_t>(std::floor(point.X)),
                                 static_cast<std::int32_t>(std::floor(point.Y)));
}

VuldoClassicPicture VuldoClassicUiResourcesV01::RaceHighlightMask(std::int32_t race_id) {
  EnsureRaceMap();
  // A valid id still gives null when there was no map to build the masks from.
  if (race_id < 0 || race_id >= 8) return nullptr;
  return race_highlight_masks_[static_cast<std::size_t>(race_id)];
}

// A triangle wave of `phase`. At 0 s, t is 0 and alpha 0.74; at 0.2 s, t is 1, alpha 1 and green
// 0.9; at 0.3 s, t is 0.5 and alpha 0.87.
std::array<float, 4> VuldoClassicUiResourcesV01::RaceHighlightTint(float phase) {
  float p = 5.0f * phase;
  // Wraps p into a period of 2 with `floor`, so that negative phases work too: −0.5 becomes 1.5.
  p = p - 2.0f * std::floor(p / 2.0f);
  // The bounds catch rounding at the ends of the period, so t stays between 0 and 1.
  const float t = p < 0.0f ? 0.0f : 1.0f - std::abs(std::min(p, 2.0f) - 1.0f);
  const float a = 0.74f + 0.26f * t;
  return {1.0f, 0.72f + 0.18f * a, 0.16f, a};
}

// Each axis has its own scale. On a client rectangle of 640 by 400 at (10, 20), the face area 218,
// 4, 72, 52 becomes 446, 28, 144, 104. Nothing is clipped to the viewport.
VuldoViewportRectangleV01 VuldoClassicUiResourcesV01::LogicalRect(const VuldoClassicViewportV01& viewport,
                                                                  float x, float y, float width,
                                                                  float height) {
  const VuldoViewportRectangleV01& v = viewport.ClientRect();
  return {v.X + v.Width / 320.0f * x, v.Y + v.Height / 200.0f * y, v.Width / 320.0f * width,
          v.Height / 200.0f * height};
}

// The inverse of `LogicalRect`: with the same rectangle, the screen point (330, 220) is logical
// (160, 100).
bool VuldoClassicUiResourcesV01::TryScreenToLogical(const VuldoClassicViewportV01& viewport, float screen_x,
                                                    float screen_y, VuldoLogicalPointV01& logical) {
  const VuldoViewportRectangleV01& v = viewport.ClientRect();
  if (!v.Contains(screen_x, screen_y)) {
    // Resets the output, so a caller that ignores the result does not go on with an old point.
    logical = {};
    return false;
  }
  logical = {(screen_x - v.X) * 320.0f / v.Width, (screen_y - v.Y) * 200.0f / v.Height};
  return true;
}

// The area that reacts to the mouse, 72 by 52, which is larger than the 40 by 29 portrait.
VuldoViewportRectangleV01 VuldoClassicUiResourcesV01::FaceRect(const VuldoClassicViewportV01& viewport) {
  return LogicalRect(viewport, FaceInteractionX, FaceInteractionY, FaceInteractionWidth,
                     FaceInteractionHeight);
}

// Counts the edges that lie to the right of the point on its row; an odd number means inside. For
// (5, 5) in a square from 0 to 10, only the edge at x = 10 counts, so the result is true.
bool VuldoClassicUiResourcesV01::PointInPolygon(VuldoLogicalPointV01 point,
                                                std::span<const VuldoLogicalPointV01> polygon) {
  bool inside = false;
  // j trails i by one and starts at the last corner, which closes the polygon. With no corners the
  // start value wraps around, but the loop does not run and the result is false.
  for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const VuldoLogicalPointV01& a = polygon[i];
    const VuldoLogicalPointV01& b = polygon[j];
    // The first test passes only if the edge's ends lie on different sides of the row, so the
    // division by b.Y − a.Y cannot be by zero. It also makes a corner shared by two edges count
    // consistently.
    if ((point.Y < b.Y) != (point.Y < a.Y) && point.X < a.X + (point.Y - a.Y) * (b.X - a.X) / (b.Y - a.Y))
      inside = !inside;
  }
  return inside;
}

// Steps with integers and an error term, drawing both end points. From (0, 0) to (4, 2) it sets
// (0, 0), (1, 1), (2, 1), (3, 2) and (4, 2). `pixels` must hold at least width × height entries.
void VuldoClassicUiResourcesV01::DrawLine(std::span<VuldoColor32> pixels, std::int32_t width,
                                          std::int32_t height, VuldoLogicalPointV01 from,
                                          VuldoLogicalPointV01 to) {
  // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
  std::int32_t x0 = static_cast<std::int32_t>(RoundHalfToEven(from.X));
  std::int32_t y0 = static_cast<std::int32_t>(RoundHalfToEven(from.Y));
  const std::int32_t x1 = static_cast<std::int32_t>(RoundHalfToEven(to.X));
  const std::int32_t y1 = static_cast<std::int32_t>(RoundHalfToEven(to.Y));
  const std::int32_t dx = std::abs(x1 - x0);
  const std::int32_t dy = std::abs(y1 - y0);
  const std::int32_t sx = x0 < x1 ? 1 : -1;
  const std::int32_t sy = y0 < y1 ? 1 : -1;
  std::int32_t error = dx - dy;
  while (true) {
    // Tested for each pixel, so a line may begin or end off the canvas and its visible part is
    // still drawn.
    if (x0 >= 0 && x0 < width && y0 >= 0 && y0 < height)
      pixels[static_cast<std::size_t>(y0) * width + x0] = {255, 255, 255, 210};
    // Comes after the drawing, so a line whose ends coincide still sets one pixel.
    if (x0 == x1 && y0 == y1) break;
    // Taken once, before either step changes `error`; both tests must see the same value for a
    // diagonal move to be possible.
    const std::int32_t e2 = 2 * error;
    if (e2 >= -dy) {
      error -= dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      error += dx;
      y0 += sy;
    }
  }
}

}  // namespace vuldo
