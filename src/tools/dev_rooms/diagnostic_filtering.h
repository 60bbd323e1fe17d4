// The diagnostic room's filtering: it gathers the exhibits that carry one diagnostic reason in their stable
// order, builds runtime pages of four that stand them on the four slots of the room's first page, hands
// those pages to the room's page controller, writes a state text, and shows on request the focused detail
// of the selected exhibit.
//
// One behaviour, three holders: the page controller's own copy, which pages the controller itself, the
// separate `DevRoomDiagnosticFilterController`, which drives another controller, and the abstract
// `DevRoomDiagnosticFilterControllerBase` with the same members.
//
// While a filter other than "ALL" is in force the all-pages root is inactive, so only the filtered pages
// show; going back to "ALL" puts every exhibit back under its own parent with its own local pose.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/math.h"
#include "engine/scene/node.h"
#include "tools/dev_rooms/page_controller.h"
#include "tools/dev_rooms/room_events.h"

namespace vuldo::dev_room_catalog {

class DevRoomInterfaceText;
class DevRoomStableIdentity;

class DevRoomDiagnosticFiltering {
 public:
  static constexpr std::int32_t ExhibitsPerPage = 4;
  static constexpr const char* RoomName = "UNRESOLVED DATA & PLACEHOLDER DIAGNOSTICS";
  static constexpr const char* RuntimeRootPrefix = "FILTERED_PAGES_RUNTIME__";

  // `owner`, when given, is the page controller whose own copy this is: it pages that controller.
  explicit DevRoomDiagnosticFiltering(DevRoomPageController* owner = nullptr);
  ~DevRoomDiagnosticFiltering();
  DevRoomDiagnosticFiltering(const DevRoomDiagnosticFiltering&) = delete;
  DevRoomDiagnosticFiltering& operator=(const DevRoomDiagnosticFiltering&) = delete;

  // Scene data; the page controller is the separate holders' only.
  engine::Handle<DevRoomPageController> pageController;
  engine::Handle<engine::Node> allPagesRoot;
  engine::Handle<DevRoomInterfaceText> filterStateText;
  engine::Handle<engine::Node> detailPanel;
  engine::Handle<DevRoomInterfaceText> detailText;
  std::string currentFilter = "ALL";

  // Stores the references (the owner's copy ignores `controller`), subscribes once to the controller's state,
  // captures, applies "ALL" and hides the detail.
  void Configure(DevRoomPageController* controller, engine::Node* all_pages_root,
                 DevRoomInterfaceText* state_text, engine::Node* detail_panel, DevRoomInterfaceText* detail);
  // The holder's creation: capture, subscribe once, apply the stored filter, hide the detail.
  void Start();
  // The holder's end: leaves the controller's listeners.
  void Stop();

  // An invalid-data error for a filter outside the twelve, before anything changes.
  void ApplyFilter(const std::string& filter);
  // Once: the page roots, every exhibit by sort key, their parents and poses, and the four slots of the first
  // page (an invalid-operation error unless it holds exactly four).
  void CaptureOriginalState();
  void RestoreOriginalParents();
  void DestroyRuntimeRoot();
  void RefreshFilterState();
  void ToggleSelectedRecordDetail();
  void SetDetailVisible(bool visible);
  // "ALL", the exhibit's primary reason or one of its secondary reasons.
  static bool Matches(const DevRoomStableIdentity& record, const std::string& filter);
  std::vector<std::string> GetFilteredStableIds(const std::string& filter);
  void OnPageStateChanged(const DevRoomPaginationState& state);

  const std::string& CurrentFilter() const { return currentFilter; }
  std::int32_t FilteredRecordCount() const;
  std::int32_t FilteredPageCount() const;
  bool DetailVisible() const;
  // The root of the runtime filtered pages, or null.
  engine::Node* RuntimeFilteredRoot() const { return runtime_filtered_root_.Get(); }

 private:
  struct Pose {
    engine::Vec3 Position{0.0f};
    engine::Quat Rotation{engine::kNoRotation};
    engine::Vec3 Scale{1.0f};
  };

  DevRoomPageController* Controller() const;
  void Subscribe();
  std::vector<DevRoomStableIdentity*> MatchingRecords(const std::string& filter) const;

  DevRoomPageController* owner_;
  engine::Handle<DevRoomPageController> subscribed_to_;
  DevRoomListenerId listener_ = 0;
  bool captured_ = false;
  std::vector<engine::Handle<engine::Node>> original_page_roots_;
  std::vector<engine::Handle<DevRoomStableIdentity>> ordered_records_;
  std::map<std::string, engine::Handle<engine::Node>> original_parents_;
  std::map<std::string, Pose> original_poses_;
  std::vector<Pose> slots_;
  engine::Handle<engine::Node> runtime_filtered_root_;
};

// A scene component that drives a separate page controller.
class DevRoomDiagnosticFilterController : public engine::Component {
 public:
  DevRoomDiagnosticFiltering Filtering;

  void Configure(DevRoomPageController* controller, engine::Node* all_pages_root,
                 DevRoomInterfaceText* state_text, engine::Node* detail_panel, DevRoomInterfaceText* detail) {
    Filtering.Configure(controller, all_pages_root, state_text, detail_panel, detail);
  }
  void ApplyFilter(const std::string& filter) { Filtering.ApplyFilter(filter); }
  void ToggleSelectedRecordDetail() { Filtering.ToggleSelectedRecordDetail(); }
  std::vector<std::string> GetFilteredStableIds(const std::string& filter) {
    return Filtering.GetFilteredStableIds(filter);
  }
  const std::string& CurrentFilter() const { return Filtering.CurrentFilter(); }
  std::int32_t FilteredRecordCount() const { return Filtering.FilteredRecordCount(); }
  std::int32_t FilteredPageCount() const { return Filtering.FilteredPageCount(); }
  bool DetailVisible() const { return Filtering.DetailVisible(); }

 protected:
  void OnCreated() override { Filtering.Start(); }
  void OnDestroyed() override { Filtering.Stop(); }
};

// The same members for a component type of a scene's own; nothing in the rooms derives from it.
class DevRoomDiagnosticFilterControllerBase : public engine::Component {
 public:
  ~DevRoomDiagnosticFilterControllerBase() override = 0;

  DevRoomDiagnosticFiltering Filtering;

 protected:
  void OnCreated() override { Filtering.Start(); }
  void OnDestroyed() override { Filtering.Stop(); }
};

}  // namespace vuldo::dev_room_catalog
