// The paging of a developer room: the exhibits of each page hang under one page root, and only the current
// page's root is active. The controller turns pages (keys, navigation targets and HUD buttons call it), keeps
// the selected exhibit among the visible ones, reports a pagination state, and publishes a trace of every
// page change to its listeners and to the log as one "DEV_ROOM_PAGE_CHANGE " line.
//
// A record is a `DevRoomStableIdentity` below a page root, inactive nodes included; a missing root counts as
// empty. No paging operation fails: indices are clamped and missing roots skipped. The records of each root
// are counted once for each page list, so a scene that moves exhibits between pages hands the controller its
// pages again (`Configure`), as the diagnostic filtering does.
//
// The controller also owns the room's diagnostic filtering (diagnostic_filtering.h) and forwards its
// operations; that filtering starts with the controller when its all-pages root is set.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/json/fields.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/node.h"
#include "tools/dev_rooms/room_events.h"

namespace vuldo::dev_room_catalog {

class DevRoomDiagnosticFiltering;
class DevRoomInterfaceText;
class DevRoomStableIdentity;

struct DevRoomPaginationState {
  std::int32_t PageSize = 0;
  std::int32_t PageCount = 0;
  std::int32_t CurrentPageIndex = 0;
  std::int32_t FirstVisibleRecordIndex = 0;
  std::int32_t LastVisibleRecordIndex = 0;
  std::int32_t TotalRecordCount = 0;
  std::vector<std::string> VisibleStableExhibitIds;
  std::string SelectedRecordId;

  bool operator==(const DevRoomPaginationState&) const = default;
};
VULDO_FIELDS(DevRoomPaginationState, PageSize, PageCount, CurrentPageIndex, FirstVisibleRecordIndex,
             LastVisibleRecordIndex, TotalRecordCount, VisibleStableExhibitIds, SelectedRecordId)

struct DevRoomPageChangeTrace {
  std::string SchemaVersion = "vuldo.dev_room.page_change_trace.v01";
  std::string Action;
  std::string Room;
  std::int32_t PageBefore = 0;
  std::int32_t PageAfter = 0;
  std::vector<std::string> VisibleIdsBefore;
  std::vector<std::string> VisibleIdsAfter;
  bool WorldInteractionSuppressed = false;
  std::string Result = "PASS";

  bool operator==(const DevRoomPageChangeTrace&) const = default;
};
VULDO_FIELDS(DevRoomPageChangeTrace, SchemaVersion, Action, Room, PageBefore, PageAfter, VisibleIdsBefore,
             VisibleIdsAfter, WorldInteractionSuppressed, Result)

class DevRoomPageController : public engine::Component {
 public:
  static constexpr std::int32_t MaximumPageSize = 256;

  DevRoomPageController();
  ~DevRoomPageController() override;

  // Scene data.
  std::vector<engine::Handle<engine::Node>> pageRoots;
  std::int32_t currentPageIndex = 0;
  std::int32_t presentationPageSize = MaximumPageSize;
  bool keyboardPagingEnabled = true;
  std::string roomName;
  std::string selectedRecordId;
  std::optional<DevRoomPageChangeTrace> LastPageChangeTrace;

  // Current page index and page count.
  DevRoomEvent<std::int32_t, std::int32_t> PageChanged;
  DevRoomEvent<DevRoomPaginationState> PageStateChanged;
  DevRoomEvent<DevRoomPageChangeTrace> PageTraceEmitted;

  // Paging. `Configure` clamps the page size to 1..256.
  void Configure(std::vector<engine::Handle<engine::Node>> roots, std::int32_t exhibits_per_page,
                 std::string room_name);
  void FirstPage();
  void PreviousPage();
  void NextPage();
  void LastPage();
  void ResetPage();
  void SetPage(std::int32_t index);
  void SetPageWithAction(std::int32_t index, const std::string& action, bool world_interaction_suppressed);
  // False for a blank id or one that is not visible; else selects it and raises `PageStateChanged`.
  bool SelectRecord(const std::string& exhibit_id);

  std::int32_t CurrentPageIndex() const { return currentPageIndex; }
  std::int32_t PageCount() const { return static_cast<std::int32_t>(pageRoots.size()); }
  const std::vector<engine::Handle<engine::Node>>& PageRoots() const { return pageRoots; }
  std::int32_t PresentationPageSize() const { return presentationPageSize; }
  bool KeyboardPagingEnabled() const { return keyboardPagingEnabled; }
  const std::string& RoomName() const { return roomName; }
  const std::string& SelectedRecordId() const { return selectedRecordId; }
  std::int32_t TotalRecordCount() const;
  // -1 without page roots; else the records of the roots before the current index.
  std::int32_t FirstVisibleRecordIndex() const;
  std::int32_t LastVisibleRecordIndex() const;
  // The exhibit ids under the current root in hierarchy order, blank ones left out.
  std::vector<std::string> VisibleStableExhibitIds() const;
  std::vector<std::string> GetVisibleStableExhibitIds() const { return VisibleStableExhibitIds(); }
  bool CanGoPrevious() const;
  bool CanGoNext() const;
  DevRoomPaginationState BuildState() const;
  DevRoomPaginationState CurrentState() const { return BuildState(); }

  // The built-in diagnostic filtering (diagnostic_filtering.h): its references and filter are scene data,
  // set before the controller is created; it starts then when its all-pages root is set.
  DevRoomDiagnosticFiltering& Diagnostics() { return *diagnostics_; }
  const DevRoomDiagnosticFiltering& Diagnostics() const { return *diagnostics_; }
  // Its operations, by their own names.
  void ConfigureDiagnosticFiltering(engine::Node* all_pages_root, DevRoomInterfaceText* filter_state_text,
                                    engine::Node* detail_panel, DevRoomInterfaceText* detail_text);
  void ApplyFilter(const std::string& filter);
  void CaptureDiagnosticState();
  void RestoreDiagnosticParents();
  void DestroyDiagnosticRuntimeRoot();
  void RefreshDiagnosticFilterState();
  void ToggleSelectedRecordDetail();
  void SetDiagnosticDetailVisible(bool visible);
  bool MatchesDiagnosticFilter(const DevRoomStableIdentity& record, const std::string& filter) const;
  std::vector<std::string> GetFilteredStableIds(const std::string& filter);
  void OnDiagnosticPageStateChanged(const DevRoomPaginationState& state);
  const std::string& CurrentFilter() const;
  std::int32_t FilteredRecordCount() const;
  std::int32_t FilteredPageCount() const;
  bool DetailVisible() const;

 protected:
  void OnCreated() override;
  void OnUpdate() override;
  void OnDestroyed() override;

 private:
  void PublishState(const DevRoomPaginationState& before, const std::string& action, bool suppressed);
  // The record count of each page root, counted again when the page list changes (a root that is gone
  // counts as another list).
  const std::vector<std::int32_t>& RecordCounts() const;

  mutable std::vector<std::uint64_t> counted_roots_;
  mutable std::vector<std::int32_t> record_counts_;

  std::unique_ptr<DevRoomDiagnosticFiltering> diagnostics_;
};

// The records under a page root, inactive nodes included, in hierarchy order; none for a missing root.
std::vector<DevRoomStableIdentity*> RecordsUnder(const engine::Handle<engine::Node>& root);

}  // namespace vuldo::dev_room_catalog
