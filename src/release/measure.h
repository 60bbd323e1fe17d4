// Measuring the pictures of a copy: the size and normalized RGBA hash of every routed frame.
//
// One task a file: the file is decoded once, then each frame is composed and hashed in turn, and a PNG is
// encoded only where its digest is carried. Frames are composed with the real key, so the frame index and
// transparency that the decoder will read from the key are the ones measured. The signed films must have
// their exact frame counts, and the direct film decoder must give the same hashes as the indexed one.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/workers/cancellation.h"
#include "release/draft.h"
#include "release/recipe.h"
#include "source/archive/source_file.h"

namespace vuldo {

class IVuldoSourceSession;
class VuldoColPaletteCacheV01;
class WorkerPool;

struct VuldoReleaseMeasuredPicture {
  std::string Key;
  // The file it was drawn from, as the session opens it.
  std::string Member;
  std::vector<std::string> SourceMembers;
  std::int32_t FrameIndex = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  bool Transparent = false;
  // 64 lower-case hex digits.
  std::string NormalizedHash;
  // The PNG and its digest, only where a catalog, the plan or a supplemental route carries the digest.
  std::optional<VuldoBytes> Png;
  std::string PngSha256;
  std::string Family;
  std::string Group;

  bool operator==(const VuldoReleaseMeasuredPicture&) const = default;
};

struct VuldoReleaseMeasurements {
  // In the expansion's order: file by file, use by use, frame by frame.
  std::vector<VuldoReleaseMeasuredPicture> Pictures;
  // One line for each found file that did not decode.
  std::vector<std::string> Skipped;
  // Position in `Pictures` by key.
  std::map<std::string, std::size_t, std::less<>> ByKey;

  // The picture of `key`, or null.
  const VuldoReleaseMeasuredPicture* Find(std::string_view key) const {
    const auto found = ByKey.find(key);
    return found == ByKey.end() ? nullptr : &Pictures[found->second];
  }
};

// The normalization rule of a picture: "RGBA8_PIXELS_" + width + "x" + height.
std::string PictureNormalizationRule(std::int32_t width, std::int32_t height);

// The frames of one file, decoded once. Null for a found file that does not decode (then `skipped`, when
// given, says so), or whose first frame is not of the size its row asks for (that file is simply not one
// of the row's, and `skipped` stays empty). Invalid data:
// "RELEASE_PICTURE_UNDECODABLE:<member>:<reason>" for a named file that does not decode,
// "RELEASE_PICTURE_FRAMES_MISSING:<member>:<wanted>:<has>" for too few frames,
// "RELEASE_FILM_FRAME_COUNT_MISMATCH:<member>:<required>:<has>" for a signed film of another length,
// "RELEASE_FILM_DECODERS_DISAGREE:<member>:<frame>" where the direct film decoder gives other pixels,
// "RELEASE_RECIPE_FRAME_KEY_MISMATCH:<key>" for a key from which the decoder would read another frame, and
// "RELEASE_RECIPE_TRANSPARENCY_MISMATCH:<key>" for one whose words forbid the use's transparency; the
// composition's own errors for a frame that does not fit its canvas.
std::optional<std::vector<VuldoReleaseMeasuredPicture>> MeasurePictureFile(
    const IVuldoSourceSession& session, const VuldoReleasePictureFile& file,
    VuldoColPaletteCacheV01& palettes, std::string* skipped = nullptr);

// Every picture of the expansion, one task a file on `workers` (on this thread without), in the expansion's
// order whatever the order the tasks finish in. `progress` hears the files done and their total. A found file
// that does not decode is listed in `Skipped` as "<member>: does not decode"; one of another size than its
// row's canvas is left out silently, as it is no picture of that row (its own reader opens it by name).
// Invalid data "RELEASE_PICTURE_KEY_REPEATED:<key>" when two frames have one key, ignoring case.
VuldoReleaseMeasurements MeasurePictures(
    const IVuldoSourceSession& session, const VuldoReleaseRecipeExpansion& expansion, WorkerPool* workers,
    const CancellationToken& cancellation,
    const std::function<void(std::int64_t, std::int64_t)>& progress = {});

// The main index's asset of one measured picture.
VuldoReleaseAsset PictureAsset(const VuldoReleaseMeasuredPicture& picture);

// The main index's assets of the measured pictures, and their groups in frame order: the visual route kind,
// the visual provider as decoder, the normalized hash and the picture's size rule.
void AddPictureAssets(const VuldoReleaseMeasurements& measurements, std::vector<VuldoReleaseAsset>& assets,
                      std::vector<VuldoReleaseGroup>& groups);

}  // namespace vuldo
