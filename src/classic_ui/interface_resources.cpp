/*
 * Keeps the picture caches of the classic screens and fills them either all at once or on demand.
 * `Load` empties every cache, asks the source which mode applies and must run before the lookups,
 * which go by the mode it sets. A lookup tries the loaded families first, then the single frames
 * made earlier, then PNG bytes that a worker has prepared, and only then reads from the source.
 * `TryPrepareFrames` is meant to be called again until it returns true; each call may collect one
 * finished preparation and start the next.
 */
#include "classic_ui/interface_resources.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/core.h>

#include "base/error.h"
#include "base/workers/worker_pool.h"

namespace vuldo {
namespace {

constexpr std::array<std::string_view, 9> kProvinceMaps{
    "CORVATH", "SUNDRAL", "FRELUND", "QELDMOOR", "PELLUCIA", "LIRRAFEN", "KHAROUN", "VOSSMERE", "CASTREL"};
constexpr std::array<std::string_view, 6> kBaseGarments{"MSSHIRT", "MPANTS", "MRSHIRT",
                                                        "FSSHIRT", "FPANTS", "FRSHIRT"};

// A null picture counts as not full screen, so the readiness checks can pass the result of a
// failed lookup straight in.
bool IsFullScreen(const VuldoClassicPicture& picture) {
  return picture && picture->Width == 320 && picture->Height == 200;
}

// Walks the running sum of the durations to find the group playing at `elapsed`. With durations
// 13.23643 and 2.217227, 13.0 gives group 0, 14.0 gives group 1, and 20.0, past the end, stays on
// group 1. A negative time gives group 0.
std::int32_t GroupAt(std::span<const float> durations, float elapsed) {
  if (elapsed < 0.0f) return 0;
  float sum = 0.0f;
  for (std::size_t group = 0; group < durations.size(); ++group) {
    sum += durations[group];
    // The comparison is strict, so a time exactly on a boundary already belongs to the next group.
    if (sum > elapsed) return static_cast<std::int32_t>(group);
  }
  return static_cast<std::int32_t>(durations.size()) - 1;
}

}  // namespace

// The eager check wants exactly these counts: a film with one frame too many fails it just like
// one with a frame missing.
const std::map<std::string, std::int32_t, std::less<>> VuldoClassicUiResourcesV01::QuestCinematicFrameCounts{
    {"AFLC2", 31},    {"UMBRXVSN", 32}, {"END01", 22},  {"END02", 56}, {"INTRO", 77},    {"KESSOK", 29},
    {"KESSKDTH", 59}, {"KSOKSHLD", 18}, {"KING", 91},   {"MORPH", 28}, {"NUKSKDTH", 63}, {"NUKING", 18},
    {"SCROLL", 51},   {"STAFF", 32},    {"VISION", 21}, {"WALK", 391}, {"WARHAFT", 19},
};

VuldoClassicUiResourcesV01::VuldoClassicUiResourcesV01(std::shared_ptr<IVuldoClassicPictureSourceV01> source,
                                                       std::shared_ptr<IVuldoClassicModHooksV01> mods,
                                                       WorkerPool* workers)
    : source_(std::move(source)), mods_(std::move(mods)), workers_(workers) {
  // Tests the member, because the parameter has been moved from by now. Later methods use
  // `source_` without a null check and rely on this.
  if (!source_) Throw(ErrorKind::ArgumentNull, "ARGUMENT_NULL", "source");
}

void VuldoClassicUiResourcesV01::Load() {
  prepared_menu_pngs_.clear();
  spell_description_text_.reset();
  // A running preparation is dropped: its task keeps what it owns and ends on its own.
  menu_preparation_.reset();
  menu_preparation_session_.clear();
  textures_.clear();
  indexed_textures_.clear();
  race_highlight_masks_ = {};
  exact_race_map_.reset();
  // `EnsureRaceMap` returns early if either the map or this flag is set, so both must be cleared
  // for the map to be read again.
  race_map_read_ = false;
  // Gives mod heads that failed to decode another try after a reload.
  failed_mod_heads_.clear();
  frame_counts_.clear();
  lazy_ = source_->LazyDirectContent();
  if (lazy_) {
    // Lazy mode reports everything ready without looking at a single picture; an absent one shows
    // only when it is asked for.
    texture_count_ = 0;
    world_map_ready_ = quest_cinematics_ready_ = ready_ = true;
    return;
  }
  LoadEager();
}

// Fills `textures_` from the whole set, then works out the three readiness flags. An incomplete
// set does not raise an error here; it only leaves flags false.
void VuldoClassicUiResourcesV01::LoadEager() {
  std::vector<VuldoClassicPicture> all = source_->LoadAllClassicUiTextures();
  // Sorting by full name before grouping puts the frames of each family in name order, and a
  // frame's index is its place in that order. Without it, the index would depend on the order in
  // which the source lists its pictures.
  std::stable_sort(all.begin(), all.end(), [](const VuldoClassicPicture& a, const VuldoClassicPicture& b) {
    return a->Name < b->Name;
  });
  for (const VuldoClassicPicture& picture : all)
    textures_[std::string(VuldoClassicPictures::SourceName(picture->Name))].push_back(picture);
  // The highlight masks built here are not part of the texture count, which covers just the
  // pictures that were read.
  EnsureRaceMap();
  texture_count_ = static_cast<std::int32_t>(all.size());

  const auto count = [this](std::string_view name) {
    const auto found = textures_.find(name);
    return found == textures_.end() ? std::size_t{0} : found->second.size();
  };
  const auto first = [this](std::string_view name) -> VuldoClassicPicture {
    const auto found = textures_.find(name);
    return found == textures_.end() || found->second.empty() ? nullptr : found->second.front();
  };
  // The four outlines and four blinking outlines are indexed by location class, and the nine
  // labels by province, so other counts would make an index show the wrong picture.
  world_map_ready_ = std::all_of(kProvinceMaps.begin(), kProvinceMaps.end(),
                                 [&](std::string_view name) { return IsFullScreen(first(name)); }) &&
                     count("MAPOUT") == 4 && count("MAPBLINK") == 4 && count("OUTPROV") == 9;
  quest_cinematics_ready_ =
      std::all_of(QuestCinematicFrameCounts.begin(), QuestCinematicFrameCounts.end(), [&](const auto& entry) {
        const auto found = textures_.find(entry.first);
        return found != textures_.end() && static_cast<std::int32_t>(found->second.size()) == entry.second &&
               std::all_of(found->second.begin(), found->second.end(), IsFullScreen);
      });
  // Each race from 0 to 7 needs ten portraits for both sexes; race 3, for example, needs ten in
  // FACES13 and ten in FACESF13.
  bool faces = true;
  for (std::int32_t race = 0; race < 8; ++race)
    faces =
        faces && count(fmt::format("FACES1{}", race)) == 10 && count(fmt::format("FACESF1{}", race)) == 10;
  // Some minimums here are looser than the exact film counts, which must hold too: 76 frames of
  // INTRO pass this line, but the table demands 77.
  ready_ = first("TITLE") && first("MENU") && first("STARTGAM") && count("INTRO") > 75 && first("INTRO09") &&
           count("SCROLL") >= 50 && count("VISION") >= 21 && count("NUKSKDTH") >= 63 &&
           quest_cinematics_ready_ && faces && world_map_ready_;
}

// Counts pictures as they are made, not those still held: `ForgetFrames` does not lower the
// number. Raises an error at the largest value rather than letting the signed count overflow.
void VuldoClassicUiResourcesV01::CountNewTexture() {
  RequireOperation(texture_count_ < std::numeric_limits<std::int32_t>::max(),
                   "CLASSIC_UI_TEXTURE_COUNT_OVERFLOW");
  ++texture_count_;
}

// Returns a copy of the list, so the caller's list stays valid when the caches change or `Load`
// runs.
std::vector<VuldoClassicPicture> VuldoClassicUiResourcesV01::Frames(std::string_view source_name) {
  if (const auto found = textures_.find(source_name); found != textures_.end()) return found->second;
  if (!lazy_) return {};
  std::vector<VuldoClassicPicture> frames = source_->LoadClassicUiTextureFrames(source_name);
  for (const VuldoClassicPicture& frame : frames) {
    // A frame that was already made singly, and that the source hands out again as the same
    // picture, was counted then and must not be counted twice.
    const bool held = std::any_of(indexed_textures_.begin(), indexed_textures_.end(),
                                  [&](const auto& entry) { return entry.second == frame; });
    if (!held) CountNewTexture();
  }
  // From here on `Frame` and `FrameCount` answer for this source from the family, ahead of any
  // single frames.
  textures_[std::string(source_name)] = frames;
  return frames;
}

// Lazy mode makes frame 0 alone instead of the whole family. The spell screens take this way in
// eager mode too, since `Frame` can make them from the source when they were not loaded.
VuldoClassicPicture VuldoClassicUiResourcesV01::First(std::string_view source_name) {
  if (lazy_ || IsSpellScreen(source_name)) return Frame(source_name, 0);
  const std::vector<VuldoClassicPicture> frames = Frames(source_name);
  return frames.empty() ? nullptr : frames.front();
}

VuldoClassicPicture VuldoClassicUiResourcesV01::Frame(std::string_view source_name,
                                                      std::int32_t frame_index) {
  // Must come first: the casts to an unsigned size below are only meaningful for an index that is
  // not negative.
  RequireInRange(frame_index >= 0, "frameIndex");
  if (const auto found = textures_.find(source_name); found != textures_.end()) {
    RequireInRange(static_cast<std::size_t>(frame_index) < found->second.size(), "frameIndex");
    return found->second[static_cast<std::size_t>(frame_index)];
  }
  RequireOperation(lazy_ || IsSpellScreen(source_name), "Required source frame is unavailable: {}:{}",
                   source_name, frame_index);
  // `FrameKey` compares exactly, unlike the family map, so the name is upper-cased to give "intro"
  // and "INTRO" one entry.
  const FrameKey key{ToUpper(source_name), frame_index};
  if (const auto found = indexed_textures_.find(key); found != indexed_textures_.end()) return found->second;
  VuldoClassicPicture picture;
  if (const auto prepared = prepared_menu_pngs_.find(key); prepared != prepared_menu_pngs_.end()) {
    // The bytes leave the cache before they are decoded. If decoding fails, the next request
    // therefore reads from the source instead of meeting the same bytes again.
    const std::vector<std::uint8_t> png = std::move(prepared->second);
    prepared_menu_pngs_.erase(prepared);
    picture = DecodePreparedMenuFrame(key.first, frame_index, png);
  } else {
    picture = MakeSingleFrame(key.first, frame_index);
  }
  // Reached only after the picture was made, so a failure caches nothing and a later call tries
  // again.
  indexed_textures_[key] = picture;
  CountNewTexture();
  return picture;
}

// Expects an upper-case name, as the comparisons are exact. The choice of reader must stay in step
// with `Prepare`, or a frame would differ depending on whether a worker fetched it.
VuldoClassicPicture VuldoClassicUiResourcesV01::MakeSingleFrame(const std::string& upper_name,
                                                                std::int32_t frame_index) {
  if (frame_index == 0 && upper_name == "CHARSPEL")
    return DecodePreparedMenuFrame(upper_name, 0, source_->SpellbookPng());
  if (frame_index == 0 && upper_name == "SPELLMKR")
    return DecodePreparedMenuFrame(upper_name, 0, source_->SpellmakerPng());
  if (frame_index == 0 && IsBaseGarment(upper_name))
    return DecodePreparedMenuFrame(upper_name, 0, source_->GarmentPng(upper_name));
  return source_->LoadClassicUiTextureFrame(upper_name, frame_index);
}

std::int32_t VuldoClassicUiResourcesV01::FrameCount(std::string_view source_name) {
  if (const auto found = textures_.find(source_name); found != textures_.end())
    return static_cast<std::int32_t>(found->second.size());
  if (!lazy_) return 0;
  const std::string key = ToUpper(source_name);
  if (const auto found = frame_counts_.find(key); found != frame_counts_.end()) return found->second;
  // The right side is evaluated before the entry is created, so a failing source does not leave a
  // false count of 0 behind.
  return frame_counts_[key] = source_->FrameCount(source_name);
}

// A family loaded as a whole stays in `textures_`, and bytes from a preparation still running can
// arrive afterwards.
void VuldoClassicUiResourcesV01::ForgetFrames(std::string_view source_name) {
  const std::string upper = ToUpper(source_name);
  std::erase_if(indexed_textures_, [&](const auto& entry) { return entry.first.first == upper; });
  std::erase_if(prepared_menu_pngs_, [&](const auto& entry) { return entry.first.first == upper; });
}

// Eager mode answers true at once, without checking that the frames exist.
bool VuldoClassicUiResourcesV01::TryPrepareFrames(std::span<const FrameKey> requested) {
  if (!lazy_) return true;
  const std::string session = source_->SourceSessionIdentity();
  if (menu_preparation_) {
    // While a preparation runs the answer is false, even if the frames asked for now are already
    // at hand.
    if (!menu_preparation_->IsDone()) return false;
    // The task is taken out of the member before `Get`, which may throw. The failed preparation is
    // then gone, and the next call can start a new one.
    const Task<PngMap> task = std::move(*menu_preparation_);
    menu_preparation_.reset();
    PngMap result = task.Get();
    // Bytes read under another session are discarded here, before they can reach the cache.
    RequireOperation(menu_preparation_session_ == session, "MENU_CONTENT_SOURCE_SESSION_CHANGED");
    for (auto& [key, png] : result) prepared_menu_pngs_[key] = std::move(png);
  }
  std::vector<FrameKey> missing;
  for (const auto& [name, index] : requested) {
    FrameKey key{ToUpper(name), index};
    // Keys are compared after upper-casing, so {"intro", 3} and {"INTRO", 3} are fetched once.
    if (std::find(missing.begin(), missing.end(), key) != missing.end()) continue;
    bool present = false;
    // A negative index is never present. It goes to the worker, where `Prepare` rejects it, and
    // the error surfaces in a later call.
    if (index >= 0) {
      const auto family = textures_.find(key.first);
      present = indexed_textures_.contains(key) || prepared_menu_pngs_.contains(key) ||
                (family != textures_.end() && static_cast<std::size_t>(index) < family->second.size());
    }
    if (!present) missing.push_back(std::move(key));
  }
  if (missing.empty()) return true;
  menu_preparation_session_ = session;
  WorkerPool& pool = workers_ != nullptr ? *workers_ : Workers();
  // The lambda does not capture `this`, so `Load` may drop the task while it runs. It is `mutable`
  // so that its own copies can be moved on into `Prepare`.
  menu_preparation_ = pool.Run([source = source_, missing = std::move(missing), session]() mutable {
    return Prepare(std::move(source), std::move(missing), std::move(session));
  });
  return false;
}

VuldoClassicUiResourcesV01::PngMap VuldoClassicUiResourcesV01::Prepare(
    std::shared_ptr<IVuldoClassicPictureSourceV01> source, std::vector<FrameKey> missing,
    std::string session) {
  PngMap prepared;
  // Checked before each frame and once more after the last, so that a change during the final read
  // is noticed as well.
  const auto require_session = [&] {
    RequireOperation(source->SourceSessionIdentity() == session, "MENU_CONTENT_SOURCE_SESSION_CHANGED");
  };
  for (const auto& [name, index] : missing) {
    require_session();
    RequireInRange(index >= 0, "requested");
    if (index == 0 && name == "CHARSPEL")
      prepared[{name, index}] = source->SpellbookPng();
    else if (index == 0 && name == "SPELLMKR")
      prepared[{name, index}] = source->SpellmakerPng();
    else if (index == 0 && IsBaseGarment(name))
      prepared[{name, index}] = source->GarmentPng(name);
    else
      prepared[{name, index}] = source->FramePng(name, index);
  }
  require_session();
  return prepared;
}

// The reference points into the cached text, so callers must not keep it across a `Load`.
const std::string& VuldoClassicUiResourcesV01::SpellDescriptionText() {
  if (!spell_description_text_) spell_description_text_ = source_->SpellDescriptionText();
  return *spell_description_text_;
}

// Turns a decoding error into one that names the source. The picture itself is named after source
// and index, such as "CHARSPEL__texture-menu-frame-0".
VuldoClassicPicture VuldoClassicUiResourcesV01::DecodePreparedMenuFrame(std::string_view source_name,
                                                                        std::int32_t frame_index,
                                                                        std::span<const std::uint8_t> png) {
  try {
    return VuldoClassicPictures::DecodePng(fmt::format("{}__texture-menu-frame-{}", source_name, frame_index),
                                           png);
  } catch (const Error&) {
    Throw(ErrorKind::InvalidData, fmt::format("MENU_CONTENT_PNG_DECODE_FAILED:{}", source_name));
  }
}

// At 13.0 seconds the first group, 12.729826 long, is over and the result is 1.
std::int32_t VuldoClassicUiResourcesV01::PrisonVisionGroupAt(float elapsed) {
  return GroupAt(PrisonVisionGroupDurations, elapsed);
}

std::int32_t VuldoClassicUiResourcesV01::EarlyDungeonDeathGroupAt(float elapsed) {
  return GroupAt(EarlyDungeonDeathGroupDurations, elapsed);
}

bool VuldoClassicUiResourcesV01::IsSpellScreen(std::string_view source_name) {
  return EqualsIgnoreCase(source_name, "SPELLMKR") || EqualsIgnoreCase(source_name, "CHARSPEL");
}

// Case matters here, unlike in `IsSpellScreen`; the calls in this class pass names already in
// upper case.
bool VuldoClassicUiResourcesV01::IsBaseGarment(std::string_view source_name) {
  return std::find(kBaseGarments.begin(), kBaseGarments.end(), source_name) != kBaseGarments.end();
}

}  // namespace vuldo
