/*
 * Builds the gallery scene in one pass: lighting, an inactive root, the floor and back wall, a
 * node for each page of exhibits, then the controls. The catalog's index drives it: its pages are
 * put in order, records that need a placeholder are dropped, and the others are cut into portions
 * of one wall. Each portion becomes an inactive node whose handle goes to both the page controller
 * and the validation. The root is switched on only after these are set up; the rig and the HUD
 * follow.
 */
#include "tools/dev_rooms/gallery_room.h"

#include <algorithm>

#include <fmt/format.h>

#include "tools/dev_rooms/catalog_loader.h"
#include "tools/dev_rooms/exhibit_rooms.h"
#include "tools/dev_rooms/page_controller.h"
#include "tools/dev_rooms/room_kit.h"

namespace vuldo::dev_room_catalog {
namespace {

namespace K = DevRoomKit;
namespace Rooms = DevRoomExhibitRooms;

// Rows of a standing wall; a page holds this many rows of the settings' columns.
constexpr std::int32_t WallRows = 3;
constexpr float WallDistance = 17.0f;
constexpr float FloorDistance = 7.0f;

// `number` counts from one and both numbers are padded to three digits: key "X", page 2 of 12,
// gives "GALLERY_PAGE__X__002_OF_012".
std::string PageName(const std::string& key, std::size_t number, std::size_t count) {
  const std::string digits = fmt::format("__{:03}_OF_{:03}", number, count);
  return "GALLERY_PAGE__" + key + digits;
}

// The catalog's pages in the order the gallery shows them: walls, floors, then the rest by key.
std::vector<const DevRoomPageRecord*> GalleryOrder(const DevRoomCatalogIndex& index,
                                                   const DevRoomGenerationSettings& settings) {
  std::vector<const DevRoomPageRecord*> pages;
  // One pass over the index for each of the two keys puts the wall page before the floor page,
  // wherever they stand in the index. A key that the catalog lacks adds nothing.
  for (const std::string& key : {settings.WallPageKey, settings.GroundPageKey})
    for (const DevRoomPageRecord* page : index.Pages())
      if (page->PageKey == key) pages.push_back(page);
  // The other pages keep the index's own order; nothing is sorted here. The result points into the
  // index, so it must not outlive it.
  for (const DevRoomPageRecord* page : index.Pages())
    if (page->PageKey != settings.WallPageKey && page->PageKey != settings.GroundPageKey)
      pages.push_back(page);
  return pages;
}

}  // namespace

void BuildGalleryRoom(engine::Scene& scene, DevRoomRun& run) {
  const VuldoDevSceneOptions& options = run.Options();
  K::ApplyRoomLighting(scene);
  engine::Node& root = scene.CreateNode(GalleryRootName);
  // Inactive until line-up, controller and loader are complete, so none of them is switched on
  // half configured.
  root.SetActive(false);
  auto& marker = root.AddComponent<DevRoomPresentationMarker>();
  marker.SceneRole = "PRISM_READY_GALLERY";
  DevRoomCatalogRuntimeAccess& catalog = Rooms::AttachCatalog(root, options);
  const DevRoomCatalogIndex& index = catalog.Index();
  const DevRoomGenerationSettings settings;
  settings.Validate();
  // The capacity of one gallery page. The page count, the slicing of the assets and the controller
  // all use this one value and must agree on it.
  const std::int32_t per_page = settings.Columns * WallRows;

  // The six extra units leave a margin of three on each side of the columns.
  const float width = settings.HorizontalSpacing * static_cast<float>(settings.Columns) + 6.0f;
  // The box is one unit thick and centred at -0.5, so its top lies at height 0, where the
  // exhibits' positions start.
  K::CreateSolidBox(scene, "DEV_ROOM_FLOOR", &root, {0.0f, -0.5f, 10.0f}, {width, 1.0f, 34.0f},
                    K::SolidMaterial({0.2f, 0.2f, 0.23f, 1}, "gallery floor"));
  const float wall_top = settings.VerticalSpacing * WallRows;
  // The front face is at 17.55 (17.8 less half the thickness), so the pictures at 17.0 and the
  // signs at 17.4 stand in front of it. The wall reaches from -1 to three units above `wall_top`,
  // which leaves room for the sign and the title.
  K::CreateSolidBox(scene, "DEV_ROOM_BACK_WALL", &root, {0.0f, wall_top / 2.0f + 1.0f, WallDistance + 0.8f},
                    {width, wall_top + 4.0f, 0.5f},
                    K::SolidMaterial({0.13f, 0.14f, 0.17f, 1}, "gallery wall"));
  K::CreateLabel(scene, "DEV_ROOM_TITLE", &root, {0.0f, wall_top + 2.0f, WallDistance + 0.4f},
                 "PRISM-READY GALLERY \u2022 PAGE DOWN / PAGE UP TURN THE PAGES", 0.09f,
                 {1.0f, 0.78f, 0.3f, 1.0f});
  marker.PhysicalGeometryObjects = 2;

  engine::Node& pages_root = scene.CreateNode("GALLERY_PAGES", &root);
  std::vector<engine::Handle<engine::Node>> pages;
  for (const DevRoomPageRecord* page : GalleryOrder(index, settings)) {
    std::vector<const DevRoomAssetRecord*> assets;
    for (const DevRoomAssetRecord* asset : index.EnumeratePage(page->PageKey))
      if (!asset->PlaceholderRequired) assets.push_back(asset);
    // A catalog page without ready pictures gets no node, so the count below is at least one.
    if (assets.empty()) continue;
    const bool lying = page->PageKey == settings.GroundPageKey;
    // Rounds up: with 15 to a page, 15 assets give one page and 16 give two.
    const std::size_t count = (assets.size() + per_page - 1) / per_page;
    for (std::size_t p = 0; p < count; ++p) {
      engine::Node& node = scene.CreateNode(PageName(page->PageKey, p + 1, count), &pages_root);
      node.SetActive(false);
      K::CreateLabel(scene, "PAGE_SIGN", &node, {0.0f, wall_top + 0.9f, WallDistance + 0.4f},
                     page->DisplayName + " \u2022 " + page->PageKey + " \u2022 " + std::to_string(p + 1) +
                         " / " + std::to_string(count),
                     0.08f, {0.65f, 0.9f, 1.0f, 1.0f});
      // The second condition ends the last page early when fewer assets remain than it could hold.
      for (std::size_t j = 0; j < static_cast<std::size_t>(per_page) && p * per_page + j < assets.size();
           ++j) {
        const auto column = static_cast<float>(j % settings.Columns);
        const auto row = static_cast<float>(j / settings.Columns);
        // A row that is not full stands in the middle.
        const std::size_t row_start = p * per_page + (j / settings.Columns) * settings.Columns;
        // The number of pictures in this row. With 5 columns and 17 assets, the second page starts
        // at asset 15, so its first row holds min(5, 17 - 15) = 2.
        const auto in_row =
            static_cast<float>(std::min<std::size_t>(settings.Columns, assets.size() - row_start));
        // Centres the row on x = 0: two pictures stand at -0.5 and +0.5 spacings, five at -2 to
        // +2.
        const float x = (column - (in_row - 1.0f) / 2.0f) * settings.HorizontalSpacing;
        // The same row number runs away from the viewer on the floor and upwards on the wall, with
        // the vertical spacing as the step in both cases.
        const engine::Vec3 position =
            lying ? engine::Vec3{x, 0.0f, FloorDistance + row * settings.VerticalSpacing}
                  : engine::Vec3{x, row * settings.VerticalSpacing, WallDistance};
        Rooms::CreateExhibit(scene, node, *assets[p * per_page + j], position,
                             lying ? Rooms::ExhibitStance::Lying : Rooms::ExhibitStance::Standing,
                             settings.PreviewScale);
      }
      pages.emplace_back(node);
    }
  }
  marker.PlaceholderPresentationPageSize = per_page;

  engine::Node& control = scene.CreateNode("DEV_ROOM_PAGE_CONTROLLER", &root);
  auto& controller = control.AddComponent<DevRoomPageController>();
  controller.Configure(pages, per_page, GalleryRoomName);
  auto& loader = control.AddComponent<DevRoomPreviewLoader>();
  loader.pageController = engine::Handle<DevRoomPageController>(controller);
  loader.catalog = engine::Handle<DevRoomCatalogRuntimeAccess>(catalog);
  // Needs the finished page nodes, so it comes after the loop. It is given the contract's ready
  // count, and placeholders were left out above to match that.
  root.AddComponent<DevRoomGeneratedRoom>().Report = Rooms::Validate(
      scene, pages_root, index.Document().Contract, index.Document().Contract.PrismReadyCount, pages);
  root.SetActive(true);

  K::CreateRig(scene, {.Position = {0.0f, 0.0f, -2.0f}, .Pitch = -12.0f});
  std::vector<K::HudButtonSpec> buttons = {
      {"FIRST PAGE (HOME)", std::string(DevRoomActions::FirstPage), "", ""},
      {"PREVIOUS PAGE (PG UP)", std::string(DevRoomActions::PreviousPage), "", ""},
      {"NEXT PAGE (PG DOWN)", std::string(DevRoomActions::NextPage), "", ""},
      {"LAST PAGE (END)", std::string(DevRoomActions::LastPage), "", ""},
  };
  // The paging buttons stay first and the common ones follow them.
  for (K::HudButtonSpec& common : K::CommonButtons(true)) buttons.push_back(std::move(common));
  K::CreateHud(scene, GalleryRoomName, buttons);
}

}  // namespace vuldo::dev_room_catalog
