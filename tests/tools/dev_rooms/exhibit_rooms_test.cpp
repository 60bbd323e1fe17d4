/*
 * Builds the gallery and the diagnostics room from the sample data into a bare scene, then checks
 * the validation report, the paging and the filtering that come out of it. A test makes a
 * DevRoomRun from the fixture's options, passes it with the scene to a room builder, and
 * afterwards finds the report and the page controller by component lookup, so those lookups need a
 * built room. An error raised in a scene hook fails the running test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/time/clock.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/scene.h"
#include "support/log_capture.h"
#include "support/release/sample_copy.h"
#include "support/temp_dir.h"
#include "tools/dev_rooms/diagnostic_filtering.h"
#include "tools/dev_rooms/diagnostics_room.h"
#include "tools/dev_rooms/exhibit_components.h"
#include "tools/dev_rooms/exhibit_rooms.h"
#include "tools/dev_rooms/gallery_room.h"
#include "tools/dev_rooms/page_controller.h"
#include "tools/dev_rooms/room_text.h"

namespace vuldo::dev_room_catalog {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

class DevRoomExhibitRoomsTest : public ::testing::Test {
 protected:
  DevRoomExhibitRoomsTest() {
    options_.Data = testing::SampleFolder().string();
    options_.UserDir = user_.Path().string();
  }

  DevRoomPageController& Controller() {
    auto* controller = scene_.FindComponent<DevRoomPageController>();
    EXPECT_NE(controller, nullptr);
    return *controller;
  }
  const DevRoomValidationReport& Report() { return scene_.FindComponent<DevRoomGeneratedRoom>()->Report; }

  // Members are destroyed in reverse order, so this object and the clock outlive the scene that
  // was built with them.
  testing::TempDirectory user_;
  VuldoDevSceneOptions options_;
  ManualMonotonicClock clock_;
  engine::Scene scene_{
      engine::SceneSetup{.Clock = &clock_, .Screen = {1600, 900}, .Errors = [](const engine::HookError& e) {
                           ADD_FAILURE() << e.Where << ": " << e.Message;
                         }}};
};

TEST_F(DevRoomExhibitRoomsTest, TheGalleryShowsTheReadyPicturesPageByPageAndLoadsOnlyTheShownPage) {
  DevRoomRun run(options_);
  testing::LogCapture log;
  BuildGalleryRoom(scene_, run);
  EXPECT_EQ(Report().Result, "PASS");
  EXPECT_EQ(Report().ResolvedAssetObjects, Report().PrismReadyRecords);
  EXPECT_EQ(Report().PlaceholderObjects, 0);
  DevRoomPageController& controller = Controller();
  // The checks below read pages 0 and 1, so a shorter gallery has to stop the test here.
  ASSERT_GT(controller.PageCount(), 2);
  EXPECT_EQ(controller.PageRoots()[0]->Name(), "GALLERY_PAGE__FAM-ENV-WALL__001_OF_001");

  // Only the first page's pictures have their previews.
  const auto loaded = [](const engine::Handle<engine::Node>& page) {
    int count = 0;
    for (const DevRoomStableIdentity* record : RecordsUnder(page)) {
      const auto* presentation = record->GetNode().GetComponent<DevRoomExhibitPresentation>();
      // The shared white texture marks an exhibit whose preview is not loaded; a different texture
      // counts as loaded.
      if (presentation->PreviewRenderer->GetMaterial()->GetTexture("_MainTex") != engine::Texture::White())
        ++count;
    }
    return count;
  };
  EXPECT_EQ(loaded(controller.PageRoots()[0]),
            static_cast<int>(RecordsUnder(controller.PageRoots()[0]).size()));
  // Page 1 stands at zero here and is full after NextPage, so the loading is tied to showing the
  // page and not to building the room.
  EXPECT_EQ(loaded(controller.PageRoots()[1]), 0);

  controller.NextPage();
  EXPECT_EQ(loaded(controller.PageRoots()[1]),
            static_cast<int>(RecordsUnder(controller.PageRoots()[1]).size()));
  EXPECT_FALSE(controller.PageRoots()[0]->ActiveSelf());
  // The floors lie on the floor.
  for (const DevRoomStableIdentity* record : RecordsUnder(controller.PageRoots()[1]))
    EXPECT_EQ(record->Page, "FAM-ENV-FLOOR");
  EXPECT_THAT(log.Messages(), Contains(HasSubstr("DEV_ROOM_PAGE_CHANGE {\"schema_version\"")));
}

TEST_F(DevRoomExhibitRoomsTest, TheDiagnosticRoomFiltersItsPlaceholdersAndAllGivesBackTheFirstLayout) {
  DevRoomRun run(options_);
  BuildDiagnosticsRoom(scene_, run);
  EXPECT_EQ(Report().Result, "PASS");
  EXPECT_EQ(Report().PlaceholderObjects, Report().PlaceholderRecords);
  EXPECT_EQ(Report().MaximumActiveExhibitsInAnyPage, 4);
  DevRoomPageController& controller = Controller();
  // The interaction records come first.
  for (const DevRoomStableIdentity* record : RecordsUnder(controller.PageRoots()[0]))
    EXPECT_EQ(record->FamilyId, "FAM-DATA-INTERACTION");

  // Parent name and position together tell whether an exhibit is back on its own page and in its
  // own slot. The defaulted comparison lets EXPECT_EQ compare two whole layouts.
  struct Pose {
    std::string Parent;
    engine::Vec3 Position;
    bool operator==(const Pose&) const = default;
  };
  const auto layout = [&] {
    std::vector<Pose> poses;
    std::vector<DevRoomStableIdentity*> records;
    // Exhibits on hidden pages are inactive, so they must be asked for, or the layout would miss
    // the pages not shown.
    scene_.FindComponents(records, engine::Inactive::Include);
    for (const DevRoomStableIdentity* r : records)
      poses.push_back({r->GetNode().Parent()->Name(), r->GetNode().LocalPosition()});
    return poses;
  };
  const std::vector<Pose> first = layout();

  controller.ApplyFilter("AUDIO_VALIDATION_REQUIRED");
  ASSERT_GT(controller.FilteredRecordCount(), 0);
  for (int page = 0; page < controller.PageCount(); ++page) {
    controller.SetPage(page);
    for (const DevRoomStableIdentity* record : RecordsUnder(controller.PageRoots()[page]))
      EXPECT_EQ(record->ParentGroupId, "FAM-AUDIO") << record->AssetId;
  }
  controller.FirstPage();
  controller.ToggleSelectedRecordDetail();
  ASSERT_TRUE(controller.DetailVisible());
  std::vector<DevRoomInterfaceText*> texts;
  scene_.FindComponents(texts);
  bool named = false;
  // Asset and exhibit ids differ in their prefix. For a selected EXHIBIT-X, cutting the 8
  // characters of "EXHIBIT-" leaves X, and some text has to start with ASSET-X.
  for (const DevRoomInterfaceText* text : texts)
    named = named || text->Text.starts_with("STABLE ASSET ID: ASSET-" + controller.SelectedRecordId().substr(
                                                                            std::string("EXHIBIT-").size()));
  EXPECT_TRUE(named) << controller.SelectedRecordId();

  controller.ApplyFilter("ALL");
  // The lists compare element by element, so the exhibits must also come back from the search in
  // their first order.
  EXPECT_EQ(layout(), first);
  EXPECT_FALSE(controller.DetailVisible());
}

}  // namespace
}  // namespace vuldo::dev_room_catalog
