/*
 * Decodes picture files from a source session, composes the wanted frames to RGBA and hashes them,
 * then turns the results into assets and groups for the release indexes. MeasurePictures runs
 * MeasurePictureFile once for each file, on workers or on the calling thread, and merges the
 * results by file position, so scheduling does not affect their order. All files of a run share
 * one palette cache, while each has a result and a reason slot of its own. AddPictureAssets takes
 * the merged measurements and appends to the caller's lists.
 */
#include "release/measure.h"

#include <algorithm>
#include <map>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/png/png_writer.h"
#include "base/text/case.h"
#include "base/text/number_format.h"
#include "base/text/strings.h"
#include "base/workers/worker_pool.h"
#include "source/archive/source_session.h"
#include "source/codecs/cinematic_family.h"
#include "source/codecs/visual_codecs.h"
#include "visuals/frame_composition.h"
#include "visuals/palettes.h"
#include "visuals/provider.h"

namespace vuldo {

namespace codecs = VuldoRuntimeVisualCodecsV01;

namespace {

constexpr std::string_view VisualRouteKind = "IN_PROCESS_SOURCE_INDEX";

// The two frame placeholders vanish when the file has a single frame, while the number
// placeholders are always filled. With number 7, "pic{frame}.png" becomes "pic__frame007.png" in a
// file of 12 frames and "pic.png" in a file of one.
std::string FrameKey(std::string_view pattern, std::int32_t number, std::int32_t frame_count) {
  const std::string digits = FormatDigits(number, 3);
  std::string key = ReplaceAll(pattern, "{FRAME}", frame_count > 1 ? "__frame_" + digits : "");
  key = ReplaceAll(key, "{frame}", frame_count > 1 ? "__frame" + digits : "");
  key = ReplaceAll(key, "{NNN}", digits);
  key = ReplaceAll(key, "{NN}", FormatDigits(number, 2));
  return ReplaceAll(key, "{n}", std::to_string(number));
}

// The palette that the first candidate gives: a palette file holding 6-bit values is used expanded.
VuldoSharedBytes FirstPalette(const IVuldoSourceSession& session, const VuldoDecodedVisualSourceV01& decoded,
                              const VuldoIndexedVisualFrameV01& frame, VuldoColPaletteCacheV01& palettes) {
  const std::vector<VuldoSharedBytes> candidates =
      ResolvePaletteCandidates(session, decoded, frame, &palettes);
  const VuldoSharedBytes& first = candidates.front();
  // A candidate is only bytes, so its content is compared with each file's stored palette to learn
  // whether it came from there. A candidate that matches neither file is returned as it is.
  for (std::string_view file : {"PAL.COL", "CHARSHT.COL"}) {
    const std::optional<VuldoColPaletteCacheV01::Palettes> col = palettes.Find(session, file);
    if (!col || *col->Stored != *first) continue;
    // A single value above 63 marks the palette as not 6-bit, and the stored bytes are then used
    // unchanged.
    const bool six_bit = std::ranges::all_of(*first, [](std::uint8_t value) { return value <= 63; });
    return six_bit ? col->Expanded : col->Stored;
  }
  return first;
}

// Gives the bytes of PAL.COL as stored, without the 6-bit test of FirstPalette, so low values are
// not expanded here.
VuldoSharedBytes StoredPalette(const IVuldoSourceSession& session, VuldoColPaletteCacheV01& palettes) {
  const std::optional<VuldoColPaletteCacheV01::Palettes> col = palettes.Find(session, "PAL.COL");
  RequireData(col.has_value(), "RELEASE_PICTURE_PALETTE_MISSING:PAL.COL");
  return col->Stored;
}

// A signed film's frames by the direct decoder must hash as the indexed ones do.
void CompareFilmDecoders(const VuldoReleasePictureFile& file, std::span<const std::uint8_t> bytes,
                         const std::vector<VuldoIndexedVisualFrameV01>& frames) {
  const auto direct = codecs::DecodeDirectFlicFamilyV07(bytes, static_cast<std::int32_t>(frames.size()),
                                                        codecs::DirectCinematicOwnedBufferLimitV07, {});
  // One buffer serves all frames; each copy overwrites the one before.
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(direct->BytesPerFrame()));
  for (std::size_t f = 0; f < frames.size(); ++f) {
    const VuldoIndexedVisualFrameV01& frame = frames[f];
    direct->CopyPhysicalFrameRgba(static_cast<std::int32_t>(f), rgba);
    // This check comes before the composition because the palette is dereferenced there. The frame
    // number in the message counts from 0.
    RequireData(
        frame.PaletteRgb != nullptr && direct->Width() == frame.Width && direct->Height() == frame.Height,
        "RELEASE_FILM_DECODERS_DISAGREE:{}:{}", file.Member, f);
    const std::vector<std::uint8_t> indexed =
        ComposeRgba(frame, *frame.PaletteRgb, frame.Width, frame.Height, file.Member, false);
    RequireData(ComputeNormalizedRgbaHash(frame.Width, frame.Height, indexed) ==
                    ComputeNormalizedRgbaHash(frame.Width, frame.Height, rgba),
                "RELEASE_FILM_DECODERS_DISAGREE:{}:{}", file.Member, f);
  }
  direct->Dispose();
}

}  // namespace

std::string PictureNormalizationRule(std::int32_t width, std::int32_t height) {
  return "RGBA8_PIXELS_" + std::to_string(width) + "x" + std::to_string(height);
}

std::optional<std::vector<VuldoReleaseMeasuredPicture>> MeasurePictureFile(
    const IVuldoSourceSession& session, const VuldoReleasePictureFile& file,
    VuldoColPaletteCacheV01& palettes, std::string* skipped) {
  // Held for the whole call, since the film comparison reads the same memory again after the first
  // decoding.
  const VuldoSourceSlice slice = session.Open(file.Member);
  VuldoDecodedVisualSourceV01 decoded;
  try {
    decoded = codecs::Decode(file.Member, slice.Memory);
  } catch (const Error& error) {
    // Only invalid data says something about the file itself. Every other kind of error is passed
    // on, even for a file that was merely found.
    if (error.Kind() != ErrorKind::InvalidData) throw;
    if (!file.Named) {
      if (skipped != nullptr) *skipped = "does not decode";
      return std::nullopt;
    }
    // Always throws, so the code below runs only with a decoded source.
    RequireData(false, "RELEASE_PICTURE_UNDECODABLE:{}:{}", file.Member, error.Message());
  }
  const std::vector<VuldoIndexedVisualFrameV01>& frames = *decoded.Frames;
  const auto count = static_cast<std::int32_t>(frames.size());
  if (file.RequiredFrames) {
    RequireData(count == *file.RequiredFrames, "RELEASE_FILM_FRAME_COUNT_MISMATCH:{}:{}:{}", file.Member,
                *file.RequiredFrames, count);
  }
  if (file.CompareDecoders) CompareFilmDecoders(file, slice.Memory, frames);
  // Only the first frame's size is tested, and only for found files. A FoundWidth of 0 turns the
  // test off.
  if (!file.Named && file.FoundWidth > 0 &&
      (frames[0].Width != file.FoundWidth || frames[0].Height != file.FoundHeight)) {
    // Not a skip: the row asks only for pictures of its canvas, and the smaller ones (map icons, the sky,
    // garments) are opened by name by their own readers.
    return std::nullopt;
  }

  std::vector<VuldoReleaseMeasuredPicture> pictures;
  for (const VuldoReleasePictureUse& use : file.Uses) {
    std::vector<std::int32_t> indices = use.Frames;
    // An explicit frame list takes precedence over FrameLimit. Without one, a file of 10 frames
    // gives frames 0 to 3 for a limit of 4 and all ten for a limit of 0; a limit of 12 fails, even
    // for an optional use.
    if (indices.empty()) {
      const std::int32_t wanted = use.FrameLimit > 0 ? use.FrameLimit : count;
      RequireData(wanted <= count, "RELEASE_PICTURE_FRAMES_MISSING:{}:{}:{}", file.Member, wanted, count);
      for (std::int32_t i = 0; i < wanted; ++i) indices.push_back(i);
    }
    for (const std::int32_t index : indices) {
      // Optional forgives only frames that an explicit list names outside the file; the remaining
      // ones are still measured.
      if (use.Optional && (index < 0 || index >= count)) continue;
      // The message gives the number of frames needed, not the index: index 12 in a file of 10
      // reports 13 wanted and 10 present.
      RequireData(index >= 0 && index < count, "RELEASE_PICTURE_FRAMES_MISSING:{}:{}:{}", file.Member,
                  index + 1, count);
      const VuldoIndexedVisualFrameV01& frame = frames[static_cast<std::size_t>(index)];
      VuldoReleaseMeasuredPicture picture;
      // The key carries the shifted number, but `count` is that of the whole file, so a use of one
      // frame out of many still gets a frame suffix if its pattern asks for it.
      picture.Key = FrameKey(use.KeyPattern, index + use.KeyFrameBase, count);
      // Reads the frame back from the finished key, which catches a pattern or a KeyFrameBase that
      // would lead to another frame.
      RequireData(ResolveFrameIndex(picture.Key, decoded.Format, count) == index,
                  "RELEASE_RECIPE_FRAME_KEY_MISMATCH:{}", picture.Key);
      const std::vector<bool> looks = TransparencyCandidates(picture.Key, frame.DefaultIndexZeroTransparent);
      RequireData(std::ranges::find(looks, use.Transparent) != looks.end(),
                  "RELEASE_RECIPE_TRANSPARENCY_MISMATCH:{}", picture.Key);
      const VuldoSharedBytes palette = file.StoredPalette ? StoredPalette(session, palettes)
                                                          : FirstPalette(session, decoded, frame, palettes);
      // Width and height fall back to the frame's own size separately, so a use may fix just one
      // of them.
      picture.Width = use.CanvasWidth > 0 ? use.CanvasWidth : frame.Width;
      picture.Height = use.CanvasHeight > 0 ? use.CanvasHeight : frame.Height;
      const std::vector<std::uint8_t> rgba =
          ComposeRgba(frame, *palette, picture.Width, picture.Height, picture.Key, use.Transparent);
      // Hashes the composed pixels at canvas size, so the PNG encoding has no influence on it.
      picture.NormalizedHash = ComputeNormalizedRgbaHash(picture.Width, picture.Height, rgba);
      if (use.EncodePng) {
        picture.Png = EncodePngRgba(picture.Width, picture.Height, rgba);
        picture.PngSha256 = Sha256HexLower(*picture.Png);
      }
      picture.Member = file.Member;
      picture.SourceMembers = file.SourceMembers;
      picture.FrameIndex = index;
      picture.Transparent = use.Transparent;
      picture.Family = use.Family;
      picture.Group = use.Group;
      pictures.push_back(std::move(picture));
    }
  }
  return pictures;
}

VuldoReleaseMeasurements MeasurePictures(const IVuldoSourceSession& session,
                                         const VuldoReleaseRecipeExpansion& expansion, WorkerPool* workers,
                                         const CancellationToken& cancellation,
                                         const std::function<void(std::int64_t, std::int64_t)>& progress) {
  VuldoColPaletteCacheV01 palettes;
  const auto total = static_cast<std::int64_t>(expansion.Pictures.size());
  using Result = std::optional<std::vector<VuldoReleaseMeasuredPicture>>;
  std::vector<Result> results(expansion.Pictures.size());
  // Sized once before any task starts. Each task writes only to its own element, so no lock is
  // needed for the reasons.
  std::vector<std::string> reasons(expansion.Pictures.size());
  auto measure = [&](std::size_t i) {
    // Checked before each file; a file that has begun is not stopped by this check.
    cancellation.ThrowIfCancellationRequested();
    return MeasurePictureFile(session, expansion.Pictures[i], palettes, &reasons[i]);
  };
  if (workers != nullptr) {
    std::vector<Task<Result>> tasks;
    tasks.reserve(results.size());
    for (std::size_t i = 0; i < results.size(); ++i)
      tasks.push_back(workers->Run(cancellation, [&measure, i] { return measure(i); }));
    // Every task is waited for, even after a failure, since they refer to this frame's state.
    std::exception_ptr failure;
    // Waits in file order, so the progress count rises by one each time, failed files included.
    // With several failures, the one of the earliest file is kept and thrown after the loop.
    for (std::size_t i = 0; i < tasks.size(); ++i) {
      try {
        results[i] = tasks[i].Get();
      } catch (...) {
        if (!failure) failure = std::current_exception();
      }
      if (progress) progress(static_cast<std::int64_t>(i) + 1, total);
    }
    if (failure) std::rethrow_exception(failure);
  } else {
    // Without workers the first failure ends the run at once, and later files are not opened.
    for (std::size_t i = 0; i < results.size(); ++i) {
      results[i] = measure(i);
      if (progress) progress(static_cast<std::int64_t>(i) + 1, total);
    }
  }

  VuldoReleaseMeasurements measurements;
  // Upper-cased keys, used only to find repeats; ByKey keeps the exact spelling for lookups.
  std::map<std::string, std::size_t, std::less<>> folded;
  for (std::size_t i = 0; i < results.size(); ++i) {
    if (!results[i]) {
      // An empty reason means that the file had another size than its row wants, which is not
      // reported.
      if (!reasons[i].empty())
        measurements.Skipped.push_back(expansion.Pictures[i].Member + ": " + reasons[i]);
      continue;
    }
    for (VuldoReleaseMeasuredPicture& picture : *results[i]) {
      const std::size_t position = measurements.Pictures.size();
      RequireData(folded.emplace(ToUpper(picture.Key), position).second, "RELEASE_PICTURE_KEY_REPEATED:{}",
                  picture.Key);
      // Must come before the move below, which takes the key out of `picture`.
      measurements.ByKey.emplace(picture.Key, position);
      measurements.Pictures.push_back(std::move(picture));
    }
  }
  return measurements;
}

// Sets no artifact, and the visual index lists only assets that have one under its artifact
// routes.
VuldoReleaseAsset PictureAsset(const VuldoReleaseMeasuredPicture& picture) {
  VuldoReleaseAsset asset;
  asset.Key = picture.Key;
  asset.Family = picture.Family;
  asset.RouteKind = std::string(VisualRouteKind);
  asset.SourceMembers = picture.SourceMembers;
  asset.DecoderId = std::string(VuldoRuntimeVisualContentProviderV01::ProviderId);
  asset.NormalizedHash = picture.NormalizedHash;
  asset.NormalizationRules = {PictureNormalizationRule(picture.Width, picture.Height)};
  return asset;
}

void AddPictureAssets(const VuldoReleaseMeasurements& measurements, std::vector<VuldoReleaseAsset>& assets,
                      std::vector<VuldoReleaseGroup>& groups) {
  // Starts with the groups already in the list, so pictures can join them. Positions are stored
  // instead of pointers because `groups` may reallocate as it grows.
  std::map<std::string, std::size_t, std::less<>> group_positions;
  for (const VuldoReleaseGroup& group : groups)
    group_positions.emplace(group.GroupId, &group - groups.data());
  for (const VuldoReleaseMeasuredPicture& picture : measurements.Pictures) {
    assets.push_back(PictureAsset(picture));
    if (picture.Group.empty()) continue;
    // The size is the position that a new group is about to take: with 3 groups present, a new one
    // gets 3. For a known group emplace changes nothing and returns its old position.
    auto [found, added] = group_positions.emplace(picture.Group, groups.size());
    if (added) groups.push_back({picture.Group, {}});
    groups[found->second].AssetKeys.push_back(picture.Key);
  }
}

}  // namespace vuldo
