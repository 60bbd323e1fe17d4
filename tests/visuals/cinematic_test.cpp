/*
 * Builds three tiny films whose pixels follow from a formula, installs them in a visual copy and
 * compares what the cinematic decoder returns with the same formula. FilmExtras ties the parts
 * together: routes with a hash per frame, loose film files, and a profile and manifest that carry
 * the films' digests. The DirectCinematics tests need a live VisualCopy before they acquire a
 * provider, and they check that leases are given back. The CinematicLease tests use no film: they
 * build a lease from three callables (identity, decode, release) and drive its states directly.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <thread>

#include "base/hash/sha256.h"
#include "base/json/serialize.h"
#include "base/json/value.h"
#include "base/text/case.h"
#include "encoders/flic_writer.h"
#include "support/error_matchers.h"
#include "visual_copy.h"
#include "visuals/active_provider.h"
#include "visuals/cinematic/cinematic_lease.h"
#include "visuals/cinematic/cinematic_source.h"
#include "visuals/frame_composition.h"
#include "visuals/provider.h"

namespace vuldo {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Lease = VuldoDirectCinematicProviderLeaseV07;

// Eight pixels make 8 index bytes or 32 RGBA bytes per frame. FilmExtras repeats the size in the
// text RGBA8_PIXELS_4x2, which has to change along with these two.
constexpr std::int32_t kWidth = 4;
constexpr std::int32_t kHeight = 2;

// Gives eight consecutive palette indices starting at family * 50 + frame * 3. Frame 10 of family
// 0 is 30 to 37. The starts leave remainders 0, 2 and 1 modulo 3 for the three families, so no two
// frames of the films below have the same indices. The highest index is 235, in family 0 at frame
// 76; a longer film could pass 255 and wrap in the cast.
Bytes FrameIndices(int family, int frame) {
  Bytes indices(kWidth * kHeight);
  for (std::size_t i = 0; i < indices.size(); ++i)
    indices[i] = static_cast<std::uint8_t>(family * 50 + frame * 3 + i);
  return indices;
}

// The same colours as the copy's palette file, so that the film's own palette draws them.
Bytes FrameRgba(int family, int frame) {
  const Bytes palette = testing::VisualCopy::Expanded();
  Bytes rgba;
  for (const std::uint8_t index : FrameIndices(family, frame)) {
    // Three palette bytes per index: index 30 reads bytes 90 to 92. Alpha is fixed at 255.
    rgba.insert(rgba.end(), {palette[index * 3], palette[index * 3 + 1], palette[index * 3 + 2], 255});
  }
  return rgba;
}

// Writes each frame as a full byte-run picture and gives the palette to the first one alone, so
// later frames rely on the decoder to keep it. At least one frame is required, because front() is
// used after the loop.
Bytes Film(int family, int frames) {
  FlicFilmToWrite film{kWidth, kHeight, 0xAF12, false, false, {}};
  for (int i = 0; i < frames; ++i) {
    film.Frames.push_back(
        {FrameIndices(family, i), std::nullopt, FlicPixelChunk::ByteRun, FlicPaletteChunk::Color256, false});
  }
  film.Frames.front().Palette = testing::VisualCopy::Expanded();
  return WriteFlic(film);
}

// Signed is the source member named in the routes, and LooseName is the file placed in the copy.
// They differ in letter case, and for SCROLL the signed member is a record inside GLOBAL.QDA while
// the film is a loose file.
struct FilmSpec {
  const char* Family;
  const char* Group;
  const char* Signed;
  const char* LooseName;
  int Frames;
};
// The position in this array is the family number of FrameIndices, and the profile callback in
// FilmExtras also relies on the order INTRO, SCROLL, VISION.
constexpr FilmSpec kFilms[] = {
    {"INTRO", "UI_SOURCE/INTRO", "INTRO.FLC", "intro.flc", 77},
    {"SCROLL", "UI_SOURCE/SCROLL", "GLOBAL.QDA#SCROLL.CIF", "scroll.flc", 51},
    {"VISION", "UI_SOURCE/VISION", "VISION.FLC", "Vision.Flc", 21},
};

// Frames count from 0 in the code and from 1 in the key, so frame 10 of INTRO is
// INTRO_frame_11.png.
std::string FrameKey(const FilmSpec& film, int frame) {
  return fmt::format("GameStart/Cinematics/{}/{}_frame_{}.png", film.Family, film.Family, frame + 1);
}

testing::VisualCopyExtras FilmExtras() {
  testing::VisualCopyExtras extras;
  for (std::size_t f = 0; f < std::size(kFilms); ++f) {
    const FilmSpec& film = kFilms[f];
    testing::FixtureGroup group{.GroupId = film.Group};
    for (int i = 0; i < film.Frames; ++i) {
      const Bytes rgba = FrameRgba(static_cast<int>(f), i);
      extras.Routes.Assets.push_back({.Key = FrameKey(film, i),
                                      .SourceMembers = {film.Signed},
                                      .NormalizedHashes = {ComputeNormalizedRgbaHash(kWidth, kHeight, rgba)},
                                      .NormalizationRules = {"RGBA8_PIXELS_4x2"}});
      group.AssetKeys.push_back(FrameKey(film, i));
    }
    extras.Routes.Groups.push_back(group);
    extras.LooseFiles.emplace_back(film.LooseName, Film(static_cast<int>(f), film.Frames));
  }
  const auto films = extras.LooseFiles;
  // Captures the films by value, because the callback outlives this function. It sets the optional
  // digests and lengths that the Manifest callback dereferences unchecked, so Manifest needs a
  // profile that has been through here.
  extras.Profile = [films](ReleaseProfile& profile) {
    auto& c = profile.Cinematics;
    c.IntroFlcSha256 = Sha256HexLower(films[0].second);
    c.IntroFlcLength = static_cast<std::int64_t>(films[0].second.size());
    c.ScrollFlcSha256 = Sha256HexLower(films[1].second);
    c.ScrollFlcLength = static_cast<std::int64_t>(films[1].second.size());
    c.VisionFlcSha256 = Sha256HexLower(films[2].second);
    c.VisionFlcLength = static_cast<std::int64_t>(films[2].second.size());
    // Has the 64 characters of a SHA-256 in hex but is not computed from any record. The manifest
    // below copies it from the profile, so the two agree.
    c.ScrollCifSha256 = std::string(64, '5');
  };
  extras.Manifest = [](const ReleaseProfile& profile) {
    json::Value rows = json::Value::EmptyArray();
    const auto& c = profile.Cinematics;
    for (const auto& [member, sha, length] :
         {std::tuple{"VULDO/INTRO.FLC", *c.IntroFlcSha256, *c.IntroFlcLength},
          std::tuple{"VULDO/SCROLL.FLC", *c.ScrollFlcSha256, *c.ScrollFlcLength},
          std::tuple{"VULDO/VISION.FLC", *c.VisionFlcSha256, *c.VisionFlcLength}}) {
      json::Value row = json::Value::EmptyObject();
      row.Add("relative_path", member);
      row.Add("bytes", length);
      // The profile holds these digests in lower case and the manifest in upper case, so the films
      // can be accepted only if letter case does not matter between them.
      row.Add("sha256", ToUpper(sha));
      row.Add("decoder_id", "VULDO_CLASSIC_CINEMATIC_FLC_FAMILY");
      rows.Append(std::move(row));
    }
    json::Value record = json::Value::EmptyObject();
    record.Add("record_name", "SCROLL.CIF");
    record.Add("record_length", 3600);
    record.Add("sha256", *c.ScrollCifSha256);
    json::Value records = json::Value::EmptyArray();
    records.Append(std::move(record));
    json::Value qda = json::Value::EmptyObject();
    qda.Add("records", std::move(records));
    json::Value root = json::Value::EmptyObject();
    root.Add("schema_id", "QUORVANE_0_9_0_PUBLIC_SOURCE_VALIDATION_MANIFEST_V01");
    root.Add("selected_source_files", std::move(rows));
    root.Add("global_qda", std::move(qda));
    return json::Write(root, json::Canonical);
  };
  return extras;
}

TEST(DirectCinematics, DecodeEachFilmOnAWorkerWithEveryFrameProved) {
  testing::VisualCopy copy(FilmExtras());
  for (std::size_t f = 0; f < std::size(kFilms); ++f) {
    const FilmSpec& film = kFilms[f];
    SCOPED_TRACE(film.Family);
    auto lease = VuldoDirectCinematicSourceV07::AcquireDirectCinematicProviderV07();
    const auto product = lease->DecodeFamilyAsync(film.Family, {}).Get();
    ASSERT_EQ(product->PhysicalFrameCount(), film.Frames);
    ASSERT_EQ(product->PhysicalFrames.size(), static_cast<std::size_t>(film.Frames));
    Bytes frame(static_cast<std::size_t>(product->BytesPerFrame()));
    // The last frame has no palette of its own, so its colours are right only if the first frame's
    // palette was carried through the film.
    product->CopyPhysicalFrameRgba(film.Frames - 1, frame);
    EXPECT_EQ(frame, FrameRgba(static_cast<int>(f), film.Frames - 1));
    EXPECT_EQ(product->PhysicalFrames.back().AssetKey, FrameKey(film, film.Frames - 1));
    EXPECT_EQ(lease->Snapshot().OwnedWorkerTaskStarts, 1);
    EXPECT_EQ(lease->Snapshot().PeakConcurrentOwnedWorkerTasks, 1);
    lease->Dispose();
    EXPECT_EQ(lease->Snapshot().LifecycleState, "Released");
    EXPECT_EQ(lease->Snapshot().ReleaseAttempts, 1);
    // The product is disposed separately from the lease, and after that even its width is refused.
    product->Dispose();
    EXPECT_THROW(product->Width(), Error);
  }
  EXPECT_EQ(VuldoActiveVisualProviderV01::LeaseCount(), 0);
}

TEST(DirectCinematics, ShowTheVisibleWindowOfEachFamily) {
  testing::VisualCopy copy(FilmExtras());
  auto lease = VuldoDirectCinematicSourceV07::AcquireDirectCinematicProviderV07();
  const auto intro = lease->DecodeFamilyAsync(" intro ", {}).Get();
  EXPECT_EQ(intro->VisibleFrameCount, 76);
  // INTRO has 77 physical frames and 76 visible ones, so index 75 is the last. With the second
  // argument true the window runs backwards: 0 gives 76 - 1 - 0 = 75. Index 76 is refused although
  // a physical frame 76 exists.
  EXPECT_EQ(intro->ResolveVisiblePhysicalIndex(75, false), 75);
  EXPECT_EQ(intro->ResolveVisiblePhysicalIndex(0, true), 75);
  EXPECT_VULDO_ERROR(intro->ResolveVisiblePhysicalIndex(76, false), ErrorKind::ArgumentOutOfRange,
                     "ARGUMENT_OUT_OF_RANGE");
  lease->Dispose();
}

// Asks for one film frame by its asset key, as for a still picture, and expects the pixels the
// formula gives for frame 10, the indices 30 to 37.
TEST(DirectCinematics, GiveTheSameFramesAsTheIndexedPictureRoad) {
  testing::VisualCopy copy(FilmExtras());
  const std::string key = FrameKey(kFilms[0], 10);
  const auto products = VuldoRuntimeVisualContentProviderV01::RequireActiveVisualProducts({key});
  EXPECT_EQ(*products.front()->Rgba32, FrameRgba(0, 10));
}

TEST(DirectCinematics, ReleaseTheProviderAfterACancelledDecodeIsDisposed) {
  testing::VisualCopy copy(FilmExtras());
  CancellationSource cancel;
  std::atomic<bool> reached_half{false};
  auto lease = VuldoDirectCinematicSourceV07::AcquireDirectCinematicProviderV07();
  EXPECT_EQ(VuldoActiveVisualProviderV01::LeaseCount(), 1);
  const CancellationToken token = cancel.Token();
  // Cancel from the decode's own progress at frame 38 of 77, so that it stops half-way.
  auto provider = VuldoActiveVisualProviderV01::AcquireActiveProvider();
  const std::string manifest = VuldoDirectCinematicSourceV07::ResolveDirectCinematicSourceManifestPathV07(
      copy.Context().Roots().ResolveInstallRoot(),
      *copy.Context().Profile().Content.SourceValidationManifestSha256);
  // Balances the acquire above, so that the count can return to 0 at the end. The lease still
  // holds its own claim while *provider is used below.
  VuldoActiveVisualProviderV01::ReleaseActiveProvider();
  EXPECT_VULDO_ERROR(
      VuldoDirectCinematicSourceV07::DecodeDirectCinematicFamilyV07(*provider, "INTRO", manifest, token,
                                                                    [&](std::string_view step) {
                                                                      // The step text must match exactly. If it never
                                                                      // came, nothing would cancel and the decode would
                                                                      // finish; reached_half shows that the cancellation
                                                                      // was raised here.
                                                                      if (step == "VALIDATE_FRAME_BEGIN:38") {
                                                                        reached_half = true;
                                                                        cancel.Cancel();
                                                                      }
                                                                    }),
      ErrorKind::Cancelled, "OPERATION_CANCELLED");
  EXPECT_TRUE(reached_half);

  // The token is cancelled by now, so this covers a decode that starts out cancelled. Wait is used
  // since Get rethrows the task's failure, and the lease must still release its provider
  // afterwards.
  const auto task = lease->DecodeFamilyAsync("INTRO", token);
  task.Wait();
  EXPECT_TRUE(task.IsCancelled());
  lease->Dispose();
  EXPECT_EQ(lease->Snapshot().LifecycleState, "Released");
  EXPECT_EQ(VuldoActiveVisualProviderV01::LeaseCount(), 0);
  EXPECT_NO_THROW(VuldoActiveVisualProviderV01::Reset());
}

TEST(DirectCinematics, RefuseAFilmThatIsNotTheMeasuredOne) {
  testing::VisualCopy copy(FilmExtras());
  auto lease = VuldoDirectCinematicSourceV07::AcquireDirectCinematicProviderV07();
  lease->Dispose();
  // No lease is held from here on: the binding comes from the profile and the session from the
  // context.
  const auto binding =
      VuldoDirectCinematicSourceV07::RequireDirectCinematicBindingV07(copy.Context().Profile(), "VISION");
  const auto session = copy.Context().SourceRuntime().ValidatedSourceSession();
  const std::string path = VuldoDirectCinematicSourceV07::ResolveSelectedLooseSourcePathV07(
      *session, binding.SelectedSourceMember);
  // The copy spells the film "Vision.Flc".
  EXPECT_TRUE(path.ends_with("Vision.Flc"));
  // A wrong length and a wrong digest give different errors. The second call passes the right
  // length, so that it gets as far as the comparison made after reading.
  EXPECT_VULDO_ERROR(VuldoDirectCinematicSourceV07::OpenAndVerifyDirectCinematicSourceV07(
                         path, binding.SelectedSourceLength + 1, binding.SelectedSourceSha256, {}),
                     ErrorKind::InvalidData, "DIRECT_CINEMATIC_SELECTED_SOURCE_IDENTITY_INVALID");
  EXPECT_VULDO_ERROR(VuldoDirectCinematicSourceV07::OpenAndVerifyDirectCinematicSourceV07(
                         path, binding.SelectedSourceLength, std::string(64, '0'), {}),
                     ErrorKind::InvalidData, "DIRECT_CINEMATIC_SELECTED_SOURCE_POST_READ_MISMATCH");
  EXPECT_VULDO_ERROR(
      VuldoDirectCinematicSourceV07::RequireDirectCinematicBindingV07(copy.Context().Profile(), "Credits"),
      ErrorKind::InvalidData, "DIRECT_CINEMATIC_FAMILY_UNSUPPORTED:Credits");
}

// The decode callable spins until finish is set, which holds the first decode in flight while the
// second is refused through its own task. Dispose in that state just records the request, and the
// release callable has to wait for the decode to end.
TEST(CinematicLease, AdmitsOneDecodeAndReleasesOnceAfterItEndsAndIsDisposed) {
  std::atomic<int> releases{0};
  std::atomic<bool> finish{false};
  const auto lease = std::make_shared<Lease>([] { return std::string("A"); },
                                             [&](std::string_view, const CancellationToken&) {
                                               while (!finish) std::this_thread::yield();
                                               return Lease::Product();
                                             },
                                             [&] { ++releases; });
  const auto first = lease->DecodeFamilyAsync("INTRO", {});
  const auto second = lease->DecodeFamilyAsync("INTRO", {});
  EXPECT_VULDO_ERROR(second.Get(), ErrorKind::InvalidOperation,
                     "DIRECT_CINEMATIC_PROVIDER_LEASE_ALREADY_IN_FLIGHT");
  lease->Dispose();
  EXPECT_EQ(lease->Snapshot().LifecycleState, "DisposeRequested");
  EXPECT_EQ(releases, 0);
  // Must be reached on any path through the test: the worker would otherwise spin on and read a
  // local variable that no longer exists.
  finish = true;
  first.Wait();
  // The release runs as the decode's continuation ends.
  for (int i = 0; i < 1000 && releases == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(releases, 1);
  EXPECT_EQ(lease->Snapshot().LifecycleState, "Released");
  EXPECT_VULDO_ERROR(lease->DecodeFamilyAsync("INTRO", {}).Get(), ErrorKind::ObjectDisposed,
                     "VuldoDirectCinematicProviderLeaseV07");
}

// The decode callable changes the identity from 1 to 2 while it runs. The lease can notice this
// only by reading the identity again after the decode, and it then fails the task although a
// product was returned.
TEST(CinematicLease, FailsADecodeWhoseIdentityDrifted) {
  std::atomic<int> identity{1};
  const auto lease = std::make_shared<Lease>([&] { return std::to_string(identity.load()); },
                                             [&](std::string_view, const CancellationToken&) {
                                               identity = 2;
                                               return Lease::Product();
                                             },
                                             [] {});
  EXPECT_VULDO_ERROR(lease->DecodeFamilyAsync("INTRO", {}).Get(), ErrorKind::InvalidData,
                     "DIRECT_CINEMATIC_PROVIDER_AUTHORITY_DRIFT");
  // A blank identity is refused by the constructor itself, so no decode is started here.
  EXPECT_VULDO_ERROR(
      Lease([] { return std::string(" "); }, [](auto, const auto&) { return Lease::Product(); }, [] {}),
      ErrorKind::InvalidData, "DIRECT_CINEMATIC_PROVIDER_IDENTITY_EMPTY");
}

// The decode callable already runs on an owned worker when it asks for another. The refusal leaves
// the callable as an exception and becomes the failure of the outer decode.
TEST(CinematicLease, RefusesAnOwnedWorkerStartedFromInsideOne) {
  Lease* self = nullptr;
  const auto lease = std::make_shared<Lease>([] { return std::string("A"); },
                                             [&](std::string_view, const CancellationToken&) {
                                               self->LaunchOwnedWorkerV07<std::int32_t>([] { return 1; }, {});
                                               return Lease::Product();
                                             },
                                             [] {});
  // Set before the decode starts, because the worker reads it by reference. A raw pointer avoids a
  // cycle: a shared_ptr copied into the callable would have the lease own itself.
  self = lease.get();
  EXPECT_VULDO_ERROR(lease->DecodeFamilyAsync("INTRO", {}).Get(), ErrorKind::InvalidOperation,
                     "DIRECT_CINEMATIC_NESTED_OWNED_WORKER_LAUNCH_REJECTED");
  // The refused launch is counted as well.
  EXPECT_EQ(lease->Snapshot().NestedOwnedWorkerTaskStarts, 1);
  lease->Dispose();
}

}  // namespace
}  // namespace vuldo
