/*
 * Checks paging, and the diagnostic filtering that sits on top of it, on small hand-made pages
 * whose expected ids, slots and texts can be worked out from the fixtures. The paging fixture puts
 * exhibits under page nodes, and a page controller gets those nodes as its roots. The filter
 * fixture adds reasons, a state text and a detail panel, and runs the filter either as part of the
 * page controller or as a separate component that listens to one. Applying a filter gives the
 * controller new roots with the matching exhibits; ALL brings back the first ones. A hook error
 * fails the running test.
 */
#include "tools/dev_rooms/page_controller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/time/clock.h"
#include "engine/scene/scene.h"
#include "support/error_matchers.h"
#include "support/log_capture.h"
#include "tools/dev_rooms/diagnostic_filtering.h"
#include "tools/dev_rooms/exhibit_components.h"
#include "tools/dev_rooms/room_text.h"

namespace vuldo::dev_room_catalog {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class DevRoomPagingTest : public ::testing::Test {
 protected:
  // An exhibit with its identity and presentation; `reasons` are the primary, then the secondary ones.
  engine::Node& Exhibit(engine::Node& parent, const std::string& id, std::vector<std::string> reasons = {}) {
    // The id is also the node's name and the sort key, so a test can find an exhibit by its id,
    // and the sort order is that of the ids.
    engine::Node& node = scene_.CreateNode(id, &parent);
    auto& identity = node.AddComponent<DevRoomStableIdentity>();
    identity.ExhibitId = id;
    identity.AssetId = "ASSET-" + id;
    identity.SortKey = id;
    auto& presentation = node.AddComponent<DevRoomExhibitPresentation>();
    // front() and begin() + 1 need at least one reason; without any, both fields keep their
    // defaults. Two reasons give one primary and one secondary, a single one leaves the secondary
    // list empty.
    if (!reasons.empty()) {
      presentation.PrimaryDiagnosticReason = reasons.front();
      presentation.SecondaryDiagnosticReasons.assign(reasons.begin() + 1, reasons.end());
    }
    return node;
  }

  // Pages of the given exhibit ids under one root; the exhibits of page p stand at x = slot, z = p.
  std::vector<engine::Handle<engine::Node>> Pages(engine::Node& root,
                                                  const std::vector<std::vector<std::string>>& pages) {
    std::vector<engine::Handle<engine::Node>> roots;
    for (std::size_t p = 0; p < pages.size(); ++p) {
      engine::Node& page = scene_.CreateNode("PAGE_" + std::to_string(p), &root);
      for (std::size_t slot = 0; slot < pages[p].size(); ++slot) {
        engine::Node& exhibit = Exhibit(page, pages[p][slot]);
        exhibit.SetLocalPosition({static_cast<float>(slot), 0.0f, static_cast<float>(p)});
      }
      roots.emplace_back(page);
    }
    return roots;
  }

  // The controller starts without page roots. A test gives them through Configure or by setting
  // pageRoots itself.
  DevRoomPageController& Controller() {
    return scene_.CreateNode("Controller").AddComponent<DevRoomPageController>();
  }

  ManualMonotonicClock clock_;
  engine::Scene scene_{engine::SceneSetup{.Clock = &clock_, .Errors = [](const engine::HookError& e) {
                                            ADD_FAILURE() << e.Where << ": " << e.Message;
                                          }}};
};

TEST_F(DevRoomPagingTest, PagesTurnWithinTheirBoundsAndEachChangeIsTracedAndLogged) {
  engine::Node& room = scene_.CreateNode("Room");
  DevRoomPageController& controller = Controller();
  std::vector<std::pair<std::int32_t, std::int32_t>> changes;
  std::vector<DevRoomPaginationState> states;
  controller.PageChanged.Subscribe(
      [&](std::int32_t page, std::int32_t count) { changes.emplace_back(page, count); });
  controller.PageStateChanged.Subscribe([&](const DevRoomPaginationState& s) { states.push_back(s); });
  testing::LogCapture log;

  // Without roots the trace stands at page 0, and the page does not change.
  controller.NextPage();
  ASSERT_TRUE(controller.LastPageChangeTrace.has_value());
  EXPECT_EQ(controller.LastPageChangeTrace->PageAfter, 0);
  EXPECT_THAT(controller.LastPageChangeTrace->VisibleIdsAfter, IsEmpty());
  EXPECT_THAT(changes, IsEmpty());
  // The state is raised even when there is no page to turn, while PageChanged stays silent. The
  // index -1 tells the listener that nothing is visible.
  EXPECT_EQ(states.size(), 1u);
  EXPECT_EQ(states.back().FirstVisibleRecordIndex, -1);

  // The page size is held between 1 and 256: 1000 becomes 256 here, and 0 becomes 1 in the last
  // Configure below. It does not regroup the exhibits, which stay on the pages they were given on.
  controller.Configure(Pages(room, {{"A", "B"}, {"C"}, {"D", "", "E"}}), 1000, "GALLERY");
  EXPECT_EQ(controller.PresentationPageSize(), 256);
  EXPECT_EQ(controller.SelectedRecordId(), "A");
  controller.NextPage();
  EXPECT_EQ(controller.CurrentPageIndex(), 1);
  EXPECT_FALSE(controller.PageRoots()[0]->ActiveSelf());
  EXPECT_TRUE(controller.PageRoots()[1]->ActiveSelf());
  // A page turn moves the selection to the first exhibit of the new page, so it does not stay on
  // one that is hidden.
  EXPECT_EQ(controller.SelectedRecordId(), "C");
  EXPECT_EQ(controller.LastPageChangeTrace->Action, "NEXT_PAGE");
  EXPECT_TRUE(controller.LastPageChangeTrace->WorldInteractionSuppressed);
  EXPECT_THAT(controller.LastPageChangeTrace->VisibleIdsBefore, ElementsAre("A", "B"));

  // The blank id counts as a record but is not visible.
  controller.LastPage();
  const DevRoomPaginationState last = controller.BuildState();
  // The pages hold 2 + 1 + 3 = 6 records. The last page starts at index 2 + 1 = 3, and its two
  // visible ids end at 3 + 2 - 1 = 4, so the range goes by the visible ids and not by the three
  // records on the page.
  EXPECT_EQ(last.TotalRecordCount, 6);
  EXPECT_EQ(last.FirstVisibleRecordIndex, 3);
  EXPECT_EQ(last.LastVisibleRecordIndex, 4);
  EXPECT_THAT(last.VisibleStableExhibitIds, ElementsAre("D", "E"));
  EXPECT_FALSE(controller.CanGoNext());
  changes.clear();
  controller.NextPage();
  // At the last page the index is held at 2, yet the change is still raised and traced. A listener
  // must not take PageChanged as proof that the page moved.
  EXPECT_THAT(changes, ElementsAre(std::pair{2, 3}));
  EXPECT_EQ(controller.LastPageChangeTrace->PageBefore, controller.LastPageChangeTrace->PageAfter);

  // Selecting an exhibit of another page changes nothing; one of this page does, without a trace.
  const auto traces = log.Messages().size();
  EXPECT_FALSE(controller.SelectRecord("A"));
  EXPECT_TRUE(controller.SelectRecord("E"));
  EXPECT_EQ(controller.SelectedRecordId(), "E");
  EXPECT_EQ(log.Messages().size(), traces);

  // Having no roots is a valid setup: it clears the selection instead of leaving E behind.
  controller.Configure({}, 0, "EMPTY");
  EXPECT_EQ(controller.PresentationPageSize(), 1);
  EXPECT_EQ(controller.SelectedRecordId(), "");

  const std::vector<std::string> lines = log.Messages();
  // The six lines are the NextPage without roots, the first Configure, NextPage, LastPage, the
  // NextPage held at the end, and the second Configure. The first real page turn is therefore at
  // index 2. The two SelectRecord calls add none.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(
      lines[2],
      "DEV_ROOM_PAGE_CHANGE {\"schema_version\":\"vuldo.dev_room.page_change_trace.v01\",\"action\":"
      "\"NEXT_PAGE\",\"room\":\"GALLERY\",\"page_before\":0,\"page_after\":1,\"visible_ids_before\":[\"A\","
      "\"B\"],\"visible_ids_after\":[\"C\"],\"world_interaction_suppressed\":true,\"result\":\"PASS\"}");
}

TEST_F(DevRoomPagingTest, AStoredIndexPastTheRootsIsReadClampedByTheState) {
  engine::Node& room = scene_.CreateNode("Room");
  DevRoomPageController& controller = Controller();
  // Setting the fields directly goes round Configure, so the index 5 stays stored although there
  // are two pages.
  controller.pageRoots = Pages(room, {{"A", "B"}, {"C"}});
  controller.currentPageIndex = 5;
  // The getter takes the stored index as it is and adds up the pages before it: 2 + 1 = 3, one
  // past the last record. BuildState first brings 5 down to page 1 and so gets 2, the index of C.
  EXPECT_EQ(controller.FirstVisibleRecordIndex(), 3);
  const DevRoomPaginationState state = controller.BuildState();
  EXPECT_EQ(state.CurrentPageIndex, 1);
  EXPECT_EQ(state.FirstVisibleRecordIndex, 2);
  EXPECT_THAT(state.VisibleStableExhibitIds, ElementsAre("C"));
}

TEST_F(DevRoomPagingTest, AListenerMayLeaveWhileTheStateIsRaised) {
  DevRoomPageController& controller = Controller();
  int first = 0;
  int second = 0;
  // Filled after the first listener is subscribed. That listener captures it by reference, so it
  // sees the real id by the time the event is raised.
  DevRoomListenerId second_id = 0;
  controller.PageStateChanged.Subscribe([&](const DevRoomPaginationState&) {
    ++first;
    controller.PageStateChanged.Unsubscribe(second_id);
  });
  second_id = controller.PageStateChanged.Subscribe([&](const DevRoomPaginationState&) { ++second; });
  controller.ResetPage();
  controller.ResetPage();
  EXPECT_EQ(first, 2);
  // The first listener runs first and removes the second before its turn, so the raise in progress
  // must skip it and not work through an old copy of the list.
  EXPECT_EQ(second, 0);
  // An id that was not handed out is ignored. So is one already removed, which the first listener
  // passes again in the second raise.
  controller.PageStateChanged.Unsubscribe(12345);
}

class DevRoomDiagnosticFilterTest : public DevRoomPagingTest {
 protected:
  // Three pages of four; the audio exhibits are A2, B1, C3 and C4, the decoder ones A1 and B1.
  void SetUp() override {
    room_ = &scene_.CreateNode("Room");
    all_pages_ = &scene_.CreateNode("ALL_PAGES", room_);
    // Four audio exhibits fill exactly one page, the seven private ones (A3, A4, B2 to B4, C1, C2)
    // need two, and the two decoder ones leave a page half full. B1 has two reasons and so falls
    // under two filters.
    const std::vector<std::vector<std::pair<std::string, std::vector<std::string>>>> pages = {
        {{"A1", {"DECODER_REQUIRED"}},
         {"A2", {"AUDIO_VALIDATION_REQUIRED"}},
         {"A3", {"PRIVATE_SOURCE_ONLY"}},
         {"A4", {"PRIVATE_SOURCE_ONLY"}}},
        {{"B1", {"AUDIO_VALIDATION_REQUIRED", "DECODER_REQUIRED"}},
         {"B2", {"PRIVATE_SOURCE_ONLY"}},
         {"B3", {"PRIVATE_SOURCE_ONLY"}},
         {"B4", {"PRIVATE_SOURCE_ONLY"}}},
        {{"C1", {"PRIVATE_SOURCE_ONLY"}},
         {"C2", {"PRIVATE_SOURCE_ONLY"}},
         {"C3", {"AUDIO_VALIDATION_REQUIRED"}},
         {"C4", {"AUDIO_VALIDATION_REQUIRED"}}},
    };
    for (std::size_t p = 0; p < pages.size(); ++p) {
      engine::Node& page = scene_.CreateNode("PAGE_" + std::to_string(p), all_pages_);
      for (std::size_t slot = 0; slot < pages[p].size(); ++slot) {
        engine::Node& exhibit = Exhibit(page, pages[p][slot].first, pages[p][slot].second);
        // Position and scale differ from page to page, so an exhibit that changes page but keeps
        // its old pose is noticed.
        exhibit.SetLocalPosition({static_cast<float>(slot) * 3.0f, 1.0f, 0.5f * static_cast<float>(p)});
        exhibit.SetLocalScale({1.0f + static_cast<float>(p), 1.0f, 1.0f});
      }
      roots_.emplace_back(page);
    }
    // The text and the panel stand beside ALL_PAGES and not under it, so they stay visible when a
    // filter hides that node.
    state_text_ = &scene_.CreateNode("STATE", room_).AddComponent<DevRoomInterfaceText>();
    panel_ = &scene_.CreateNode("DETAIL_PANEL", room_);
    detail_ = &scene_.CreateNode("DETAIL_TEXT", panel_).AddComponent<DevRoomInterfaceText>();
  }

  // The diagnostic room's controller, with its own filtering started at creation.
  DevRoomPageController& BuiltIn() {
    engine::Node& node = scene_.CreateNode("Controller");
    // The filtering takes up its references when the node becomes active, so the roots, the text
    // and the panel have to be set before then.
    node.SetActive(false);
    auto& controller = node.AddComponent<DevRoomPageController>();
    controller.pageRoots = roots_;
    DevRoomDiagnosticFiltering& filtering = controller.Diagnostics();
    filtering.allPagesRoot = engine::Handle<engine::Node>(*all_pages_);
    filtering.filterStateText = engine::Handle<DevRoomInterfaceText>(*state_text_);
    filtering.detailPanel = engine::Handle<engine::Node>(*panel_);
    filtering.detailText = engine::Handle<DevRoomInterfaceText>(*detail_);
    node.SetActive(true);
    return controller;
  }

  struct Layout {
    std::string Parent;
    engine::Vec3 Position;
    engine::Vec3 Scale;
    bool operator==(const Layout&) const = default;
  };
  std::vector<Layout> Snapshot() const {
    std::vector<Layout> layout;
    // Taken from the whole room and not from ALL_PAGES, so an exhibit left behind on a filter's
    // pages shows up with the wrong parent.
    for (const auto* record : RecordsUnder(engine::Handle<engine::Node>(*room_)))
      layout.push_back({record->GetNode().Parent()->Name(), record->GetNode().LocalPosition(),
                        record->GetNode().LocalScale()});
    return layout;
  }

  engine::Node* room_ = nullptr;
  engine::Node* all_pages_ = nullptr;
  std::vector<engine::Handle<engine::Node>> roots_;
  DevRoomInterfaceText* state_text_ = nullptr;
  engine::Node* panel_ = nullptr;
  DevRoomInterfaceText* detail_ = nullptr;
};

TEST_F(DevRoomDiagnosticFilterTest, AFilterShowsOnlyItsExhibitsOnTheSlotsAndAllRestoresTheFirstLayout) {
  DevRoomPageController& controller = BuiltIn();
  const std::vector<Layout> first = Snapshot();
  // This test does not call Configure or set a name, so this one comes from the controller's start
  // with its diagnostic filtering.
  EXPECT_EQ(controller.RoomName(), "UNRESOLVED DATA & PLACEHOLDER DIAGNOSTICS");
  EXPECT_EQ(state_text_->Text,
            "FILTER: ALL\nFILTERED RECORDS: 12  |  PAGES: 3\nCURRENT PAGE: 1  |  VISIBLE: 1-4");
  EXPECT_FALSE(controller.DetailVisible());

  controller.ApplyFilter("AUDIO_VALIDATION_REQUIRED");
  EXPECT_FALSE(all_pages_->ActiveSelf());
  engine::Node* runtime = room_->FindChild("FILTERED_PAGES_RUNTIME__AUDIO_VALIDATION_REQUIRED");
  ASSERT_NE(runtime, nullptr);
  ASSERT_NE(runtime->FindChild("FILTERED_PAGE__AUDIO_VALIDATION_REQUIRED__001_OF_001"), nullptr);
  // The matches are gathered across the three pages in their first order: one from the first, one
  // from the second and two from the third.
  EXPECT_THAT(controller.VisibleStableExhibitIds(), ElementsAre("A2", "B1", "C3", "C4"));
  EXPECT_EQ(controller.FilteredRecordCount(), 4);
  EXPECT_EQ(controller.FilteredPageCount(), 1);
  // B1 stands where the first page's second exhibit stood, with its scale.
  const engine::Node* b1 = runtime->FindDescendant("B1");
  // As the second match B1 gets slot 1: x = 1 * 3 and z = 0.5 * 0. Its own pose was (0, 1, 0.5)
  // with an x scale of 2, so neither value could be left over from before.
  EXPECT_EQ(b1->LocalPosition(), (engine::Vec3{3.0f, 1.0f, 0.0f}));
  EXPECT_EQ(b1->LocalScale(), (engine::Vec3{1.0f, 1.0f, 1.0f}));
  EXPECT_EQ(state_text_->Text,
            "FILTER: AUDIO\nFILTERED RECORDS: 4  |  PAGES: 1\nCURRENT PAGE: 1  |  VISIBLE: 1-4");

  // A filter matching by a secondary reason; then again, which builds the same pages afresh.
  controller.ApplyFilter("DECODER_REQUIRED");
  controller.ApplyFilter("DECODER_REQUIRED");
  // A new filter clears away the pages of the one before, so two sets of filtered pages do not
  // pile up under the room.
  EXPECT_EQ(room_->FindChild("FILTERED_PAGES_RUNTIME__AUDIO_VALIDATION_REQUIRED"), nullptr);
  EXPECT_THAT(controller.VisibleStableExhibitIds(), ElementsAre("A1", "B1"));

  controller.ApplyFilter("ALL");
  EXPECT_TRUE(all_pages_->ActiveSelf());
  EXPECT_EQ(Snapshot(), first);
  EXPECT_THAT(controller.VisibleStableExhibitIds(), ElementsAre("A1", "A2", "A3", "A4"));
  EXPECT_EQ(controller.PageCount(), 3);
}

TEST_F(DevRoomDiagnosticFilterTest, FiltersBuildPagesOfFourAndAnEmptyOneWhenNothingMatches) {
  DevRoomPageController& controller = BuiltIn();
  // Seven matches at four to a page make two pages: A3, A4, B2 and B3 on the first, B4, C1 and C2
  // on the second. The second page therefore shows records 5 to 7.
  controller.ApplyFilter("PRIVATE_SOURCE_ONLY");
  ASSERT_EQ(controller.PageCount(), 2);
  EXPECT_EQ(controller.PageRoots()[1]->Name(), "FILTERED_PAGE__PRIVATE_SOURCE_ONLY__002_OF_002");
  controller.NextPage();
  EXPECT_THAT(controller.VisibleStableExhibitIds(), ElementsAre("B4", "C1", "C2"));
  EXPECT_EQ(state_text_->Text,
            "FILTER: PRIVATE SOURCE\nFILTERED RECORDS: 7  |  PAGES: 2\nCURRENT PAGE: 2  |  VISIBLE: 5-7");

  controller.ApplyFilter("MISSING_OR_BROKEN");
  // Without a match the controller still gets one page, an empty one, so it is not left without
  // roots. The visible range then reads 0.
  ASSERT_EQ(controller.PageCount(), 1);
  EXPECT_EQ(controller.PageRoots()[0]->Name(), "FILTERED_PAGE__MISSING_OR_BROKEN__001_OF_001");
  EXPECT_EQ(state_text_->Text,
            "FILTER: MISSING / BROKEN\nFILTERED RECORDS: 0  |  PAGES: 1\nCURRENT PAGE: 1  |  VISIBLE: 0");
  // The panel opens even with nothing selected and shows a fixed text in place of a record.
  controller.ToggleSelectedRecordDetail();
  EXPECT_TRUE(controller.DetailVisible());
  EXPECT_EQ(detail_->Text, "NO RECORD SELECTED");

  // Filter names are case-sensitive. An unknown one is refused before the state changes, so the
  // filter in force stays the same.
  EXPECT_VULDO_ERROR(controller.ApplyFilter("audio_validation_required"), ErrorKind::InvalidData,
                     "Unknown diagnostic filter 'audio_validation_required'.");
  EXPECT_EQ(controller.CurrentFilter(), "MISSING_OR_BROKEN");
}

TEST_F(DevRoomDiagnosticFilterTest, TheDetailNamesTheSelectedExhibitAndASecondToggleHidesIt) {
  DevRoomPageController& controller = BuiltIn();
  controller.ApplyFilter("AUDIO_VALIDATION_REQUIRED");
  // C3 is third on the filtered page, so the detail has to follow the selection and not just take
  // the page's first exhibit.
  ASSERT_TRUE(controller.SelectRecord("C3"));
  controller.ToggleSelectedRecordDetail();
  EXPECT_TRUE(panel_->ActiveSelf());
  EXPECT_THAT(detail_->Text, ::testing::StartsWith("STABLE ASSET ID: ASSET-C3\nSTABLE EXHIBIT ID: C3\n"));
  EXPECT_THAT(detail_->Text, ::testing::HasSubstr("\nPRIMARY REASON: AUDIO_VALIDATION_REQUIRED\n"));
  controller.ToggleSelectedRecordDetail();
  EXPECT_FALSE(controller.DetailVisible());
}

TEST_F(DevRoomDiagnosticFilterTest, TheSeparateControllerDrivesAnotherPageControllerAndNeedsFourSlots) {
  DevRoomPageController& pages = Controller();
  // The roots must be set before Configure, which reads the slot layout from the controller's
  // first page.
  pages.pageRoots = roots_;
  auto& filter = scene_.CreateNode("Filter").AddComponent<DevRoomDiagnosticFilterController>();
  filter.Configure(&pages, all_pages_, state_text_, panel_, detail_);
  filter.ApplyFilter("AUDIO_VALIDATION_REQUIRED");
  EXPECT_THAT(pages.VisibleStableExhibitIds(), ElementsAre("A2", "B1", "C3", "C4"));
  EXPECT_EQ(filter.CurrentFilter(), "AUDIO_VALIDATION_REQUIRED");
  // Its end leaves the controller's listeners.
  const std::size_t listeners = pages.PageStateChanged.Count();
  // The listener is gone as soon as Destroy returns, with no frame run in between.
  scene_.Destroy(filter.GetNode());
  EXPECT_EQ(pages.PageStateChanged.Count(), listeners - 1);
}

TEST_F(DevRoomDiagnosticFilterTest, AFilterThatNeverShowedLeavesTheControllerWhenItIsFreed) {
  DevRoomPageController& pages = Controller();
  pages.pageRoots = roots_;
  engine::Node& node = scene_.CreateNode("Filter");
  // The node is not made active at any point, so the clean-up cannot depend on the component
  // having been shown.
  node.SetActive(false);
  auto& filter = node.AddComponent<DevRoomDiagnosticFilterController>();
  const std::size_t listeners = pages.PageStateChanged.Count();
  filter.Configure(&pages, all_pages_, state_text_, panel_, detail_);
  // Configure subscribes at once, even on an inactive node, so there is a listener to remove
  // later.
  EXPECT_EQ(pages.PageStateChanged.Count(), listeners + 1);
  scene_.Destroy(node);
  // Running a frame lets the scene free what was destroyed before the listeners are counted.
  scene_.RunFrame();
  EXPECT_EQ(pages.PageStateChanged.Count(), listeners);
  // The page turn raises the state once more; a listener left behind would be called on a freed
  // component here.
  pages.NextPage();
}

TEST_F(DevRoomDiagnosticFilterTest, AFirstPageOfFiveFailsTheCapture) {
  // The other pages still hold four exhibits, so it is the first page that supplies the slots. The
  // number has to be exactly four: one too many fails just as the message says.
  Exhibit(*roots_[0].Get(), "A5");
  DevRoomPageController& pages = Controller();
  pages.pageRoots = roots_;
  auto& filter = scene_.CreateNode("Filter").AddComponent<DevRoomDiagnosticFilterController>();
  EXPECT_VULDO_ERROR(filter.Configure(&pages, all_pages_, state_text_, panel_, detail_),
                     ErrorKind::InvalidOperation,
                     "Diagnostic filter layout requires exactly four authoritative source slots.");
}

TEST_F(DevRoomPagingTest, AnExhibitFilledFromAPlaceholderNamesItsReasonsInItsFocusedDetail) {
  DevRoomAssetRecord asset;
  asset.AssetId = "ASSET-START.MIF";
  asset.ExhibitId = "EXHIBIT-START.MIF";
  asset.Family = "Maps";
  asset.FamilyId = "FAM-DATA-INTERACTION";
  asset.ParentGroupId = "FAM-DATA";
  asset.SortKey = "START.MIF";
  asset.PlaceholderRequired = true;
  asset.PlaceholderClass = "RUNTIME_BEHAVIOR_REQUIRED";
  asset.BlockerSummary = {"RUNTIME_BEHAVIOR_REQUIRED"};
  asset.SourceRecordIdentity = "SOURCE-INDEX:START.MIF";
  engine::Node& node = scene_.CreateNode("EXHIBIT");
  // The detail draws on both components: the id lines come from the identity, the reasons from the
  // presentation. Both have to be on the same node and filled.
  DevRoomStableIdentity::Fill(node.AddComponent<DevRoomStableIdentity>(), asset);
  auto& presentation = node.AddComponent<DevRoomExhibitPresentation>();
  DevRoomExhibitPresentation::Fill(presentation, asset);
  // The primary reason appears nowhere in the record, so Fill has to work it out. The record's own
  // blocker, RUNTIME_BEHAVIOR_REQUIRED, ends up among the secondary reasons.
  EXPECT_EQ(presentation.BuildFocusedDetail(),
            "STABLE ASSET ID: ASSET-START.MIF\n"
            "STABLE EXHIBIT ID: EXHIBIT-START.MIF\n"
            "LEAF / GROUP: FAM-DATA-INTERACTION / FAM-DATA\n"
            "PRIMARY REASON: COLLISION_OR_INTERACTION_RECORD\n"
            "SECONDARY: NONVISUAL_METADATA, RUNTIME_BEHAVIOR_REQUIRED, SEMANTIC_VALIDATION_REQUIRED\n"
            "SOURCE RECORD: SOURCE-INDEX:START.MIF\n"
            "INTERPRETATION: Maps\n"
            "SEMANTIC CONFIDENCE: UNVERIFIED\n"
            "DECODER: NOT_CURRENT_BLOCKER  |  PRISM-READY: NOT_PRISM_READY\n"
            "RUNTIME: NOT_CURRENT_BLOCKER  |  RENDER: NOT_VALIDATED\n"
            "PREVIEW AVAILABLE: NO\n"
            "PREVIEW AUTHORITY: NONE\n"
            "CANONICAL PROMOTION ELIGIBLE: NO\n"
            "EXACT BLOCKER: RUNTIME_BEHAVIOR_REQUIRED\n"
            "NEXT VALIDATION: VALIDATE_RUNTIME_BEHAVIOR");
  // Matches is given the identity, while the reasons lie in the presentation beside it.
  // NONVISUAL_METADATA is a secondary reason here, and that is enough for a match.
  EXPECT_TRUE(DevRoomDiagnosticFiltering::Matches(node.GetComponent<DevRoomStableIdentity>()[0],
                                                  "NONVISUAL_METADATA"));
}

}  // namespace
}  // namespace vuldo::dev_room_catalog
