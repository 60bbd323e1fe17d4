#include "shell/world/automap_panel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "base/error.h"
#include "base/numbers/rounding.h"
#include "base/text/strings.h"
#include "classic_ui/renderer.h"
#include "classic_ui/screens/panel_screens.h"
#include "frontend/text/text_entry.h"
#include "maps/model/map_ids.h"
#include "maps/model/package.h"
#include "newgame/game_state.h"
#include "scene/builder/prism_generator.h"
#include "scene/loader/map_loader.h"
#include "shell/game_session.h"
#include "shell/panels/panel_host.h"
#include "shell/panels/panel_menu_input.h"
#include "source/coordinate_bridge.h"
#include "source/world/world_locations.h"
#include "world/automap/automap_projection.h"
#include "world/automap/automap_reveal.h"

namespace vuldo {
namespace {

namespace layout = VuldoClassicMapLayoutV01;
using Screens = VuldoClassicMapScreensV01;

constexpr VuldoClassicPointV01 MapCentre{115, 103};

bool IsCharacter(const VuldoClassicEventV01* event, char32_t character) {
  return event != nullptr && event->Kind == VuldoClassicEventKindV01::KeyDown &&
         event->Character == character;
}

std::int32_t CellScaleAt(float zoom) {
  return std::clamp(static_cast<std::int32_t>(RoundHalfToEven(static_cast<double>(zoom) * 2.0)), 1,
                    layout::AutomapMaximumCellScale);
}

// The sizes of a cell, in pixels, that the zoom steps between, each about half as large again as the one
// before: a step of a pixel a cell was hardly seen beyond a few pixels, and "+" took twenty-two presses
// from a town's opening view to its closest.
constexpr std::array<std::int32_t, 9> ZoomScales{1, 2, 3, 4, 6, 8, 12, 16, 24};

// The zoom `steps` scales on from the one that `zoom` draws: the next larger for each step in, the next
// smaller for each step out, and no farther than the ends. A zoom between two scales, as a fit leaves,
// steps to the nearer one on its way.
float SteppedZoom(float zoom, std::int32_t steps) {
  std::int32_t scale = CellScaleAt(zoom);
  for (; steps > 0; --steps) {
    const auto larger = std::upper_bound(ZoomScales.begin(), ZoomScales.end(), scale);
    if (larger == ZoomScales.end()) break;
    scale = *larger;
  }
  for (; steps < 0; ++steps) {
    const auto smaller = std::lower_bound(ZoomScales.begin(), ZoomScales.end(), scale);
    if (smaller == ZoomScales.begin()) break;
    scale = *(smaller - 1);
  }
  return static_cast<float>(scale) * 0.5f;
}

// A pan that a drag or the keys reach, in cells: the page's middle no farther out than the level's edge
// on each axis, so that the page keeps half of its width and height on the level. Pushed to the whole
// level's size, the map showed bare paper with nothing to drag back to.
float PanOnTheLevel(float pan, std::int32_t size) {
  const float edge = std::max(0.0f, (static_cast<float>(size) - 1.0f) * 0.5f);
  return std::clamp(VuldoGenericAutomapTopologyV02::ClampPan(pan, size), -edge, edge);
}

// Where the player's cell is drawn with a pan and zoom.
VuldoClassicPointV01 PlayerPixel(const VuldoAutomapProjectionV02& projection, float pan_x, float pan_y,
                                 float zoom) {
  VuldoAutomapProjectionV02 view;
  view.MapWidth = projection.MapWidth;
  view.MapHeight = projection.MapHeight;
  view.PanX = pan_x;
  view.PanY = pan_y;
  view.Zoom = zoom;
  return Screens::AutomapCellPixelCenter(view, projection.PlayerCellX, projection.PlayerCellY);
}

// How many pixels a point lies outside the map area less a margin, on each axis: negative left of it or
// above it, positive right of it or below it, 0 inside.
VuldoClassicPointV01 OutsidePage(VuldoClassicPointV01 point, std::int32_t margin) {
  const VuldoNativeRectV01& page = layout::AutomapMapRectangle;
  const auto axis = [margin](std::int32_t at, std::int32_t from, std::int32_t to) {
    if (at < from + margin) return at - (from + margin);
    if (at >= to - margin) return at - (to - margin - 1);
    return 0;
  };
  return {axis(point.X, page.X, page.Right()), axis(point.Y, page.Y, page.Bottom())};
}

// How far from the player's mark, in pixels of the page, the cells that the reveal reaches about them end;
// at most a quarter of the page's height, so that a page zoomed in keeps its pan while the mark is near its
// middle.
std::int32_t SeenAboutPlayer(std::int32_t scale) {
  const std::int32_t reach = VuldoGenericAutomapTopologyV02::RevealKernelReach * scale + scale / 2;
  return std::min(reach, layout::AutomapMapRectangle.Height / 4);
}

}  // namespace

void MapTabHover(const VuldoClassicGameStartRendererV01& renderer, bool& local_tab_hovered,
                 bool& world_tab_hovered) {
  VuldoClassicPointV01 pointer;
  const bool has_pointer = renderer.TryPointer(pointer);
  local_tab_hovered = has_pointer && layout::MapLocalTabRectangle.Contains(pointer);
  world_tab_hovered = has_pointer && layout::MapWorldTabRectangle.Contains(pointer);
}

AutomapPanel::AutomapPanel(Services services) : services_(std::move(services)) {
  RequireArgument(services_.Session != nullptr && services_.Loader != nullptr && services_.Menu != nullptr,
                  "services");
}

// Opening or closing the map ends a note being typed, but keeps the chosen note: a citizen's mark stays red,
// its row chosen, on every opening until another note is chosen or it is deleted. Cleared on each opening,
// the mark went dark as the doors on the second, and read as gone.
void AutomapPanel::OnToggled(PanelTransition transition) {
  CancelAutomapAnnotation(false);
  if (transition == PanelTransition::Opened) OpenView();
}

void AutomapPanel::OnSwitched(PanelTransition transition) {
  CancelAutomapAnnotation(false);
  if (transition == PanelTransition::Opened) OpenView();
}

void AutomapPanel::OpenView() {
  // The view as it opens: on a new map or level, about the player; else as it was left, while the player's
  // mark is well inside it. A map left panned away, or one that the player walked off, opens on the player:
  // a dungeon's map opened again on an old pan, the mark off the page, read as a map that lost them. It opens
  // on the player too once the cells that they see about them run past the page's edge: left over the hall
  // that they came from, the room that they walked into lay off the page, its walls and its way out with it.
  // A town's map does the same: left over the far end of the town, it opened with the player's mark at the
  // page's edge and the streets about them off it.
  const VuldoAutomapProjectionV02* view = ViewProjection();
  if (view != nullptr &&
      OutsidePage(Screens::AutomapCellPixelCenter(*view, view->PlayerCellX, view->PlayerCellY),
                  SeenAboutPlayer(Screens::AutomapCellScale(*view))) != VuldoClassicPointV01{0, 0}) {
    ShowPlayer();
    (void)ViewProjection();
  }
  ShowNamedPlace();
}

void AutomapPanel::ShowNamedPlace() {
  if (!services_.LastNamedPlace) return;
  const NamedPlace place = services_.LastNamedPlace();
  if (place.Answer == named_place_shown_) return;
  const VuldoAutomapProjectionV02* view = ViewProjection();
  if (view == nullptr) return;
  const auto& notes = view->Annotations;
  const auto mark = std::find_if(notes.begin(), notes.end(),
                                 [&place](const auto& note) { return note.StableId == place.NoteId; });
  if (mark == notes.end()) return;
  named_place_shown_ = place.Answer;
  selected_note_id_ = place.NoteId;
  const std::int32_t rows = layout::AutomapNoteRowsPerPage;
  scroll_offset_ = static_cast<std::int32_t>(mark - notes.begin()) / rows * rows;
  ScrollNotes(0);
  const std::int32_t x = VuldoCoordinateBridgeV01::VuldoUnitsToCell(mark->VuldoX);
  const std::int32_t y = VuldoCoordinateBridgeV01::VuldoUnitsToCell(mark->VuldoY);
  if (OutsidePage(Screens::AutomapCellPixelCenter(*view, x, y), Screens::AutomapCellScale(*view)) !=
      VuldoClassicPointV01{0, 0})
    CenterAutomapAt(x, y);
}

void AutomapPanel::OnClosed() {
  CancelAutomapAnnotation(false);
  refusal_.clear();
}

std::int32_t AutomapPanel::NoteCount() const {
  return projection_ ? static_cast<std::int32_t>(projection_->Annotations.size()) : 0;
}

void AutomapPanel::ScrollNotes(std::int32_t by) {
  const std::int32_t maximum = std::max(0, NoteCount() - layout::AutomapNoteRowsPerPage);
  scroll_offset_ = std::clamp(scroll_offset_ + by, 0, maximum);
}

const VuldoAutomapProjectionV02* AutomapPanel::Projection() {
  GameSession& session = *services_.Session;
  const NormalizedMapPrismGenerator* generator = services_.Loader->CurrentGenerator();
  const VuldoAutomapPackageV02* package = services_.Package ? services_.Package() : nullptr;
  if (session.game == nullptr || generator == nullptr || generator->LoadedPackage() == nullptr ||
      package == nullptr)
    return nullptr;
  VuldoNewGameStateV01& game = *session.game;
  VuldoWorldRuntimeStateV01& world = game.Universal.WorldRuntime;
  if (world.Lifecycle != VuldoProductionMapLifecycleV01::Active) return nullptr;
  VuldoAutomapStateV01& automap = game.Automap;
  const VuldoNormalizedMapPackage& source = *generator->LoadedPackage();
  const VuldoPersistentMapStateV01& state = world.RequireCurrent();
  const bool level_changed =
      !projection_ || projection_->MapId != automap.MapId || projection_->LevelId != automap.LevelId;
  automap.Zoom = std::clamp(automap.Zoom, layout::AutomapSmallestZoom, layout::AutomapMaximumZoom);
  const bool tracker_dirty = services_.ProjectionDirty && services_.ProjectionDirty();
  const std::vector<VuldoAutomapAnnotationV01>& notes = game.Universal.AutomapAnnotations;
  if (level_changed || projection_dirty_ || tracker_dirty || projection_source_ != &source ||
      projection_source_serial_ != source.Serial() || projection_state_sequence_ != state.MutationSequence ||
      projection_package_ != package || projection_note_count_ != notes.size()) {
    std::vector<VuldoAutomapAnnotationProjectionV02> projected;
    for (const VuldoAutomapAnnotationV01& note : notes)
      if (note.MapId == automap.MapId && note.Level == automap.Level)
        projected.push_back({note.StableId, note.Location.X, note.Location.Y, note.Text});
    projection_ = std::make_shared<VuldoAutomapProjectionV02>(VuldoGenericAutomapTopologyV02::Project(
        source, *package, automap.LevelId, state, automap.PlayerLocation.X, automap.PlayerLocation.Y,
        automap.PlayerFacing, &projected, automap.PanX, automap.PanY, automap.Zoom, std::nullopt,
        &level_counts_));
    // The player knows a place by the name that the world map, travel and the status sheet give it, and a
    // building by the name that its door bears on the town's map, not by its map package's name, which for
    // a building is its kind in capitals ("TAVERN"). A wilderness window's package bears the game's name
    // before its location id; its page is named after the place whose wilderness it is.
    bool named = false;
    const std::optional<VuldoWildernessProductRuntimeV01::WindowMapId> window =
        VuldoWildernessProductRuntimeV01::TryParseMapId(automap.MapId);
    if (services_.Locations != nullptr)
      for (const VuldoWorldLocationDefinitionV02& location : services_.Locations->Locations) {
        if (location.DisplayName().empty()) continue;
        if (window && location.LocationId == window->LocationId) {
          projection_->DisplayName = "Wilderness near " + location.DisplayName();
          named = true;
          break;
        }
        if (!window && location.DestinationMapId == automap.MapId) {
          projection_->DisplayName = location.DisplayName();
          named = true;
          break;
        }
      }
    if (!named && services_.BuildingName)
      if (std::optional<std::string> building = services_.BuildingName(); building && !IsBlank(*building))
        projection_->DisplayName = std::move(*building);
    if (projection_->SettlementMode && services_.BuildingLabels) {
      if (building_labels_source_ != &source || building_labels_serial_ != source.Serial()) {
        building_labels_ = services_.BuildingLabels(source);
        building_labels_source_ = &source;
        building_labels_serial_ = source.Serial();
      }
      // Only the doors the player has seen are named. A town shows all its cells, so they are marked on a
      // grid of the level rather than looked up one by one.
      const std::int32_t width = std::max(0, projection_->MapWidth);
      const std::int32_t height = std::max(0, projection_->MapHeight);
      std::vector<bool> revealed(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
      const auto at = [width, height](std::int32_t x, std::int32_t y) -> std::optional<std::size_t> {
        if (x < 0 || y < 0 || x >= width || y >= height) return std::nullopt;
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
      };
      for (const VuldoAutomapProjectionCellV02& cell : projection_->VisibleCells)
        if (const std::optional<std::size_t> index = at(cell.X, cell.Y)) revealed[*index] = true;
      // A building that the player has been inside has a state of its own in the world's.
      for (const VuldoAutomapBuildingLabelV02& label : building_labels_)
        if (const std::optional<std::size_t> index = at(label.X, label.Y);
            label.LevelId == automap.LevelId && index && revealed[*index]) {
          projection_->BuildingLabels.push_back(label);
          projection_->BuildingLabels.back().Entered =
              !label.BuildingId.empty() && world.Maps.contains(label.BuildingId);
        }
    }
    projection_source_ = &source;
    projection_source_serial_ = source.Serial();
    projection_state_sequence_ = state.MutationSequence;
    projection_package_ = package;
    projection_note_count_ = notes.size();
    projection_dirty_ = false;
    if (services_.ClearProjectionDirty) services_.ClearProjectionDirty();
    if (level_changed) {
      automap.Zoom = layout::AutomapOpeningZoomOf(projection_->SettlementMode);
      scroll_offset_ = 0;
      drag_start_.reset();
      ShowPlayer();
    }
    automap.Zoom = std::max(automap.Zoom, LeastZoom());
  }
  return projection_.get();
}

const VuldoAutomapProjectionV02* AutomapPanel::ViewProjection() {
  const VuldoAutomapProjectionV02* projection = Projection();
  if (projection == nullptr) return nullptr;
  const VuldoAutomapStateV01& automap = services_.Session->game->Automap;
  const float pan_x = VuldoGenericAutomapTopologyV02::ClampPan(automap.PanX, projection->MapWidth);
  const float pan_y = VuldoGenericAutomapTopologyV02::ClampPan(automap.PanY, projection->MapHeight);
  const std::int32_t facing = std::clamp(automap.PlayerFacing, 0, 511);
  if (pan_x == projection->PanX && pan_y == projection->PanY && automap.Zoom == projection->Zoom &&
      facing == projection->PlayerFacing) {
    view_ = projection_;
  } else if (!view_ || view_ == projection_ || view_->PanX != pan_x || view_->PanY != pan_y ||
             view_->Zoom != automap.Zoom || view_->PlayerFacing != facing ||
             view_->Annotations != projection->Annotations ||
             view_->VisibleCells.size() != projection->VisibleCells.size()) {
    view_ = std::make_shared<VuldoAutomapProjectionV02>(*projection);
    view_->PanX = pan_x;
    view_->PanY = pan_y;
    view_->Zoom = automap.Zoom;
    view_->PlayerFacing = facing;
  }
  return view_.get();
}

void AutomapPanel::ZoomAutomap(std::int32_t steps, std::optional<VuldoClassicPointV01> anchor) {
  GameSession& session = *services_.Session;
  if (session.game == nullptr || !projection_ || steps == 0) return;
  VuldoAutomapStateV01& automap = session.game->Automap;
  const float zoom = std::clamp(SteppedZoom(automap.Zoom, steps), LeastZoom(), layout::AutomapMaximumZoom);
  if (zoom == automap.Zoom) return;
  // The view as it shows now, with the saved pan and zoom.
  const VuldoAutomapProjectionV02* view = ViewProjection();
  if (view == nullptr) return;
  const VuldoAutomapProjectionV02& current = *view;
  // The wheel zooms about the pointer. The keys, buttons and pad zoom about the player's mark while it is on
  // the page, so that it stays where it is drawn and the street looked along stays beside it; about the
  // middle, "+" after Home pushed the mark of a player by the town's edge off the page. With the mark off
  // the page they zoom about its middle. The cell under the point stays under it.
  const VuldoClassicPointV01 mark =
      Screens::AutomapCellPixelCenter(current, current.PlayerCellX, current.PlayerCellY);
  const bool about_mark = !anchor && layout::AutomapMapRectangle.Contains(mark);
  const VuldoClassicPointV01 point = anchor ? *anchor : about_mark ? mark : MapCentre;
  const double old_scale = Screens::AutomapCellScale(current);
  const double new_scale = CellScaleAt(zoom);
  const double k = 1.0 / new_scale - 1.0 / old_scale;
  const double dx = (point.X - MapCentre.X) * k;
  const double dy = (point.Y - MapCentre.Y) * k;
  automap.Zoom = zoom;
  automap.PanX = static_cast<float>(current.PanX + dx);
  automap.PanY = static_cast<float>(current.PanY - dy);
  if (!about_mark) return;
  // A mark by the page's border, whose cells grew, keeps a cell of the page about it rather than be cut.
  const VuldoClassicPointV01 out =
      OutsidePage(PlayerPixel(*projection_, automap.PanX, automap.PanY, zoom), CellScaleAt(zoom));
  automap.PanX -= static_cast<float>(out.X / new_scale);
  automap.PanY += static_cast<float>(out.Y / new_scale);
}

void AutomapPanel::FitAutomapToLevel() {
  GameSession& session = *services_.Session;
  const VuldoAutomapPackageV02* package = services_.Package ? services_.Package() : nullptr;
  if (session.game == nullptr || package == nullptr || !projection_) return;
  VuldoAutomapStateV01& automap = session.game->Automap;
  const VuldoAutomapLevelPackageV02& level = package->RequireLevel(automap.LevelId);
  const std::int32_t width = projection_->MapWidth;
  const std::int32_t height = projection_->MapHeight;
  std::int32_t min_x = 0;
  std::int32_t max_x = std::max(0, width - 1);
  std::int32_t min_y = 0;
  std::int32_t max_y = std::max(0, height - 1);
  // What the player has seen of a dungeon fills the page, not the whole level, most of which is rock they
  // never see; a level seen nowhere yet fits whole, and so does a town, whose streets are all open ground.
  const auto bounds = [&](const auto& cells) {
    if (cells.empty()) return;
    min_x = max_x = cells.front().X;
    min_y = max_y = cells.front().Y;
    for (const auto& cell : cells) {
      min_x = std::min(min_x, cell.X);
      max_x = std::max(max_x, cell.X);
      min_y = std::min(min_y, cell.Y);
      max_y = std::max(max_y, cell.Y);
    }
  };
  if (!projection_->VisibleCells.empty() && !projection_->SettlementMode)
    bounds(projection_->VisibleCells);
  else
    bounds(level.Cells);
  const double size_x = std::max(1, max_x - min_x + 1);
  const double size_y = std::max(1, max_y - min_y + 1);
  const double fit = std::min(180.0 / size_x, 126.0 / size_y);
  const double scale =
      std::clamp(std::floor(fit), 2.0 * LeastZoom(), static_cast<double>(layout::AutomapMaximumCellScale));
  automap.Zoom = std::isfinite(scale) ? static_cast<float>(scale * 0.5) : LeastZoom();
  automap.PanX = static_cast<float>((min_x + max_x) / 2.0 - (width - 1) / 2.0);
  automap.PanY = static_cast<float>((min_y + max_y) / 2.0 - (height - 1) / 2.0);
  // What does not fit even at the smallest cells is shown as far as the page holds about the player, not
  // about its middle with the player off the page.
  const VuldoClassicPointV01 player = PlayerPixel(*projection_, automap.PanX, automap.PanY, automap.Zoom);
  if (OutsidePage(player, CellScaleAt(automap.Zoom)) != VuldoClassicPointV01{0, 0}) CenterAutomap();
}

void AutomapPanel::PanAutomap(float x, float y) {
  GameSession& session = *services_.Session;
  if (session.game == nullptr) return;
  VuldoAutomapStateV01& automap = session.game->Automap;
  automap.PanX -= x;
  automap.PanY += y;
  // The pan is kept where the view still follows it, so that a press the other way moves the map at once.
  if (!projection_) return;
  automap.PanX = PanOnTheLevel(automap.PanX, projection_->MapWidth);
  automap.PanY = PanOnTheLevel(automap.PanY, projection_->MapHeight);
}

float AutomapPanel::LeastZoom() const {
  return projection_ ? layout::AutomapLeastZoom(projection_->MapWidth, projection_->MapHeight)
                     : layout::AutomapMinimumZoom;
}

void AutomapPanel::CenterAutomapAt(std::int32_t cell_x, std::int32_t cell_y) {
  GameSession& session = *services_.Session;
  if (session.game == nullptr || !projection_) return;
  VuldoAutomapStateV01& automap = session.game->Automap;
  const std::int32_t scale =
      std::clamp(static_cast<std::int32_t>(RoundHalfToEven(static_cast<double>(automap.Zoom) * 2.0)), 1,
                 layout::AutomapMaximumCellScale);
  const auto axis = [scale](std::int32_t cell, std::int32_t size, double visible) {
    const double half = (visible / scale - 1.0) / 2.0;
    const double c = size - 1;
    const double at = cell;
    double column = c / 2.0 <= half ? c / 2.0 : std::clamp(at, half, c - half);
    // Near the level's edge the view stops at it, but not so far that the player's mark is cut by the
    // page's border: with large cells it goes past the edge, keeping them two cells inside the page.
    const double keep = std::max(0.0, half - std::min(half, 2.0));
    column = std::clamp(column, at - keep, at + keep);
    return static_cast<float>(column - c / 2.0);
  };
  automap.PanX = axis(cell_x, projection_->MapWidth, 180.0);
  // A town whose wall's first and last rows the map draws on its edge rows fits it whole.
  const bool folds = layout::AutomapFoldsWallRows(projection_->SettlementMode, scale, projection_->MapHeight);
  automap.PanY = axis(cell_y, projection_->MapHeight, folds ? projection_->MapHeight : 126.0);
}

void AutomapPanel::CenterAutomap() {
  if (projection_) CenterAutomapAt(projection_->PlayerCellX, projection_->PlayerCellY);
}

void AutomapPanel::ShowPlayer() {
  // A dungeon's map opens on the player, not on the view that stops at the level's edge: they arrive and walk
  // by its edges, and a mark at the page's border reads as a map that lost them. A town shows every street,
  // so its map stops at the town's edge, with the player's mark two cells inside the page: a player at a
  // gate in the page's middle saw half a page of bare paper and the town's wall where they stood.
  if (projection_ && projection_->SettlementMode)
    CenterAutomap();
  else
    PutPlayerInMiddle();
}

void AutomapPanel::PutPlayerInMiddle() {
  GameSession& session = *services_.Session;
  if (session.game == nullptr || !projection_) return;
  // In a dungeon the mark stays in the middle, even where that shows past the level's edge.
  VuldoAutomapStateV01& automap = session.game->Automap;
  automap.PanX = static_cast<float>(projection_->PlayerCellX - (projection_->MapWidth - 1) / 2.0);
  automap.PanY = static_cast<float>(projection_->PlayerCellY - (projection_->MapHeight - 1) / 2.0);
}

void AutomapPanel::ActivateAutomapPoint(VuldoClassicPointV01 point) {
  // The view with the saved pan and zoom, which a zoom or pan since the last drawing has changed.
  const VuldoAutomapProjectionV02* view = ViewProjection();
  VuldoClassicPointV01 cell;
  if (view == nullptr || view->WildernessMode || !Screens::TryAutomapPixelToCell(*view, point, cell)) return;
  const VuldoAutomapAnnotationProjectionV02* nearest = nullptr;
  std::int64_t best = 10;
  for (const VuldoAutomapAnnotationProjectionV02& note : view->Annotations) {
    const VuldoClassicPointV01 centre =
        Screens::AutomapCellPixelCenter(*view, VuldoCoordinateBridgeV01::VuldoUnitsToCell(note.VuldoX),
                                        VuldoCoordinateBridgeV01::VuldoUnitsToCell(note.VuldoY));
    const std::int64_t dx = centre.X - point.X;
    const std::int64_t dy = centre.Y - point.Y;
    if (dx * dx + dy * dy < best) {
      best = dx * dx + dy * dy;
      nearest = &note;
    }
  }
  if (nearest != nullptr) {
    selected_note_id_ = nearest->StableId;
    return;
  }
  entry_active_ = true;
  entry_text_.clear();
  entry_cell_ = cell;
  selected_note_id_.clear();
  if (services_.TextEntry == nullptr) return;
  note_submitted_ = note_dropped_ = false;
  VuldoTextEntryRequestV01 request;
  request.Context = std::string(VuldoTextEntryContextV01::AutomapNote);
  request.MaxLength = MaximumNoteText;
  request.Submit = [this](const std::string& text) {
    entry_text_ = text;
    note_submitted_ = true;
  };
  request.Cancel = [this] { note_dropped_ = true; };
  // The note is begun by the pointer, which has no keys.
  services_.TextEntry->Begin(std::move(request), true);
}

VuldoTextEntryV01* AutomapPanel::NoteField() const {
  VuldoTextEntryV01* field = services_.TextEntry;
  return field != nullptr && field->Active() && field->Context() == VuldoTextEntryContextV01::AutomapNote
             ? field
             : nullptr;
}

bool AutomapPanel::HandleNoteField(VuldoTextEntryV01* field, VuldoClassicEventV01* event) {
  if (note_submitted_) {
    CommitAutomapAnnotation();
    return true;
  }
  VuldoTextEntryV01* typing = NoteField();
  // Left, or taken over by another entry: the note goes.
  if (note_dropped_ || typing == nullptr) {
    CancelAutomapAnnotation(true);
    return true;
  }
  entry_text_ = typing->Text();
  if (event == nullptr) return false;
  if (event->IsMouseDown(1)) {
    event->Used = true;
    field->Submit();
    CommitAutomapAnnotation();
    return true;
  }
  if (event->IsMouseDown(0)) {
    event->Used = true;
    field->ShowKeyboard();
    return true;
  }
  // The field took the keys.
  if (event->Kind != VuldoClassicEventKindV01::KeyDown) return false;
  event->Used = true;
  return true;
}

bool AutomapPanel::HandleAutomapAnnotationEntry(VuldoClassicEventV01* event) {
  if (services_.TextEntry != nullptr) return HandleNoteField(services_.TextEntry, event);
  // A typed key comes first: Space types a space and does not confirm the note.
  if (TakeTypedKey(*services_.Menu, event)) {
    if (entry_text_.size() < MaximumNoteText) entry_text_.push_back(static_cast<char>(event->Character));
    event->Used = true;
    return true;
  }
  if ((event != nullptr && event->IsMouseDown(1)) || services_.Menu->ConsumeMenuConfirm()) {
    if (event != nullptr && event->IsMouseDown(1)) event->Used = true;
    CommitAutomapAnnotation();
    return true;
  }
  if (services_.Menu->ConsumeMenuBack()) {
    CancelAutomapAnnotation(true);
    return true;
  }
  if (event == nullptr || event->Kind != VuldoClassicEventKindV01::KeyDown) return false;
  if (event->IsEnter()) {
    CommitAutomapAnnotation();
  } else if (IsKeyDown(event, VuldoClassicKeyV01::Escape)) {
    CancelAutomapAnnotation(true);
  } else if (IsKeyDown(event, VuldoClassicKeyV01::Backspace)) {
    if (!entry_text_.empty()) entry_text_.pop_back();
  } else {
    return false;
  }
  event->Used = true;
  return true;
}

void AutomapPanel::CommitAutomapAnnotation() {
  GameSession& session = *services_.Session;
  const std::string text(Trim(entry_text_));
  if (session.game != nullptr && !text.empty() && entry_cell_.X >= 0 && entry_cell_.Y >= 0) {
    VuldoAutomapStateV01& automap = session.game->Automap;
    ++automap.VisitSequence;
    VuldoAutomapAnnotationV01 note;
    note.StableId =
        fmt::format("AUTOMAP-NOTE:{}:{}:{:08}", automap.MapId, automap.LevelId, automap.VisitSequence);
    note.MapId = automap.MapId;
    note.Level = automap.Level;
    const VuldoCoordinateBridgePointV01 centre =
        VuldoCoordinateBridgeV01::CanonicalCellCenterToVuldoUnits(entry_cell_.X, entry_cell_.Y);
    note.Location = {centre.X, centre.Y};
    note.Text = text;
    selected_note_id_ = note.StableId;
    session.game->Universal.AutomapAnnotations.push_back(std::move(note));
  }
  CancelAutomapAnnotation(false);
}

void AutomapPanel::CancelAutomapAnnotation(bool clear_selection) {
  if (VuldoTextEntryV01* field = NoteField()) field->Cancel();
  note_submitted_ = note_dropped_ = false;
  drag_start_.reset();
  drag_moved_ = false;
  projection_dirty_ = true;
  entry_active_ = false;
  entry_text_.clear();
  entry_cell_ = {-1, -1};
  if (clear_selection) {
    selected_note_id_.clear();
    scroll_offset_ = 0;
  }
}

void AutomapPanel::RemoveSelectedAutomapAnnotation() {
  GameSession& session = *services_.Session;
  if (session.game == nullptr || selected_note_id_.empty()) return;
  std::erase_if(session.game->Universal.AutomapAnnotations,
                [this](const VuldoAutomapAnnotationV01& note) { return note.StableId == selected_note_id_; });
  projection_dirty_ = true;
  selected_note_id_.clear();
}

void AutomapPanel::BeginAutomapDrag(VuldoClassicPointV01 point) {
  drag_start_ = point;
  drag_start_point_ = point;
  // From the pan that the view shows: the saved one, as far as the view follows it.
  const VuldoAutomapStateV01* automap =
      services_.Session->game != nullptr ? &services_.Session->game->Automap : nullptr;
  drag_start_pan_x_ = automap != nullptr && projection_
                          ? VuldoGenericAutomapTopologyV02::ClampPan(automap->PanX, projection_->MapWidth)
                          : 0.0f;
  drag_start_pan_y_ = automap != nullptr && projection_
                          ? VuldoGenericAutomapTopologyV02::ClampPan(automap->PanY, projection_->MapHeight)
                          : 0.0f;
  drag_moved_ = false;
}

bool AutomapPanel::HandleAutomapDrag(VuldoClassicEventV01* event, const VuldoClassicPointV01* pointer) {
  if (!drag_start_ || event == nullptr || services_.Session->game == nullptr || !projection_) return false;
  if (IsKeyDown(event, VuldoClassicKeyV01::Escape)) {
    drag_start_.reset();
    return false;
  }
  const bool drag = event->Kind == VuldoClassicEventKindV01::MouseDrag && event->Button == 0;
  const bool release = event->Kind == VuldoClassicEventKindV01::MouseUp && event->Button == 0;
  if (!drag && !release) {
    // Every frame repaints between the press and the moves that follow it: only a repaint with the button
    // up, a release that never came, ends the drag.
    if (event->Kind == VuldoClassicEventKindV01::Repaint &&
        !(services_.PrimaryHeld && services_.PrimaryHeld())) {
      drag_start_.reset();
      return false;
    }
    if (event->Kind == VuldoClassicEventKindV01::Wheel) event->Used = true;
    return true;
  }
  const VuldoClassicPointV01 point = pointer != nullptr ? *pointer : *drag_start_;
  const float mx = static_cast<float>(point.X - drag_start_point_.X);
  const float my = static_cast<float>(point.Y - drag_start_point_.Y);
  if (mx * mx + my * my >= 16.0f) drag_moved_ = true;
  event->Used = true;
  if (release && !drag_moved_) {
    drag_start_.reset();
    return true;
  }
  const float cells_per_pixel =
      1.0f / static_cast<float>(Screens::AutomapCellScale(view_ ? *view_ : *projection_));
  VuldoAutomapStateV01& automap = services_.Session->game->Automap;
  automap.PanX = PanOnTheLevel(drag_start_pan_x_ + mx * cells_per_pixel, projection_->MapWidth);
  automap.PanY = PanOnTheLevel(drag_start_pan_y_ - my * cells_per_pixel, projection_->MapHeight);
  if (release) drag_start_.reset();
  return true;
}

bool AutomapPanel::HandlePress(PanelDrawContext& context, VuldoClassicPointV01 point) {
  const auto in = [&point](const VuldoNativeRectV01& rect) { return rect.Contains(point); };
  refusal_.clear();
  if (in(layout::MapWorldTabRectangle)) {
    if (services_.TryOpenWorldMap) refusal_ = services_.TryOpenWorldMap();
  } else if (in(layout::MapLocalTabRectangle)) {
  } else if (in(layout::AutomapExitRectangle)) {
    context.Host.CloseSourcePanel();
  } else if (in(layout::AutomapZoomOutRectangle)) {
    ZoomAutomap(-1);
  } else if (in(layout::AutomapZoomInRectangle)) {
    ZoomAutomap(1);
  } else if (in(layout::AutomapFitRectangle)) {
    FitAutomapToLevel();
  } else if (in(layout::AutomapNotesPreviousRectangle)) {
    ScrollNotes(-layout::AutomapNoteRowsPerPage);
  } else if (in(layout::AutomapNotesNextRectangle)) {
    ScrollNotes(layout::AutomapNoteRowsPerPage);
  } else if (in(layout::AutomapCompassNorthRectangle)) {
    PanAutomap(0.0f, -PanStep);
  } else if (in(layout::AutomapCompassSouthRectangle)) {
    PanAutomap(0.0f, PanStep);
  } else if (in(layout::AutomapCompassWestRectangle)) {
    PanAutomap(-PanStep, 0.0f);
  } else if (in(layout::AutomapCompassEastRectangle)) {
    PanAutomap(PanStep, 0.0f);
  } else if (in(layout::AutomapCompassCenterRectangle)) {
    ShowPlayer();
  } else if (in(layout::AutomapNotesRectangle)) {
    std::int32_t row = 0;
    while (row < layout::AutomapNoteRowsPerPage &&
           !Screens::AutomapAnnotationLineRectangle(row).Contains(point))
      ++row;
    const std::int32_t index = scroll_offset_ + row;
    if (projection_ && row < layout::AutomapNoteRowsPerPage && index >= 0 && index < NoteCount()) {
      const VuldoAutomapAnnotationProjectionV02& note =
          projection_->Annotations[static_cast<std::size_t>(index)];
      selected_note_id_ = note.StableId;
      CenterAutomapAt(VuldoCoordinateBridgeV01::VuldoUnitsToCell(note.VuldoX),
                      VuldoCoordinateBridgeV01::VuldoUnitsToCell(note.VuldoY));
    }
  } else if (in(layout::AutomapMapRectangle)) {
    BeginAutomapDrag(point);
  } else {
    return false;
  }
  return true;
}

bool AutomapPanel::HandleAutomapWheelAndKeys(VuldoClassicEventV01* event,
                                             const VuldoClassicPointV01* pointer) {
  if (event == nullptr) return false;
  if (event->Kind == VuldoClassicEventKindV01::Wheel) {
    if (pointer == nullptr || event->WheelY == 0.0f) return false;
    const std::int32_t sign = event->WheelY > 0.0f ? 1 : -1;
    if (layout::AutomapNotesRectangle.Contains(*pointer)) {
      ScrollNotes(sign);
    } else if (layout::AutomapMapRectangle.Contains(*pointer)) {
      ZoomAutomap(-sign, *pointer);
    } else {
      return false;
    }
    event->Used = true;
    return true;
  }
  if (IsKeyDown(event, VuldoClassicKeyV01::Up)) {
    PanAutomap(0.0f, -PanStep);
  } else if (IsKeyDown(event, VuldoClassicKeyV01::Down)) {
    PanAutomap(0.0f, PanStep);
  } else if (IsKeyDown(event, VuldoClassicKeyV01::Left)) {
    PanAutomap(-PanStep, 0.0f);
  } else if (IsKeyDown(event, VuldoClassicKeyV01::Right)) {
    PanAutomap(PanStep, 0.0f);
  } else if (IsKeyDown(event, VuldoClassicKeyV01::Home)) {
    ShowPlayer();
  } else if (IsCharacter(event, U'+') || IsCharacter(event, U'=') ||
             IsKeyDown(event, VuldoClassicKeyV01::KeypadPlus)) {
    // The hint says "+"; "=" is the same key without Shift.
    ZoomAutomap(1);
  } else if (IsCharacter(event, U'-') || IsKeyDown(event, VuldoClassicKeyV01::KeypadMinus)) {
    ZoomAutomap(-1);
  } else if (IsKeyDown(event, VuldoClassicKeyV01::PageUp)) {
    ScrollNotes(-layout::AutomapNoteRowsPerPage);
  } else if (IsKeyDown(event, VuldoClassicKeyV01::PageDown)) {
    ScrollNotes(layout::AutomapNoteRowsPerPage);
  } else if (IsKeyDown(event, VuldoClassicKeyV01::Delete)) {
    // The wilderness keeps no notes of its own.
    const VuldoAutomapProjectionV02* view = view_ ? view_.get() : projection_.get();
    if (view == nullptr || view->WildernessMode) return false;
    RemoveSelectedAutomapAnnotation();
  } else {
    return false;
  }
  event->Used = true;
  return true;
}

bool AutomapPanel::CloseOnAutomapKey(PanelHost& host) {
  // The press that opened the map is still down in the frame it opened in.
  if (!services_.IntentDown || host.Frame() == host.PanelOpenedFrame() ||
      !services_.IntentDown(VuldoInputIntentV01::Automap))
    return false;
  host.CloseSourcePanel();
  return true;
}

bool AutomapPanel::HandlePad() {
  GameSession& session = *services_.Session;
  const auto button = [this](std::string_view binding) {
    return services_.ButtonDown && services_.ButtonDown(binding);
  };
  const std::int32_t vertical = services_.Menu->ConsumeMenuNavigation();
  const std::int32_t horizontal = services_.Menu->ConsumeMenuHorizontal();
  if (session.game != nullptr && (vertical != 0 || horizontal != 0))
    PanAutomap(PanStep * static_cast<float>(horizontal), PanStep * static_cast<float>(vertical));
  if (button("LeftShoulder")) ZoomAutomap(-1);
  if (button("RightShoulder")) ZoomAutomap(1);
  if (button("North")) FitAutomapToLevel();
  if (button("West") && services_.TryOpenWorldMap) {
    refusal_ = services_.TryOpenWorldMap();
    return true;
  }
  return false;
}

bool AutomapPanel::TryPrepare(VuldoClassicGameStartRendererV01& renderer) {
  VuldoClassicAutomapPaletteV01& palette = renderer.AutomapPalette();
  return VuldoClassicPanelScreensV01(renderer.Screens())
      .TryPrepareGameplayPanel(PanelId::Automap, nullptr,
                               [&palette] { return palette.TryPrepareAutomapPalette(); });
}

void AutomapPanel::Draw(PanelDrawContext& context) {
  RequireOperation(context.Renderer != nullptr, "SOURCE_AUTOMAP_RENDERER_REQUIRED");
  VuldoClassicGameStartRendererV01& renderer = *context.Renderer;
  // Until the picture and the palette are ready only the ways back work.
  if (!TryPrepare(renderer)) {
    if (context.Pass.IsRenderEvent())
      VuldoClassicPanelScreensV01(renderer.Screens()).ComposePreparing(PreparingText);
    if (!CloseOnAutomapKey(context.Host) && services_.Menu->ConsumeMenuBack())
      context.Host.CloseSourcePanel();
    return;
  }
  VuldoClassicEventV01* event = context.Pass.Event;
  VuldoClassicPointV01 pointer;
  const bool has_pointer = renderer.TryPointer(pointer);
  bool local_hover = false;
  bool world_hover = false;
  MapTabHover(renderer, local_hover, world_hover);
  const VuldoAutomapProjectionV02* view = ViewProjection();
  if (view == nullptr) {
    if (context.Pass.IsRenderEvent())
      renderer.Maps().ComposeAutomap("No local map", "", "", local_hover, world_hover);
    if (!CloseOnAutomapKey(context.Host) && services_.Menu->ConsumeMenuBack())
      context.Host.CloseSourcePanel();
    return;
  }
  ScrollNotes(0);
  const VuldoTextEntryV01* field = NoteField();
  if (field != nullptr) entry_text_ = field->Text();
  renderer.Maps().ComposeAutomap(view_, {.SelectedNoteId = selected_note_id_,
                                         .NoteEntryText = entry_text_,
                                         .EntryActive = entry_active_,
                                         .KeyboardShown = field != nullptr && field->KeyboardShown(),
                                         .LocalTabHovered = local_hover,
                                         .WorldTabHovered = world_hover,
                                         .NoteScrollOffset = scroll_offset_,
                                         .Refusal = refusal_});

  if (entry_active_) {
    HandleAutomapAnnotationEntry(event);
    return;
  }
  if (event != nullptr && event->IsMouseDown(1) && has_pointer &&
      layout::AutomapMapRectangle.Contains(pointer)) {
    event->Used = true;
    drag_start_.reset();
    ActivateAutomapPoint(pointer);
    return;
  }
  if (HandleAutomapDrag(event, has_pointer ? &pointer : nullptr)) return;
  if (event != nullptr && event->IsMouseDown(0) && has_pointer && HandlePress(context, pointer)) {
    event->Used = true;
    return;
  }
  const bool controller = services_.ControllerProfile && services_.ControllerProfile();
  if (!controller)
    HandleAutomapWheelAndKeys(event, has_pointer ? &pointer : nullptr);
  else if (HandlePad())
    return;
  if (CloseOnAutomapKey(context.Host)) return;
  if (services_.Menu->ConsumeMenuBack()) context.Host.CloseSourcePanel();
}

}  // namespace vuldo
