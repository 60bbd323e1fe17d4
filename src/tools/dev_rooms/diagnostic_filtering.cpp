/*
 * Sorts a room's exhibits into filtered pages by moving the existing nodes, not copying them. One
 * capture of the unfiltered layout records page roots, parents, poses and four slot poses, and has
 * to happen before a filter first moves anything. Applying a filter puts the exhibits back,
 * removes the previous temporary pages, builds new ones from the matches and hands them to the
 * page controller. The controller's page-change event then drives the status text, while the
 * detail panel looks up its selected record among those captured.
 */
#include "tools/dev_rooms/diagnostic_filtering.h"

#include <algorithm>
#include <cstdio>

#include "base/error.h"
#include "base/text/strings.h"
#include "engine/scene/scene.h"
#include "tools/dev_rooms/diagnostic_policy.h"
#include "tools/dev_rooms/exhibit_components.h"
#include "tools/dev_rooms/room_text.h"

namespace vuldo::dev_room_catalog {
namespace {

namespace reasons = DevRoomDiagnosticReasonPolicy;

// Used with a stable sort, so records with equal keys keep the order in which RecordsUnder gave
// them.
bool BySortKey(const DevRoomStableIdentity* a, const DevRoomStableIdentity* b) {
  return a->SortKey < b->SortKey;
}

std::vector<DevRoomStableIdentity*> SortedRecordsUnder(const engine::Handle<engine::Node>& root) {
  std::vector<DevRoomStableIdentity*> records = RecordsUnder(root);
  std::ranges::stable_sort(records, BySortKey);
  return records;
}

// Takes a one-based page number: page 1 of 3 ends in "__001_OF_003".
std::string PageName(const std::string& filter, std::int32_t number, std::int32_t count) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "__%03d_OF_%03d", number, count);
  return "FILTERED_PAGE__" + filter + digits;
}

// Rounds up, with a floor of one page. At four per page, 4 records give 1 page and 5 give (5 + 3)
// / 4 = 2; no records still give 1, so a filter without matches shows an empty page.
std::int32_t PagesFor(std::int32_t records) {
  const std::int32_t per_page = DevRoomDiagnosticFiltering::ExhibitsPerPage;
  return std::max(1, (records + per_page - 1) / per_page);
}

}  // namespace

DevRoomDiagnosticFilterControllerBase::~DevRoomDiagnosticFilterControllerBase() = default;

DevRoomDiagnosticFiltering::DevRoomDiagnosticFiltering(DevRoomPageController* owner) : owner_(owner) {}

// A holder whose node never became active gets no end hook, so the listener also leaves with the holder.
DevRoomDiagnosticFiltering::~DevRoomDiagnosticFiltering() { Stop(); }

// An owner given at construction takes precedence over the pageController field.
DevRoomPageController* DevRoomDiagnosticFiltering::Controller() const {
  return owner_ != nullptr ? owner_ : pageController.Get();
}

// Drops the earlier listener first, so the repeated calls from Configure and Start don't stack up
// several refreshes per page change.
void DevRoomDiagnosticFiltering::Subscribe() {
  Stop();
  DevRoomPageController* controller = Controller();
  if (controller == nullptr) return;
  // Remembers which controller holds the listener, because pageController may point elsewhere by
  // the time Stop runs.
  subscribed_to_ = engine::Handle<DevRoomPageController>(*controller);
  listener_ = controller->PageStateChanged.Subscribe(
      [this](const DevRoomPaginationState& state) { OnPageStateChanged(state); });
}

// May be called repeatedly: with no live controller in the handle it just clears the two fields.
void DevRoomDiagnosticFiltering::Stop() {
  if (DevRoomPageController* controller = subscribed_to_.Get())
    controller->PageStateChanged.Unsubscribe(listener_);
  subscribed_to_ = nullptr;
  listener_ = 0;
}

void DevRoomDiagnosticFiltering::Configure(DevRoomPageController* controller, engine::Node* all_pages_root,
                                           DevRoomInterfaceText* state_text, engine::Node* detail_panel,
                                           DevRoomInterfaceText* detail) {
  // With an owner, the controller argument is ignored.
  if (owner_ == nullptr)
    pageController = controller != nullptr ? engine::Handle<DevRoomPageController>(*controller) : nullptr;
  allPagesRoot = all_pages_root != nullptr ? engine::Handle<engine::Node>(*all_pages_root) : nullptr;
  filterStateText = state_text != nullptr ? engine::Handle<DevRoomInterfaceText>(*state_text) : nullptr;
  detailPanel = detail_panel != nullptr ? engine::Handle<engine::Node>(*detail_panel) : nullptr;
  detailText = detail != nullptr ? engine::Handle<DevRoomInterfaceText>(*detail) : nullptr;
  Subscribe();
  CaptureOriginalState();
  ApplyFilter(reasons::AllFilter);
  SetDetailVisible(false);
}

// Reapplies currentFilter instead of resetting to ALL. Without a controller or a completed capture
// it leaves the pages as they are.
void DevRoomDiagnosticFiltering::Start() {
  CaptureOriginalState();
  Subscribe();
  if (Controller() == nullptr || !captured_) return;
  ApplyFilter(currentFilter);
  SetDetailVisible(false);
}

// Runs to completion once; later calls return early. While the controller or the root is missing
// it does nothing, so callers retry it freely. It must see the layout before ApplyFilter replaces
// the controller's page roots and moves exhibits.
void DevRoomDiagnosticFiltering::CaptureOriginalState() {
  DevRoomPageController* controller = Controller();
  if (controller == nullptr || !allPagesRoot || captured_) return;
  const std::vector<engine::Handle<engine::Node>> roots = controller->PageRoots();
  std::vector<DevRoomStableIdentity*> records = SortedRecordsUnder(allPagesRoot);
  const std::vector<DevRoomStableIdentity*> templates =
      roots.empty() ? std::vector<DevRoomStableIdentity*>{} : SortedRecordsUnder(roots.front());
  // Checked before any member is written. The first page has to be full, since its exhibits' poses
  // become the slots for every filtered page.
  RequireOperation(templates.size() == ExhibitsPerPage,
                   "Diagnostic filter layout requires exactly four authoritative source slots.");
  original_page_roots_ = roots;
  slots_.clear();
  // Slot order follows the sort keys on the first page, so slot 0 is the place of its lowest key.
  for (const DevRoomStableIdentity* slot : templates) {
    const engine::Node& node = slot->GetNode();
    slots_.push_back({node.LocalPosition(), node.LocalRotation(), node.LocalScale()});
  }
  ordered_records_.clear();
  for (DevRoomStableIdentity* record : records) {
    ordered_records_.emplace_back(*record);
    engine::Node& node = record->GetNode();
    // Parents and poses are keyed by ExhibitId, so ids must be distinct for each exhibit to get
    // its own place back.
    original_parents_[record->ExhibitId] =
        node.Parent() != nullptr ? engine::Handle<engine::Node>(*node.Parent()) : nullptr;
    original_poses_[record->ExhibitId] = {node.LocalPosition(), node.LocalRotation(), node.LocalScale()};
  }
  captured_ = true;
}

// Poses come back too: left on their filter slots, two exhibits of one ALL page could share a place.
void DevRoomDiagnosticFiltering::RestoreOriginalParents() {
  for (const auto& handle : ordered_records_) {
    DevRoomStableIdentity* record = handle.Get();
    if (record == nullptr) continue;
    const auto parent = original_parents_.find(record->ExhibitId);
    if (parent == original_parents_.end()) continue;
    engine::Node& node = record->GetNode();
    node.SetParent(parent->second.Get(), engine::KeepPose::Local);
    // The lookup can't miss once a parent was found, as the capture fills both maps in the same
    // loop.
    const Pose& pose = original_poses_.at(record->ExhibitId);
    node.SetLocalPose(pose.Position, pose.Rotation);
    node.SetLocalScale(pose.Scale);
  }
}

void DevRoomDiagnosticFiltering::DestroyRuntimeRoot() {
  if (engine::Node* root = runtime_filtered_root_.Get()) root->GetScene().Destroy(*root);
  runtime_filtered_root_ = nullptr;
}

// ALL accepts a record even without a presentation; any other filter needs one, and matches its
// primary reason or one of its secondary reasons exactly.
bool DevRoomDiagnosticFiltering::Matches(const DevRoomStableIdentity& record, const std::string& filter) {
  if (filter == reasons::AllFilter) return true;
  const auto* presentation = record.GetNode().GetComponent<DevRoomExhibitPresentation>();
  if (presentation == nullptr) return false;
  return presentation->PrimaryDiagnosticReason == filter ||
         std::ranges::find(presentation->SecondaryDiagnosticReasons, filter) !=
             presentation->SecondaryDiagnosticReasons.end();
}

// Keeps the captured sort order, which decides page and slot, and skips records whose nodes are
// gone.
std::vector<DevRoomStableIdentity*> DevRoomDiagnosticFiltering::MatchingRecords(
    const std::string& filter) const {
  std::vector<DevRoomStableIdentity*> matches;
  for (const auto& handle : ordered_records_)
    if (DevRoomStableIdentity* record = handle.Get(); record != nullptr && Matches(*record, filter))
      matches.push_back(record);
  return matches;
}

// Answers for any known filter without changing the one in force.
std::vector<std::string> DevRoomDiagnosticFiltering::GetFilteredStableIds(const std::string& filter) {
  reasons::RequireKnownFilter(filter);
  CaptureOriginalState();
  std::vector<std::string> ids;
  for (const DevRoomStableIdentity* record : MatchingRecords(filter)) ids.push_back(record->ExhibitId);
  return ids;
}

void DevRoomDiagnosticFiltering::ApplyFilter(const std::string& filter) {
  // Validated before anything moves, so an unknown filter doesn't disturb the current pages.
  reasons::RequireKnownFilter(filter);
  CaptureOriginalState();
  // Has to come before the runtime root is destroyed, because filtered exhibits are still parented
  // beneath it.
  RestoreOriginalParents();
  DestroyRuntimeRoot();
  // Set before the controller is configured, since its page events lead to RefreshFilterState,
  // which prints this value.
  currentFilter = filter;
  std::vector<engine::Handle<engine::Node>> pages;
  engine::Node* all_pages = allPagesRoot.Get();
  if (filter == reasons::AllFilter) {
    pages = original_page_roots_;
    if (all_pages != nullptr) all_pages->SetActive(true);
  } else {
    const std::vector<DevRoomStableIdentity*> matches = MatchingRecords(filter);
    engine::Scene* scene = all_pages != nullptr ? &all_pages->GetScene() : nullptr;
    if (scene == nullptr && Controller() != nullptr) scene = &Controller()->GetScene();
    RequireOperation(scene != nullptr, "Diagnostic filtering has no scene to build its pages in.");
    // Created beside the all-pages root, not under it, so deactivating that root below doesn't
    // hide the filtered pages.
    engine::Node& runtime =
        scene->CreateNode(RuntimeRootPrefix + filter, all_pages != nullptr ? all_pages->Parent() : nullptr);
    runtime.SetLocalPose(engine::Vec3{0.0f}, engine::kNoRotation);
    runtime.SetLocalScale(engine::Vec3{1.0f});
    runtime_filtered_root_ = engine::Handle<engine::Node>(runtime);
    const std::int32_t count = PagesFor(static_cast<std::int32_t>(matches.size()));
    for (std::int32_t page = 0; page < count; ++page) {
      engine::Node& page_node = scene->CreateNode(PageName(filter, page + 1, count), &runtime);
      for (std::int32_t j = 0; j < ExhibitsPerPage; ++j) {
        // With 6 matches at four per page, page 1 takes indices 4 and 5; index 6 ends the loop,
        // leaving its last two slots empty.
        const std::size_t index = static_cast<std::size_t>(page) * ExhibitsPerPage + j;
        if (index >= matches.size()) break;
        engine::Node& node = matches[index]->GetNode();
        node.SetParent(&page_node, engine::KeepPose::Local);
        if (static_cast<std::size_t>(j) < slots_.size()) {
          node.SetLocalPose(slots_[j].Position, slots_[j].Rotation);
          node.SetLocalScale(slots_[j].Scale);
        }
      }
      pages.emplace_back(page_node);
    }
    // Only the filtered pages show while the filter is in force.
    if (all_pages != nullptr) all_pages->SetActive(false);
  }
  // Without a controller the pages are still built, but nothing pages through them.
  if (DevRoomPageController* controller = Controller()) {
    controller->Configure(std::move(pages), ExhibitsPerPage, RoomName);
    controller->FirstPage();
  }
  SetDetailVisible(false);
  RefreshFilterState();
}

// The controller's indices are zero-based and the text one-based: visible indices 4 to 5 on page
// index 1 read "5-6" on page 2. An empty result prints "0" instead of a range.
void DevRoomDiagnosticFiltering::RefreshFilterState() {
  DevRoomInterfaceText* text = filterStateText.Get();
  DevRoomPageController* controller = Controller();
  if (text == nullptr || controller == nullptr) return;
  const DevRoomPaginationState state = controller->BuildState();
  const std::string range = state.TotalRecordCount == 0
                                ? std::string("0")
                                : std::to_string(state.FirstVisibleRecordIndex + 1) + "-" +
                                      std::to_string(state.LastVisibleRecordIndex + 1);
  text->Text = "FILTER: " + reasons::FilterLabel(currentFilter) +
               "\nFILTERED RECORDS: " + std::to_string(state.TotalRecordCount) +
               "  |  PAGES: " + std::to_string(state.PageCount) +
               "\nCURRENT PAGE: " + std::to_string(state.CurrentPageIndex + 1) + "  |  VISIBLE: " + range;
}

void DevRoomDiagnosticFiltering::ToggleSelectedRecordDetail() {
  engine::Node* panel = detailPanel.Get();
  DevRoomInterfaceText* text = detailText.Get();
  DevRoomPageController* controller = Controller();
  if (panel == nullptr || text == nullptr || controller == nullptr) return;
  CaptureOriginalState();
  // With nothing selected, the current page is set again first; the selection is read after this,
  // so one made by that call is picked up.
  if (IsBlank(controller->SelectedRecordId())) controller->SetPage(controller->CurrentPageIndex());
  const bool was_visible = panel->ActiveSelf();
  panel->SetActive(!was_visible);
  // Hiding leaves the old text in place, as the next showing rewrites it.
  if (was_visible) return;
  const std::string& selected = controller->SelectedRecordId();
  // Stays when no captured record has the selected id, or when that record has no presentation.
  text->Text = "NO RECORD SELECTED";
  for (const auto& handle : ordered_records_) {
    const DevRoomStableIdentity* record = handle.Get();
    if (record == nullptr || record->ExhibitId != selected) continue;
    if (const auto* presentation = record->GetNode().GetComponent<DevRoomExhibitPresentation>())
      text->Text = presentation->BuildFocusedDetail();
    break;
  }
}

void DevRoomDiagnosticFiltering::SetDetailVisible(bool visible) {
  if (engine::Node* panel = detailPanel.Get()) panel->SetActive(visible);
}

// The passed state goes unused because the refresh builds its own, which lets ApplyFilter call it
// outside an event too.
void DevRoomDiagnosticFiltering::OnPageStateChanged(const DevRoomPaginationState& state) {
  (void)state;
  RefreshFilterState();
}

// Counted afresh from the captured records, so it is 0 before the capture and drops when a
// matching record's node goes.
std::int32_t DevRoomDiagnosticFiltering::FilteredRecordCount() const {
  return static_cast<std::int32_t>(MatchingRecords(currentFilter).size());
}

// Derived from the record count, also for ALL, where the controller is given the original page
// roots instead.
std::int32_t DevRoomDiagnosticFiltering::FilteredPageCount() const { return PagesFor(FilteredRecordCount()); }

bool DevRoomDiagnosticFiltering::DetailVisible() const {
  const engine::Node* panel = detailPanel.Get();
  return panel != nullptr && panel->ActiveSelf();
}

}  // namespace vuldo::dev_room_catalog
