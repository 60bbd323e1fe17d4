// The AUTOMAP panel: the revealed cells of the current level, its doors and transitions, the player, and the
// player's own notes, with zoom, panning by buttons, keys, pad and mouse drag, fitting the level into the
// view, centring on the player, and a paged list of notes.
//
// The game's automap state follows the player outside the panel (the automap tracker); the panel turns it
// into a projection, made again only when the level, the map's saved state, the compiled automap or the
// notes changed, and has the classic renderer draw it. A secondary click on an empty cell starts a note
// there; while a note is typed the panel takes Escape, which drops only the note. With the game's text field
// the note is typed into it, its on-screen keyboard up at once; its submit commits the note and its cancel
// drops it. Notes are saved with the game; the wilderness takes none. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "classic_ui/screens/map_screens.h"
#include "frontend/input/intents.h"
#include "shell/panels/panel.h"
#include "world/automap/automap_package.h"
#include "world/automap/automap_projection.h"
#include "world/automap/automap_records.h"

namespace vuldo {

class GameSession;
class IPanelMenuInput;
class VuldoClassicGameStartRendererV01;
class VuldoProductionMapLoaderV01;
class VuldoTextEntryV01;
struct VuldoNormalizedMapPackage;
struct VuldoPersistentMapStateV01;
struct VuldoWorldLocationRegistryV02;

// Whether the pointer is over the local-map tab and over the world-map tab that both map panels show.
void MapTabHover(const VuldoClassicGameStartRendererV01& renderer, bool& local_tab_hovered,
                 bool& world_tab_hovered);

class AutomapPanel final : public IPanel {
 public:
  static constexpr std::size_t MaximumNoteText = 64;
  static constexpr float PanStep = 8.0f;
  static constexpr std::string_view PreparingText = "Preparing map...";

  // The last near place that a citizen named: the number of such answers so far, and the note id of the
  // place's mark on the automap.
  struct NamedPlace {
    std::uint64_t Answer = 0;
    std::string NoteId;
  };

  // What the panel reaches; every member outlives it.
  struct Services {
    GameSession* Session = nullptr;
    VuldoProductionMapLoaderV01* Loader = nullptr;
    IPanelMenuInput* Menu = nullptr;
    // The world's places: a map that is a place of its own (a town, a dungeon) is titled with its name, a
    // wilderness window after the place whose wilderness it is.
    const VuldoWorldLocationRegistryV02* Locations = nullptr;
    // The compiled automap of the loaded map, null before there is one, and whether it revealed anything
    // since the panel last projected.
    std::function<const VuldoAutomapPackageV02*()> Package;
    std::function<bool()> ProjectionDirty;
    std::function<void()> ClearProjectionDirty;
    // The world tab: opens the world map, or answers why it cannot open here.
    std::function<std::string()> TryOpenWorldMap;
    // Whether the controller profile is in force, and whether a pad button ("North", "West",
    // "LeftShoulder", "RightShoulder") went down this frame; both answer false when empty.
    std::function<bool()> ControllerProfile;
    std::function<bool(std::string_view binding)> ButtonDown;
    // Whether the primary mouse button is held; false when empty.
    std::function<bool()> PrimaryHeld;
    // Whether an intent's binding went down this frame; false when empty.
    std::function<bool(VuldoInputIntentV01)> IntentDown;
    // The names of a settlement map's buildings at their doors; none when empty.
    std::function<std::vector<VuldoAutomapBuildingLabelV02>(const VuldoNormalizedMapPackage&)> BuildingLabels;
    // Inside a settlement's building, its name; none elsewhere.
    std::function<std::optional<std::string>()> BuildingName;
    // The last near place that a citizen named; none when empty.
    std::function<NamedPlace()> LastNamedPlace;
    // The game's text field, which takes a note; without one the panel takes the keys itself.
    VuldoTextEntryV01* TextEntry = nullptr;
  };

  explicit AutomapPanel(Services services);

  // Reads the map's picture and palette on a worker, over some frames: true once both are ready. The panel
  // asks each time it draws, and play asks before the first opening, so that the map opens at once.
  static bool TryPrepare(VuldoClassicGameStartRendererV01& renderer);

  void Draw(PanelDrawContext& context) override;
  PanelPresentation Presentation() const override { return PanelPresentation::FullScreen; }
  void OnToggled(PanelTransition transition) override;
  void OnSwitched(PanelTransition transition) override;
  void OnClosed() override;
  bool OwnsEscape() const override { return entry_active_; }

  // --- The operations, also for tests ---
  // Zooms in by `steps` sizes of cell, out where negative, each to the next of 1, 2, 3, 4, 6, 8, 12, 16
  // and 24 pixels a cell, within the level's least zoom and the closest: about the wheel's pointer, which
  // keeps the cell under it; without one, as the buttons, the keys and the pad zoom, about the page's middle.
  void ZoomAutomap(std::int32_t steps, std::optional<VuldoClassicPointV01> anchor = std::nullopt);
  // Fits what the player has seen of a dungeon's level to the page; a town, or a level seen nowhere yet,
  // whole, down to a pixel a cell.
  void FitAutomapToLevel();
  // Moves the view by `x` cells east and `y` cells south, as far as the view follows.
  void PanAutomap(float x, float y);
  // Centres the view on the player as far as the level's edge allows.
  void CenterAutomap();
  // The player's cell in the page's middle, also by the level's edge.
  void PutPlayerInMiddle();
  // The map's first opening on a map or level, Home and the compass's middle: a dungeon's player in the
  // page's middle, a town's as near it as the town's edge lets the page stay on its streets, where its names
  // have room. Opened again on the same level, the map keeps the pan and zoom it was left with while the
  // player's mark is on the page, and shows the player where it is not.
  void ShowPlayer();
  // The map's opening after a citizen named a near place: that place's mark is selected, its row on the page
  // of notes shown, and the map moves to it where it lies off the page. Each answer is shown once, on the
  // first map that holds its mark.
  void ShowNamedPlace();
  // The view as the map opens: the player's, or the one it was left with, and then a named place's.
  void OpenView();
  void CenterAutomapAt(std::int32_t cell_x, std::int32_t cell_y);
  void ActivateAutomapPoint(VuldoClassicPointV01 point);
  // Typing a note: commit, cancel, or a key; whether the event was taken.
  bool HandleAutomapAnnotationEntry(VuldoClassicEventV01* event);
  void CommitAutomapAnnotation();
  void CancelAutomapAnnotation(bool clear_selection);
  void RemoveSelectedAutomapAnnotation();
  // A primary press on the map at `point` begins a drag; a move with the button held pans the map with the
  // pointer (`pointer`, null when nowhere) and a release ends it. Whether the drag took the event.
  void BeginAutomapDrag(VuldoClassicPointV01 point);
  bool HandleAutomapDrag(VuldoClassicEventV01* event, const VuldoClassicPointV01* pointer);
  // The wheel over the notes or the map (`pointer` is where the pointer is, null when nowhere), then the
  // keyboard's first key of the frame: arrows pan, Home shows the player as the map opens on them, plus and
  // minus zoom, the page keys turn the notes and Delete removes the selected note; whether the event was
  // taken.
  bool HandleAutomapWheelAndKeys(VuldoClassicEventV01* event, const VuldoClassicPointV01* pointer);
  // The key that opens the map closes it, from the frame after the one it opened in; whether it closed.
  bool CloseOnAutomapKey(PanelHost& host);
  // Makes the projection again when its inputs changed; none without a game, a map or a compiled automap.
  const VuldoAutomapProjectionV02* Projection();

  bool EntryActive() const { return entry_active_; }
  const std::string& EntryText() const { return entry_text_; }
  const std::string& SelectedNoteId() const { return selected_note_id_; }

 private:
  const VuldoAutomapProjectionV02* ViewProjection();
  bool HandlePress(PanelDrawContext& context, VuldoClassicPointV01 point);
  // The controller profile's steps, shoulders and buttons; whether the world map was opened.
  bool HandlePad();
  std::int32_t NoteCount() const;
  void ScrollNotes(std::int32_t by);
  // The least zoom of the level shown: three pixels a cell, or less where the level is too large for that.
  float LeastZoom() const;

  Services services_;
  std::shared_ptr<VuldoAutomapProjectionV02> projection_;
  // What the projection was made from.
  const VuldoNormalizedMapPackage* projection_source_ = nullptr;
  std::uint64_t projection_source_serial_ = 0;
  std::int64_t projection_state_sequence_ = -1;
  const VuldoAutomapPackageV02* projection_package_ = nullptr;
  std::size_t projection_note_count_ = 0;
  bool projection_dirty_ = true;
  // The level's counts of revealed and hidden cells, counted again only when the revealed cells changed.
  VuldoAutomapLevelCountsV02 level_counts_;
  // The loaded map's building labels, on every level, and the map they were made for.
  std::vector<VuldoAutomapBuildingLabelV02> building_labels_;
  const VuldoNormalizedMapPackage* building_labels_source_ = nullptr;
  std::uint64_t building_labels_serial_ = 0;
  std::shared_ptr<VuldoAutomapProjectionV02> view_;
  std::optional<VuldoClassicPointV01> drag_start_;
  VuldoClassicPointV01 drag_start_point_;
  float drag_start_pan_x_ = 0.0f;
  float drag_start_pan_y_ = 0.0f;
  bool drag_moved_ = false;
  // The text field while it takes the note, else null.
  VuldoTextEntryV01* NoteField() const;
  // The field's part of typing a note: its submit or cancel, a secondary click that commits, a primary press
  // that brings its keyboard up.
  bool HandleNoteField(VuldoTextEntryV01* field, VuldoClassicEventV01* event);

  bool entry_active_ = false;
  // Why the world tab was refused, shown under the controls until the next press on the map.
  std::string refusal_;
  // The text field handed the note over, or dropped it, to be taken in the panel's next pass.
  bool note_submitted_ = false;
  bool note_dropped_ = false;
  std::string entry_text_;
  VuldoClassicPointV01 entry_cell_{-1, -1};
  std::string selected_note_id_;
  std::int32_t scroll_offset_ = 0;
  // The answer whose place the map last showed.
  std::uint64_t named_place_shown_ = 0;
};

}  // namespace vuldo
