// The classic interface pictures of the screens: families of frames by classic source name, single frames
// made on demand, the head portraits and their places, the world map pictures and the race selection map.
//
// Two modes, chosen by `Load`. Eager: every picture of the source is read at once and grouped into families,
// and readiness flags tell whether the set is complete; a missing picture then draws nothing. Lazy (a normal
// run on the player's copy): nothing is read up front, and every family or frame is made on first use. In
// lazy mode `Frames` and `First` fail for a source without pictures, so every name a screen asks for must be
// one the copy has. `TryPrepareFrames` moves the making of PNG bytes to a worker, and only the decode into a
// picture happens on the main thread.
//
// Main thread only, except the preparation worker, which owns a copy of what it needs and touches nothing of
// this object. Dropping a running preparation never blocks.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/geometry/native_rect.h"
#include "base/text/case.h"
#include "base/workers/task.h"
#include "classic_ui/mod_hooks.h"
#include "classic_ui/picture_source.h"
#include "classic_ui/viewport.h"
#include "source/world/race_map_mask.h"

namespace vuldo {

class WorkerPool;

class VuldoClassicUiResourcesV01 {
 public:
  using FrameKey = std::pair<std::string, std::int32_t>;

  static constexpr std::string_view ResourcePath = "VuldoClassicUI";
  static constexpr std::int32_t LogicalWidth = 320;
  static constexpr std::int32_t LogicalHeight = 200;
  static constexpr std::int32_t FaceInteractionX = 218;
  static constexpr std::int32_t FaceInteractionY = 4;
  static constexpr std::int32_t FaceInteractionWidth = 72;
  static constexpr std::int32_t FaceInteractionHeight = 52;
  static constexpr std::int32_t MaleFaceX = 234;
  static constexpr std::int32_t MaleFaceY = 7;
  static constexpr std::int32_t FaceWidth = 40;
  static constexpr std::int32_t FaceHeight = 29;
  static constexpr std::int32_t AttributeArrowX = 38;
  static constexpr std::int32_t FirstAttributeArrowY = 48;
  static constexpr std::int32_t AttributeRowPitch = 8;
  static constexpr std::int32_t AttributeArrowWidth = 8;
  static constexpr std::int32_t AttributeArrowHeight = 16;
  static constexpr float ScrollFrameDuration = 0.042f;
  static constexpr float IntroFrameDuration = 0.142f;
  static constexpr float VisionFrameDuration = 0.171f;
  static constexpr std::int32_t IntroSourceFrameCount = 76;
  static constexpr std::int32_t ScrollSourceFrameCount = 50;
  static constexpr std::int32_t VisionSourceFrameCount = 21;
  static constexpr std::int32_t NewKessokDeathFrameCount = 63;
  static constexpr float NewKessokDeathFrameDuration = 0.142f;
  static constexpr float HistoricalPageDuration = 42.3f;
  static constexpr float DialogOpenDuration = 0.65f;
  static constexpr float IntroDuration = 23.792f;
  static constexpr float NewGameStoryDuration = 57.06f;
  static constexpr std::int32_t PrisonVisionPageCount = 11;
  static constexpr float PrisonVisionDuration = 133.27461f;
  static constexpr std::int32_t EarlyDungeonDeathPageCount = 2;
  static constexpr float EarlyDungeonDeathDuration = 15.453657f;

  static const std::map<std::string, std::int32_t, std::less<>> QuestCinematicFrameCounts;
  static constexpr std::array<float, 11> PrisonVisionGroupDurations{
      12.729826f, 12.685758f, 12.949939f, 11.577534f, 12.821401f, 13.368298f,
      12.577534f, 13.456321f, 12.998446f, 13.228327f, 4.88123f};
  static constexpr std::array<float, 2> EarlyDungeonDeathGroupDurations{13.23643f, 2.217227f};
  // The top-left corner of each head on the character sheet, by race 0 to 7 and portrait 0 to 9.
  static const std::array<std::array<VuldoClassicPointV01, 10>, 8> MaleHeadOrigins;
  static const std::array<std::array<VuldoClassicPointV01, 10>, 8> FemaleHeadOrigins;

  // `mods` may be null: no mod is then active. Preparations run on `workers`, the process's pool when null.
  explicit VuldoClassicUiResourcesV01(std::shared_ptr<IVuldoClassicPictureSourceV01> source,
                                      std::shared_ptr<IVuldoClassicModHooksV01> mods = nullptr,
                                      WorkerPool* workers = nullptr);

  // Forgets every cached picture and running preparation and chooses the mode.
  void Load();

  bool LazyDirectContent() const { return lazy_; }
  bool Ready() const { return ready_; }
  std::int32_t TextureCount() const { return texture_count_; }
  bool WorldMapReady() const { return world_map_ready_; }
  bool QuestCinematicsReady() const { return quest_cinematics_ready_; }
  IVuldoClassicPictureSourceV01& Source() const { return *source_; }
  // For work handed to a worker, which owns what it uses.
  const std::shared_ptr<IVuldoClassicPictureSourceV01>& SharedSource() const { return source_; }

  // The frames of a family; empty in eager mode when it has none. Lazy mode makes the whole family.
  std::vector<VuldoClassicPicture> Frames(std::string_view source_name);
  // Frame 0, or null in eager mode when there is none.
  VuldoClassicPicture First(std::string_view source_name);
  // Argument-out-of-range "frameIndex" for a negative index or one past a loaded family; invalid operation
  // "Required source frame is unavailable: <name>:<index>" in eager mode for a source not loaded.
  VuldoClassicPicture Frame(std::string_view source_name, std::int32_t frame_index);
  // How many frames a family has, without making them: a loaded family's size, else in lazy mode the
  // number of its group's members; 0 in eager mode for a family not loaded.
  std::int32_t FrameCount(std::string_view source_name);
  // Drops the single frames made of a source, so that a film that has ended lets its pictures go.
  void ForgetFrames(std::string_view source_name);
  // True when every frame can be had without waiting; otherwise starts, or polls, one preparation on the
  // worker. Invalid operation "MENU_CONTENT_SOURCE_SESSION_CHANGED" when the session changed meanwhile; a
  // failure of the preparation is raised here once.
  bool TryPrepareFrames(std::span<const FrameKey> requested);
  // Read once until the next `Load`.
  const std::string& SpellDescriptionText();

  // Invalid data "MENU_CONTENT_PNG_DECODE_FAILED:<source>" for bytes that do not decode.
  static VuldoClassicPicture DecodePreparedMenuFrame(std::string_view source_name, std::int32_t frame_index,
                                                     std::span<const std::uint8_t> png);
  static std::int32_t PrisonVisionGroupAt(float elapsed);
  static std::int32_t EarlyDungeonDeathGroupAt(float elapsed);
  static bool IsSpellScreen(std::string_view source_name);
  static bool IsBaseGarment(std::string_view source_name);

  // --- Portraits ---
  VuldoClassicPicture HeadFrame(bool female, std::int32_t race_id, std::int32_t portrait_index);
  std::int32_t HeadFrameCount(bool female, std::int32_t race_id);
  // The HUD's head, or an active mod's override of it. An override that does not decode is logged once as
  // "MENU_CONTENT_PNG_DECODE_FAILED:MOD_<key>", remembered, and the classic head is shown.
  VuldoClassicPicture HudHeadFrame(bool female, std::int32_t race_id, std::int32_t portrait_index);
  std::int32_t HudHeadFrameCount(bool female, std::int32_t race_id);
  static VuldoClassicPointV01 HeadOrigin(bool female, std::int32_t race_id, std::int32_t portrait_index);

  // --- World map ---
  // Frame 0 of the picture named by the path's file name without extension; null for an empty name.
  VuldoClassicPicture WorldProvinceMap(std::string_view source_asset_path);
  VuldoClassicPicture WorldLocationIcon(std::int32_t location_class);
  VuldoClassicPicture WorldLocationOutline(std::int32_t location_class, bool selected);
  VuldoClassicPicture WorldProvinceLabel(std::int32_t province_index);

  // --- Race selection map ---
  // The race under a logical point, or −1 (also when the copy has no VELMARRA.MNU).
  std::int32_t RaceAtLogicalPoint(VuldoLogicalPointV01 point);
  // The 320×200 highlight of a race's province, white at alpha 58; null for another id or without a map.
  VuldoClassicPicture RaceHighlightMask(std::int32_t race_id);
  // The draw colour of the pulsing highlight at `phase` seconds: red 1, green 0.72 + 0.18 a, blue 0.16,
  // alpha a, with a from 0.74 to 1 and back every 0.4 s.
  static std::array<float, 4> RaceHighlightTint(float phase);
  // White at alpha 58 where the race's province lies, clear elsewhere.
  static VuldoClassicPicture BuildProvinceMask(const VuldoClassicRaceMapMaskV01& map, std::int32_t race);

  // --- Screen placement ---
  // Screen rectangle of a logical one on a screen of the viewport's size.
  static VuldoViewportRectangleV01 LogicalRect(const VuldoClassicViewportV01& viewport, float x, float y,
                                               float width, float height);
  static bool TryScreenToLogical(const VuldoClassicViewportV01& viewport, float screen_x, float screen_y,
                                 VuldoLogicalPointV01& logical);
  static VuldoViewportRectangleV01 FaceRect(const VuldoClassicViewportV01& viewport);

  // --- Geometry utilities ---
  // Even-odd rule.
  static bool PointInPolygon(VuldoLogicalPointV01 point, std::span<const VuldoLogicalPointV01> polygon);
  // The classic integer line in (255, 255, 255, 210), over a top-down RGBA array of width × height.
  static void DrawLine(std::span<VuldoColor32> pixels, std::int32_t width, std::int32_t height,
                       VuldoLogicalPointV01 from, VuldoLogicalPointV01 to);

 private:
  using PngMap = std::map<FrameKey, std::vector<std::uint8_t>>;

  void LoadEager();
  void EnsureRaceMap();
  VuldoClassicPicture MakeSingleFrame(const std::string& upper_name, std::int32_t frame_index);
  void CountNewTexture();
  static PngMap Prepare(std::shared_ptr<IVuldoClassicPictureSourceV01> source, std::vector<FrameKey> missing,
                        std::string session);

  std::shared_ptr<IVuldoClassicPictureSourceV01> source_;
  std::shared_ptr<IVuldoClassicModHooksV01> mods_;
  WorkerPool* workers_;

  SortedIgnoreCaseMap<std::vector<VuldoClassicPicture>> textures_;
  std::map<FrameKey, VuldoClassicPicture> indexed_textures_;
  std::array<VuldoClassicPicture, 8> race_highlight_masks_{};
  std::unique_ptr<VuldoClassicRaceMapMaskV01> exact_race_map_;
  bool race_map_read_ = false;
  bool lazy_ = false;
  PngMap prepared_menu_pngs_;
  std::optional<Task<PngMap>> menu_preparation_;
  std::string menu_preparation_session_;
  std::set<std::string> failed_mod_heads_;
  // Lazy mode: the member counts of the families' groups, read once.
  std::map<std::string, std::int32_t> frame_counts_;
  std::optional<std::string> spell_description_text_;
  bool ready_ = false;
  std::int32_t texture_count_ = 0;
  bool world_map_ready_ = false;
  bool quest_cinematics_ready_ = false;
};

}  // namespace vuldo
