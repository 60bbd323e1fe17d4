/*
 * Builds the room's scene tree from the catalog: the placeholders are ordered, cut into pages of
 * exhibits, and handed to one page controller whose own filtering also receives the two interface
 * texts. The pages come first because the controller, the filtering and the validation report all
 * refer to them. The root stays inactive until that wiring is done; the rig and the HUD follow,
 * with buttons that carry action names and filter names.
 */
#include "tools/dev_rooms/diagnostics_room.h"

#include <fmt/format.h>
#include <algorithm>

#include "tools/dev_rooms/diagnostic_filtering.h"
#include "tools/dev_rooms/diagnostic_policy.h"
#include "tools/dev_rooms/exhibit_rooms.h"
#include "tools/dev_rooms/navigation.h"
#include "tools/dev_rooms/page_controller.h"
#include "tools/dev_rooms/room_kit.h"
#include "tools/dev_rooms/room_text.h"

namespace vuldo::dev_room_catalog {
namespace {

namespace K = DevRoomKit;
namespace Rooms = DevRoomExhibitRooms;
namespace Reasons = DevRoomDiagnosticReasonPolicy;

// Shared with the filtering, which stands its runtime pages on the slots of the first page built
// here and demands exactly this many.
constexpr std::int32_t PerPage = DevRoomDiagnosticFiltering::ExhibitsPerPage;
constexpr float SlotDistance = 7.0f;
constexpr float SlotSpacing = 2.5f;

// `number` counts from one. Zero padding keeps the names sortable as text up to 999 pages: page 2
// of 13 is DIAGNOSTIC_PAGE__002_OF_013.
std::string PageName(std::size_t number, std::size_t count) {
  const std::string digits = fmt::format("{:03}_OF_{:03}", number, count);
  return std::string("DIAGNOSTIC_PAGE__") + digits;
}

}  // namespace

void BuildDiagnosticsRoom(engine::Scene& scene, DevRoomRun& run) {
  const VuldoDevSceneOptions& options = run.Options();
  K::ApplyRoomLighting(scene);
  engine::Node& root = scene.CreateNode(DiagnosticsRootName);
  // Hidden while it is being filled, so that no half-built room shows; activated once the
  // controller is wired and the report stored.
  root.SetActive(false);
  auto& marker = root.AddComponent<DevRoomPresentationMarker>();
  marker.SceneRole = "UNRESOLVED_DIAGNOSTICS";
  marker.PlaceholderPresentationPageSize = PerPage;
  DevRoomCatalogRuntimeAccess& catalog = Rooms::AttachCatalog(root, options);
  const DevRoomCatalogIndex& index = catalog.Index();
  const DevRoomGenerationSettings settings;
  settings.Validate();

  K::CreateSolidBox(scene, "DEV_ROOM_FLOOR", &root, {0.0f, -0.5f, 5.0f}, {20.0f, 1.0f, 20.0f},
                    K::SolidMaterial({0.18f, 0.17f, 0.2f, 1}, "diagnostics floor"));
  K::CreateLabel(
      scene, "DEV_ROOM_TITLE", &root, {0.0f, 3.6f, SlotDistance + 1.0f},
      "UNRESOLVED DATA & PLACEHOLDER DIAGNOSTICS\nTAB: FILTERS AND DETAIL \u2022 PAGE DOWN / PAGE UP", 0.07f,
      {1.0f, 0.78f, 0.3f, 1.0f});
  // The floor, the one solid box this function makes itself.
  marker.PhysicalGeometryObjects = 1;

  // The interaction records first, then every other placeholder, each part in the rooms' exhibit order.
  std::vector<const DevRoomAssetRecord*> placeholders = index.EnumerateStatus(true);
  // Must be the stable form, or the catalog order inside each part would be lost. With B and D on
  // the diagnostic page key, A, B, C, D becomes B, D, A, C.
  std::ranges::stable_partition(placeholders, [&](const DevRoomAssetRecord* asset) {
    return asset->Page == settings.PlaceholderDiagnosticPageKey;
  });
  engine::Node& all_pages = scene.CreateNode("DIAGNOSTIC_ALL_PAGES", &root);
  std::vector<engine::Handle<engine::Node>> pages;
  // Rounds up, so 9 placeholders give (9 + 3) / 4 = 3 pages. An empty catalog still gets one empty
  // page, named 001_OF_001.
  const std::size_t count = std::max<std::size_t>(1, (placeholders.size() + PerPage - 1) / PerPage);
  for (std::size_t p = 0; p < count; ++p) {
    engine::Node& page = scene.CreateNode(PageName(p + 1, count), &all_pages);
    // Which page shows is left to the page controller.
    page.SetActive(false);
    // The second condition ends a last page that is not full.
    for (std::size_t j = 0; j < PerPage && p * PerPage + j < placeholders.size(); ++j) {
      // Centres the four slots on x = 0: -3.75, -1.25, 1.25 and 3.75. A short page fills them from
      // the first and is not centred again, so a lone exhibit stands at -3.75.
      const float x = (static_cast<float>(j) - (PerPage - 1) / 2.0f) * SlotSpacing;
      Rooms::CreateExhibit(scene, page, *placeholders[p * PerPage + j], {x, 0.0f, SlotDistance},
                           Rooms::ExhibitStance::Slot, settings.PreviewScale);
    }
    pages.emplace_back(page);
  }

  const engine::ScreenSize screen = scene.Screen();
  // One factor for all margins and text sizes below, taken from the screen size at build time.
  const float s = DevRoomResponsiveLayoutProfile::ScaleFor(screen.Width, screen.Height);
  engine::Node& state = scene.CreateNode("DIAGNOSTIC_FILTER_STATE", &root);
  auto& state_text = state.AddComponent<DevRoomInterfaceText>();
  // With s = 1 and a height of 1080, y is 1080 - 48 - 110 = 922.
  state_text.Rect = {24.0f * s, static_cast<float>(screen.Height) - 48.0f * s - 110.0f * s, 760.0f * s,
                     100.0f * s};
  state_text.Size = 20.0f * s;
  state_text.Backdrop = {0.05f, 0.06f, 0.09f, 0.82f};
  engine::Node& panel = scene.CreateNode("DIAGNOSTIC_DETAIL_PANEL", &root);
  auto& detail_text = scene.CreateNode("DIAGNOSTIC_DETAIL_TEXT", &panel).AddComponent<DevRoomInterfaceText>();
  // Between the HUD's status panel on the left and its navigation panel on the right.
  const float left = (24.0f + 460.0f + 24.0f) * s;
  // The width is what both side panels leave over: with s = 1 on a 1920 wide screen, left is 508
  // and the width 1920 - 508 - 328 = 1084. A change to either panel's width in the HUD has to be
  // repeated here.
  detail_text.Rect = {left, 88.0f * s, static_cast<float>(screen.Width) - left - (24.0f + 280.0f + 24.0f) * s,
                      420.0f * s};
  detail_text.Size = 19.0f * s;
  detail_text.Backdrop = {0.04f, 0.05f, 0.08f, 0.9f};

  engine::Node& control = scene.CreateNode("DEV_ROOM_PAGE_CONTROLLER", &root);
  // Inactive while the page list and the filtering's references are set; activating it earlier
  // would expose a controller without its pages.
  control.SetActive(false);
  auto& controller = control.AddComponent<DevRoomPageController>();
  controller.pageRoots = pages;
  // The controller's own copy of the filtering, so it needs no `pageController` reference, only
  // the nodes and texts.
  DevRoomDiagnosticFiltering& filtering = controller.Diagnostics();
  filtering.allPagesRoot = engine::Handle<engine::Node>(all_pages);
  filtering.filterStateText = engine::Handle<DevRoomInterfaceText>(state_text);
  filtering.detailPanel = engine::Handle<engine::Node>(panel);
  filtering.detailText = engine::Handle<DevRoomInterfaceText>(detail_text);
  control.SetActive(true);
  // Checks the built pages against the placeholder count of the catalog's contract and keeps the
  // result on the root.
  root.AddComponent<DevRoomGeneratedRoom>().Report = Rooms::Validate(
      scene, all_pages, index.Document().Contract, index.Document().Contract.PlaceholderCount, pages);
  root.SetActive(true);

  K::CreateRig(scene, {.Position = {0.0f, 0.0f, 0.0f}});
  std::vector<K::HudButtonSpec> buttons;
  // The label is for reading; the last field carries the exact filter name, because `ApplyFilter`
  // refuses anything else, labels included.
  for (const std::string_view filter : Reasons::OrderedFilters)
    buttons.push_back({Reasons::FilterLabel(filter), std::string(DevRoomActions::SetDiagnosticFilter), "",
                       std::string(filter)});
  buttons.push_back({"RECORD DETAIL", std::string(DevRoomActions::ToggleRecordDetail), "", ""});
  buttons.push_back({"PREVIOUS PAGE (PG UP)", std::string(DevRoomActions::PreviousPage), "", ""});
  buttons.push_back({"NEXT PAGE (PG DOWN)", std::string(DevRoomActions::NextPage), "", ""});
  for (K::HudButtonSpec& common : K::CommonButtons(true)) buttons.push_back(std::move(common));
  K::CreateHud(scene, DevRoomDiagnosticFiltering::RoomName, buttons);
}

}  // namespace vuldo::dev_room_catalog
