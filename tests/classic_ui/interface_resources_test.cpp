/*
 * Checks the store that hands classic pictures to the screens by family name and frame number. In
 * eager mode Load takes in the whole set; in lazy mode it asks the source for nothing, and frames
 * are made on first use or prepared on a worker. Several tests compare pointers or count requests
 * to show that a picture is made once and then shared. The rest cover heads and mod portraits, map
 * icons, the race map and small pure helpers for time, coordinates and lines.
 */
#include "classic_ui/interface_resources.h"

#include <gtest/gtest.h>

#include "base/workers/worker_pool.h"
#include "classic_fixture.h"
#include "classic_ui/memory_picture_source.h"
#include "support/error_matchers.h"
#include "support/log_capture.h"

namespace vuldo {
namespace {

using testing::SolidPicture;
using Resources = VuldoClassicUiResourcesV01;

constexpr VuldoColor32 kRed{200, 0, 0, 255};
constexpr VuldoColor32 kBlue{0, 0, 200, 255};

// EQUIP's frames are added in reverse and in different colours, so tests can tell sorted frames
// from insertion order. The spell maker screen is only a fixed picture and not part of the set.
std::shared_ptr<VuldoMemoryPictureSourceV01> Source(bool lazy) {
  auto source = std::make_shared<VuldoMemoryPictureSourceV01>();
  source->SetLazyDirectContent(lazy);
  source->SetSourceSessionIdentity(std::string(64, 'a'));
  source->AddPicture(SolidPicture("EQUIP__texture-1", 4, 4, kBlue));
  source->AddPicture(SolidPicture("EQUIP__texture-0", 4, 4, kRed));
  source->AddPicture(SolidPicture("MENU__texture-0", 320, 200, kRed));
  source->AddPicture(SolidPicture("FACES03__texture-0", 40, 29, kRed));
  source->AddPicture(SolidPicture("TOWN__texture-0", 8, 8, kRed));
  source->AddFixedPicture("SPELLMAKER", SolidPicture("spellmaker", 320, 200, kBlue));
  return source;
}

class Hooks final : public IVuldoClassicModHooksV01 {
 public:
  bool HasActiveMods() const override { return true; }
  // Counts questions for any key but answers only one. The bytes are returned as they are, so a
  // test can supply a portrait that doesn't decode.
  std::optional<std::vector<std::uint8_t>> TextureOverride(std::string_view key) override {
    ++asked;
    if (key == "HUD_PORTRAIT") return portrait;
    return std::nullopt;
  }
  std::string UiString(std::string_view, std::string_view fallback) override { return std::string(fallback); }
  std::optional<std::string> HudComposing(std::string_view, std::int32_t, std::int32_t, std::string_view,
                                          std::optional<std::string> text) override {
    return text;
  }
  std::vector<std::uint8_t> portrait;
  int asked = 0;
};

TEST(InterfaceResources, GroupsTheEagerSetIntoFamiliesInNameOrder) {
  Resources resources(Source(false));
  resources.Load();
  EXPECT_FALSE(resources.LazyDirectContent());
  EXPECT_EQ(resources.TextureCount(), 5);
  EXPECT_FALSE(resources.Ready());
  const auto frames = resources.Frames("equip");
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0]->Pixels[0], kRed);
  EXPECT_EQ(resources.Frame("EQUIP", 1), frames[1]);
  // In eager mode an unknown family is simply empty, or null from First; the lazy test below
  // expects an exception for the same name.
  EXPECT_TRUE(resources.Frames("NOTHING").empty());
  EXPECT_EQ(resources.First("NOTHING"), nullptr);
  // An index outside a family that exists is an argument error, while a required frame of an
  // absent family is an invalid operation that names both.
  EXPECT_VULDO_ERROR(resources.Frame("EQUIP", 2), ErrorKind::ArgumentOutOfRange, "ARGUMENT_OUT_OF_RANGE");
  EXPECT_VULDO_ERROR(resources.Frame("EQUIP", -1), ErrorKind::ArgumentOutOfRange, "ARGUMENT_OUT_OF_RANGE");
  EXPECT_VULDO_ERROR(resources.Frame("PARCH", 1), ErrorKind::InvalidOperation,
                     "Required source frame is unavailable: PARCH:1");
  // A spell screen that the set lacks comes from the fixed pictures in either mode.
  EXPECT_EQ(resources.First("SPELLMKR")->Pixels[0], kBlue);
  // The fixed picture is now kept with the others, which raises the count from 5 to 6.
  EXPECT_EQ(resources.TextureCount(), 6);
}

TEST(InterfaceResources, LoadsNothingUpFrontInLazyModeAndMakesFramesOnFirstUse) {
  const auto source = Source(true);
  Resources resources(source);
  resources.Load();
  // Load must not touch the source in this mode, yet the store already counts as ready.
  EXPECT_EQ(source->Requests(), 0);
  EXPECT_TRUE(resources.Ready());
  EXPECT_TRUE(resources.WorldMapReady());
  EXPECT_EQ(resources.TextureCount(), 0);
  const VuldoClassicPicture menu = resources.First("MENU");
  EXPECT_EQ(menu->Width, 320);
  EXPECT_EQ(resources.First("menu"), menu);
  EXPECT_EQ(resources.TextureCount(), 1);
  // Counting a family's frames doesn't make them, so the texture count stays at 1.
  EXPECT_EQ(resources.FrameCount("EQUIP"), 2);
  EXPECT_EQ(resources.TextureCount(), 1);
  EXPECT_VULDO_ERROR(resources.First("NOTHING"), ErrorKind::FileNotFound,
                     "HYDRATED_CLASSIC_UI_SOURCE_MISSING:NOTHING");
}

TEST(InterfaceResources, PreparesMissingFramesOnceOnTheWorker) {
  const auto source = Source(true);
  // Declared before the resources that hold a pointer to it, so it outlives them.
  WorkerPool pool(1);
  Resources resources(source, nullptr, &pool);
  resources.Load();
  // Both keys mean the same frame, because the family's case doesn't matter.
  const std::vector<Resources::FrameKey> request{{"equip", 1}, {"EQUIP", 1}};
  // False means not ready yet: the call hands the work to the pool and returns, and a later call
  // takes over the result.
  EXPECT_FALSE(resources.TryPrepareFrames(request));
  pool.WaitIdle();
  // Taken once the worker is idle, so any later increase would mean that Frame went back to the
  // source instead of using the prepared picture.
  const int requests = source->Requests();
  EXPECT_TRUE(resources.TryPrepareFrames(request));
  const VuldoClassicPicture frame = resources.Frame("Equip", 1);
  EXPECT_EQ(frame->Pixels[0], kBlue);
  EXPECT_EQ(frame->Name, "EQUIP__texture-menu-frame-1");
  EXPECT_EQ(source->Requests(), requests);
  EXPECT_TRUE(resources.TryPrepareFrames(request));

  // A session that changes while a preparation runs is reported once; the next call starts again.
  const std::vector<Resources::FrameKey> other{{"EQUIP", 0}};
  EXPECT_FALSE(resources.TryPrepareFrames(other));
  pool.WaitIdle();
  // The work was done under the old identity, so its result may not be used under the new one.
  source->SetSourceSessionIdentity(std::string(64, 'b'));
  EXPECT_VULDO_ERROR(resources.TryPrepareFrames(other), ErrorKind::InvalidOperation,
                     "MENU_CONTENT_SOURCE_SESSION_CHANGED");
  EXPECT_FALSE(resources.TryPrepareFrames(other));
  pool.WaitIdle();
  EXPECT_TRUE(resources.TryPrepareFrames(other));
}

TEST(InterfaceResources, ShowsTheClassicHeadWhenAModPortraitDoesNotDecode) {
  auto hooks = std::make_shared<Hooks>();
  hooks->portrait = {1, 2, 3};
  Resources resources(Source(false), hooks);
  resources.Load();
  testing::LogCapture log;
  // Repeats the call as drawing would, frame after frame; the failed portrait must be logged once
  // and not tried again each time.
  for (int frame = 0; frame < 3; ++frame) {
    const VuldoClassicPicture head = resources.HudHeadFrame(false, 3, 4);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->Name, "FACES03__texture-0");
  }
  EXPECT_EQ(log.Messages(), std::vector<std::string>{"MENU_CONTENT_PNG_DECODE_FAILED:MOD_FACES03_4"});
  // Three calls led to two questions, so the failure is remembered.
  EXPECT_EQ(hooks->asked, 2);

  hooks->portrait = EncodePicturePng(*SolidPicture("mod", 2, 2, kBlue));
  // Loading again forgets the failed portrait; without it the new bytes would not be picked up.
  resources.Load();
  const VuldoClassicPicture head = resources.HudHeadFrame(false, 3, 4);
  EXPECT_EQ(head->Name, "MOD_FACES03_4__texture-menu-frame-4");
  EXPECT_EQ(resources.HudHeadFrame(false, 3, 4), head);
  // The kept picture belongs to one race, so race 2 gets its own although the hook returns the
  // same bytes.
  EXPECT_NE(resources.HudHeadFrame(false, 2, 4), head);
}

TEST(InterfaceResources, PlacesHeadsByClampedRaceAndPortrait) {
  // Race 9 counts as 7 and portrait −3 as 0, so out-of-range values still give a position. In the
  // same way portrait 12 below counts as 9.
  EXPECT_EQ(Resources::HeadOrigin(false, 9, -3), (VuldoClassicPointV01{239, 9}));
  EXPECT_EQ(Resources::HeadOrigin(true, 0, 1), (VuldoClassicPointV01{222, 10}));
  EXPECT_EQ(Resources::HeadOrigin(true, 7, 12), (VuldoClassicPointV01{230, 10}));
  Resources resources(Source(false));
  resources.Load();
  // Null even though the HUD finds a head for this race in the same set: the two don't read the
  // same family.
  EXPECT_EQ(resources.HeadFrame(false, 3, 5), nullptr);
  EXPECT_EQ(resources.WorldLocationIcon(1), nullptr);  // the set's TOWN is not 9 × 10
}

TEST(InterfaceResources, ClampsPortraitsAndPicksIconsBySize) {
  auto source = Source(false);
  // Each portrait's red value is its own index, so the checks can read which one was picked: 12
  // gives 9 and −2 gives 0.
  for (int k = 0; k < 10; ++k)
    source->AddPicture(SolidPicture("FACESF13__texture-" + std::to_string(k), 27, 31,
                                    {static_cast<std::uint8_t>(k), 0, 0, 255}));
  source->AddPicture(SolidPicture("DUNGEON__texture-0", 14, 8, kBlue));
  source->AddPicture(SolidPicture("MAPOUT__texture-0", 16, 11, kRed));
  source->AddPicture(SolidPicture("MAPOUT__texture-1", 16, 11, kBlue));
  Resources resources(source);
  resources.Load();
  EXPECT_EQ(resources.HeadFrame(true, 3, 12)->Pixels[0].R, 9);
  EXPECT_EQ(resources.HeadFrame(true, 3, -2)->Pixels[0].R, 0);
  EXPECT_EQ(resources.HeadFrameCount(true, 3), 10);
  EXPECT_EQ(resources.WorldLocationIcon(5)->Name, "DUNGEON__texture-0");
  // Both outlines have the same size, and the colour shows that the second one is taken.
  EXPECT_EQ(resources.WorldLocationOutline(3, false)->Pixels[0], kBlue);
  EXPECT_EQ(resources.WorldLocationOutline(3, true), nullptr);
  // The folder and extension are dropped to get the family, so this path finds MENU; an empty path
  // gives null.
  EXPECT_EQ(resources.WorldProvinceMap("Maps/MENU.IMG")->Width, 320);
  EXPECT_EQ(resources.WorldProvinceMap(""), nullptr);
}

TEST(InterfaceResources, FindsTheImageGroupOfAnElapsedTime) {
  const struct {
    float Elapsed;
    // Times before the start give group 0, and times past the end stay at the last group, 10 for
    // one sequence and 1 for the other. The early sequence changes between 12.73 and 13.3.
    std::int32_t Prison, Early;
  } cases[] = {{0.0f, 0, 0}, {12.73f, 1, 0}, {13.3f, 1, 1}, {200.0f, 10, 1}, {-1.0f, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(Resources::PrisonVisionGroupAt(c.Elapsed), c.Prison) << c.Elapsed;
    EXPECT_EQ(Resources::EarlyDungeonDeathGroupAt(c.Elapsed), c.Early) << c.Elapsed;
  }
}

TEST(InterfaceResources, HighlightsARaceProvinceFromTheRaceMap) {
  testing::ClassicSources sources;
  sources.MarkRegion(0, 44, 32);
  auto source = sources.Source();
  Resources resources(source);
  resources.Load();
  // The fraction is cut off before the map is read: 44.9 falls in the marked column 44, while 43.9
  // falls in column 43, which belongs to no race.
  EXPECT_EQ(resources.RaceAtLogicalPoint({44.9f, 32.2f}), 0);
  EXPECT_EQ(resources.RaceAtLogicalPoint({43.9f, 32.2f}), -1);
  const VuldoClassicPicture mask = resources.RaceHighlightMask(0);
  // The mask is faint white inside the province and has the default colour elsewhere; the pulse
  // comes separately from the tint.
  EXPECT_EQ(mask->At(44, 32), (VuldoColor32{255, 255, 255, 58}));
  EXPECT_EQ(mask->At(45, 32), (VuldoColor32{}));
  EXPECT_EQ(resources.RaceHighlightMask(8), nullptr);
  const auto pulse = Resources::RaceHighlightTint(0.2f);
  EXPECT_FLOAT_EQ(pulse[3], 1.0f);
  EXPECT_FLOAT_EQ(pulse[1], 0.9f);
  EXPECT_FLOAT_EQ(Resources::RaceHighlightTint(0.0f)[3], 0.74f);
}

TEST(InterfaceResources, MapsScreenPointsHalfOpenOverTheViewport) {
  const VuldoClassicViewportV01 viewport(1920, 1080);
  VuldoLogicalPointV01 logical;
  // The picture is 1440 pixels wide and centred, from 240 up to but not including 1680. The first
  // column is inside, while x 1680 and y 1080 are already outside.
  EXPECT_TRUE(Resources::TryScreenToLogical(viewport, 240, 0, logical));
  EXPECT_EQ(logical, (VuldoLogicalPointV01{0, 0}));
  EXPECT_FALSE(Resources::TryScreenToLogical(viewport, 1680, 10, logical));
  EXPECT_FALSE(Resources::TryScreenToLogical(viewport, 300, 1080, logical));
  EXPECT_EQ(Resources::FaceRect(viewport),
            (VuldoViewportRectangleV01{240 + 218 * 4.5f, 4 * 5.4f, 72 * 4.5f, 52 * 5.4f}));
}

TEST(InterfaceResources, DrawsClassicLinesAndTestsPolygonsEvenOdd) {
  std::vector<VuldoColor32> pixels(16);
  // The ends are snapped to whole pixels first. The line then sets one pixel per column: (0, 0),
  // (1, 1), (2, 1) and (3, 2), with rows stored from index 0 onwards.
  Resources::DrawLine(pixels, 4, 4, {0.5f, 0.0f}, {3.0f, 2.4f});  // (0, 0) to (3, 2)
  const VuldoColor32 on{255, 255, 255, 210};
  EXPECT_EQ(pixels[0], on);
  EXPECT_EQ(pixels[1 * 4 + 1], on);
  EXPECT_EQ(pixels[1 * 4 + 2], on);
  EXPECT_EQ(pixels[2 * 4 + 3], on);
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), on), 4);
  // The first corner is not repeated at the end. A ray from (5, 5) crosses one edge, an odd
  // number, so the point is inside; from (11, 5) it crosses none or two.
  const std::vector<VuldoLogicalPointV01> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  EXPECT_TRUE(Resources::PointInPolygon({5, 5}, square));
  EXPECT_FALSE(Resources::PointInPolygon({11, 5}, square));
}

}  // namespace
}  // namespace vuldo
