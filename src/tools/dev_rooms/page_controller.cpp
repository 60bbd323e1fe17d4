/*
 * Each page change ends up in SetPageWithAction, which takes a snapshot of the state, clamps the
 * index, switches the roots, repairs the selection and passes the snapshot to PublishState for the
 * trace, the events and the log. The queries work from pageRoots and currentPageIndex at the time
 * of the call; only the record counts of the roots are cached. Both fields are public scene data,
 * so the index can lie outside the page list until the next page change, and the queries check or
 * clamp it themselves. Keyboard input enters through OnUpdate, and the diagnostic operations go
 * straight to the filtering object made in the constructor.
 */
#include "tools/dev_rooms/page_controller.h"

#include <algorithm>

#include "base/error.h"
#include "base/json/serialize.h"
#include "base/log/log.h"
#include "base/text/strings.h"
#include "engine/input/input_state.h"
#include "engine/platform/loop.h"
#include "engine/scene/scene.h"
#include "tools/dev_rooms/diagnostic_filtering.h"
#include "tools/dev_rooms/exhibit_components.h"

namespace vuldo::dev_room_catalog {
namespace {

// The lower bound wins when the range is empty: Clamp(3, 0, -1) is max(0, min(3, -1)) = 0.
// std::clamp has undefined behavior for such a range.
std::int32_t Clamp(std::int32_t value, std::int32_t low, std::int32_t high) {
  return std::max(low, std::min(value, high));
}

// Null means no keyboard for this update: either the scene has no platform services, or reaching
// the loop or its input threw an Error.
const engine::InputState* InputOf(engine::Scene& scene) {
  auto* services = scene.FindSystem<engine::PlatformServices>();
  if (services == nullptr) return nullptr;
  try {
    return &services->GetLoop().Input();
  } catch (const Error&) {
    return nullptr;
  }
}

}  // namespace

// The pointers refer to components that live in the scene. Callers here read them at once and do
// not store them.
std::vector<DevRoomStableIdentity*> RecordsUnder(const engine::Handle<engine::Node>& root) {
  std::vector<DevRoomStableIdentity*> records;
  if (const engine::Node* node = root.Get())
    node->GetComponentsInChildren(records, engine::Inactive::Include);
  return records;
}

// diagnostics_ is the last member declared, so the page fields and events already exist when the
// filtering object receives this.
DevRoomPageController::DevRoomPageController()
    : Component({.Update = engine::UpdateBand::Rest}),
      diagnostics_(std::make_unique<DevRoomDiagnosticFiltering>(this)) {}

// Defined here because destroying the unique_ptr needs the complete DevRoomDiagnosticFiltering
// type, which the header only declares.
DevRoomPageController::~DevRoomPageController() = default;

// The cache key is the list of root serials, with 0 for a missing root. If roots with serials 7
// and 9 lose the second, the key changes from {7, 9} to {7, 0} and all roots are counted again.
// The result has one entry for each root, so callers may index it with a page index; the reference
// shows new contents after a recount.
const std::vector<std::int32_t>& DevRoomPageController::RecordCounts() const {
  std::vector<std::uint64_t> key;
  key.reserve(pageRoots.size());
  for (const auto& root : pageRoots) key.push_back(root ? root.Serial() : 0);
  if (key != counted_roots_) {
    counted_roots_ = std::move(key);
    record_counts_.clear();
    for (const auto& root : pageRoots)
      record_counts_.push_back(static_cast<std::int32_t>(RecordsUnder(root).size()));
  }
  return record_counts_;
}

// The new roots are in place before SetPageWithAction takes its snapshot, so the "before" half of
// this trace describes the new pages at the old index. With old index 3 and two new roots,
// PageBefore is 1.
void DevRoomPageController::Configure(std::vector<engine::Handle<engine::Node>> roots,
                                      std::int32_t exhibits_per_page, std::string room_name) {
  pageRoots = std::move(roots);
  presentationPageSize = Clamp(exhibits_per_page, 1, MaximumPageSize);
  roomName = std::move(room_name);
  SetPageWithAction(0, "CONFIGURE", false);
}

// The step methods pass their target unchecked and rely on the clamp: PreviousPage on page 0 asks
// for -1 and stays on 0. The events and the trace still go out when the page stays the same.
void DevRoomPageController::FirstPage() { SetPageWithAction(0, "FIRST_PAGE", true); }
void DevRoomPageController::PreviousPage() { SetPageWithAction(currentPageIndex - 1, "PREVIOUS_PAGE", true); }
void DevRoomPageController::NextPage() { SetPageWithAction(currentPageIndex + 1, "NEXT_PAGE", true); }
void DevRoomPageController::LastPage() { SetPageWithAction(std::max(0, PageCount() - 1), "LAST_PAGE", true); }
void DevRoomPageController::ResetPage() { SetPageWithAction(0, "RESET_PAGE", false); }
void DevRoomPageController::SetPage(std::int32_t index) { SetPageWithAction(index, "SET_PAGE", false); }

// Counts records with blank ids too, so the total can exceed the number of ids the pages list.
std::int32_t DevRoomPageController::TotalRecordCount() const {
  std::int32_t total = 0;
  for (const std::int32_t count : RecordCounts()) total += count;
  return total;
}

// With counts {4, 3, 5} and index 2 the result is 4 + 3 = 7. An index past the end gives the full
// total, 12, where BuildState would report the last page and 7.
std::int32_t DevRoomPageController::FirstVisibleRecordIndex() const {
  if (pageRoots.empty()) return -1;
  std::int32_t before = 0;
  const std::int32_t end = std::min(std::max(currentPageIndex, 0), PageCount());
  for (std::int32_t i = 0; i < end; ++i) before += RecordCounts()[i];
  return before;
}

// An index outside the page list gives no ids here, whereas BuildState clamps it first.
std::vector<std::string> DevRoomPageController::VisibleStableExhibitIds() const {
  std::vector<std::string> ids;
  if (pageRoots.empty() || currentPageIndex < 0 || currentPageIndex >= PageCount()) return ids;
  for (const DevRoomStableIdentity* record : RecordsUnder(pageRoots[currentPageIndex]))
    if (!IsBlank(record->ExhibitId)) ids.push_back(record->ExhibitId);
  return ids;
}

// Three ids starting at record 7 give 9. Blank ids are not counted, so the range can be shorter
// than the page's record count.
std::int32_t DevRoomPageController::LastVisibleRecordIndex() const {
  const auto visible = static_cast<std::int32_t>(VisibleStableExhibitIds().size());
  return visible == 0 ? -1 : FirstVisibleRecordIndex() + visible - 1;
}

bool DevRoomPageController::CanGoPrevious() const { return !pageRoots.empty() && currentPageIndex > 0; }
bool DevRoomPageController::CanGoNext() const {
  return !pageRoots.empty() && currentPageIndex < PageCount() - 1;
}

DevRoomPaginationState DevRoomPageController::BuildState() const {
  DevRoomPaginationState state;
  state.PageSize = presentationPageSize;
  state.PageCount = PageCount();
  state.CurrentPageIndex = pageRoots.empty() ? 0 : Clamp(currentPageIndex, 0, PageCount() - 1);
  if (pageRoots.empty()) {
    state.FirstVisibleRecordIndex = -1;
  } else {
    // Adds onto the field's default of 0, so page 0 starts at record 0.
    for (std::int32_t i = 0; i < state.CurrentPageIndex; ++i)
      state.FirstVisibleRecordIndex += RecordCounts()[i];
  }
  // The ids of the page the state reports, so that a stored index past the last page still lists them.
  if (!pageRoots.empty())
    for (const DevRoomStableIdentity* record : RecordsUnder(pageRoots[state.CurrentPageIndex]))
      if (!IsBlank(record->ExhibitId)) state.VisibleStableExhibitIds.push_back(record->ExhibitId);
  const auto visible = static_cast<std::int32_t>(state.VisibleStableExhibitIds.size());
  state.LastVisibleRecordIndex = visible == 0 ? -1 : state.FirstVisibleRecordIndex + visible - 1;
  state.TotalRecordCount = TotalRecordCount();
  state.SelectedRecordId = selectedRecordId;
  return state;
}

// Without pages the index and selection are cleared and the state is still published, but
// PageChanged is not raised.
void DevRoomPageController::SetPageWithAction(std::int32_t index, const std::string& action,
                                              bool world_interaction_suppressed) {
  // Must be taken before the index or selection changes, since the trace compares it with the
  // state afterwards.
  const DevRoomPaginationState before = BuildState();
  if (pageRoots.empty()) {
    selectedRecordId.clear();
    currentPageIndex = 0;
  } else {
    currentPageIndex = Clamp(index, 0, PageCount() - 1);
    // Visits all roots, not just the old and new page, so whatever active flags the scene started
    // with are brought in line.
    for (std::int32_t i = 0; i < PageCount(); ++i)
      if (engine::Node* root = pageRoots[i].Get()) root->SetActive(i == currentPageIndex);
    // Read after the index is set, so the selection is checked against the new page: it is kept if
    // listed there, else the first id takes over.
    const std::vector<std::string> visible = VisibleStableExhibitIds();
    if (visible.empty())
      selectedRecordId.clear();
    else if (std::ranges::find(visible, selectedRecordId) == visible.end())
      selectedRecordId = visible.front();
    PageChanged.Raise(currentPageIndex, PageCount());
  }
  PublishState(before, action, world_interaction_suppressed);
}

void DevRoomPageController::PublishState(const DevRoomPaginationState& before, const std::string& action,
                                         bool suppressed) {
  const DevRoomPaginationState after = BuildState();
  DevRoomPageChangeTrace trace;
  trace.Action = action;
  trace.Room = roomName;
  trace.PageBefore = before.CurrentPageIndex;
  trace.VisibleIdsBefore = before.VisibleStableExhibitIds;
  trace.PageAfter = after.CurrentPageIndex;
  trace.VisibleIdsAfter = after.VisibleStableExhibitIds;
  trace.WorldInteractionSuppressed = suppressed;
  // Stored before the events, so a listener that reads LastPageChangeTrace finds the change it is
  // being told about.
  LastPageChangeTrace = trace;
  PageStateChanged.Raise(after);
  PageTraceEmitted.Raise(trace);
  constexpr json::WriteOptions OneLine{
      .Indented = false, .Escaping = json::Escape::Minimal, .LineFeedAtEnd = false};
  LogInformation("DEV_ROOM_PAGE_CHANGE " + json::Write(trace, OneLine));
}

// Raises the state event only; no trace is made, and LastPageChangeTrace keeps the last page
// change. Choosing the current selection again raises the event again.
bool DevRoomPageController::SelectRecord(const std::string& exhibit_id) {
  if (IsBlank(exhibit_id)) return false;
  const std::vector<std::string> visible = VisibleStableExhibitIds();
  if (std::ranges::find(visible, exhibit_id) == visible.end()) return false;
  selectedRecordId = exhibit_id;
  PageStateChanged.Raise(BuildState());
  return true;
}

void DevRoomPageController::OnCreated() {
  if (diagnostics_->allPagesRoot) diagnostics_->Start();
}

// Runs whether or not OnCreated called Start, so Stop has to accept a filtering that was not
// started.
void DevRoomPageController::OnDestroyed() { diagnostics_->Stop(); }

// The chain performs at most one action per update; with PageDown and PageUp pressed together, the
// next page wins.
void DevRoomPageController::OnUpdate() {
  if (!keyboardPagingEnabled || PageCount() <= 1) return;
  const engine::InputState* input = InputOf(GetScene());
  if (input == nullptr) return;
  if (input->KeyWentDown("PageDown") || input->KeyWentDown("]"))
    NextPage();
  else if (input->KeyWentDown("PageUp") || input->KeyWentDown("["))
    PreviousPage();
  else if (input->KeyWentDown("Home"))
    FirstPage();
  else if (input->KeyWentDown("End"))
    LastPage();
}

void DevRoomPageController::ConfigureDiagnosticFiltering(engine::Node* all_pages_root,
                                                         DevRoomInterfaceText* filter_state_text,
                                                         engine::Node* detail_panel,
                                                         DevRoomInterfaceText* detail_text) {
  diagnostics_->Configure(this, all_pages_root, filter_state_text, detail_panel, detail_text);
}
// The constructor fills diagnostics_ and this class does not reset it, so these forwards need no
// null check.
void DevRoomPageController::ApplyFilter(const std::string& filter) { diagnostics_->ApplyFilter(filter); }
void DevRoomPageController::CaptureDiagnosticState() { diagnostics_->CaptureOriginalState(); }
void DevRoomPageController::RestoreDiagnosticParents() { diagnostics_->RestoreOriginalParents(); }
void DevRoomPageController::DestroyDiagnosticRuntimeRoot() { diagnostics_->DestroyRuntimeRoot(); }
void DevRoomPageController::RefreshDiagnosticFilterState() { diagnostics_->RefreshFilterState(); }
void DevRoomPageController::ToggleSelectedRecordDetail() { diagnostics_->ToggleSelectedRecordDetail(); }
void DevRoomPageController::SetDiagnosticDetailVisible(bool visible) {
  diagnostics_->SetDetailVisible(visible);
}
// Matches is called on the class, so the answer does not depend on the filter currently applied.
bool DevRoomPageController::MatchesDiagnosticFilter(const DevRoomStableIdentity& record,
                                                    const std::string& filter) const {
  return DevRoomDiagnosticFiltering::Matches(record, filter);
}
std::vector<std::string> DevRoomPageController::GetFilteredStableIds(const std::string& filter) {
  return diagnostics_->GetFilteredStableIds(filter);
}
void DevRoomPageController::OnDiagnosticPageStateChanged(const DevRoomPaginationState& state) {
  diagnostics_->OnPageStateChanged(state);
}
const std::string& DevRoomPageController::CurrentFilter() const { return diagnostics_->CurrentFilter(); }
std::int32_t DevRoomPageController::FilteredRecordCount() const {
  return diagnostics_->FilteredRecordCount();
}
std::int32_t DevRoomPageController::FilteredPageCount() const { return diagnostics_->FilteredPageCount(); }
bool DevRoomPageController::DetailVisible() const { return diagnostics_->DetailVisible(); }

}  // namespace vuldo::dev_room_catalog
