// The WORLDMAP panel: the continent with its provinces, a province's revealed locations, a search by name,
// the travel information line, and the horse that starts a journey.
//
// It opens only where travel is allowed (a settlement or the wilderness, no monsters near, not in water, not
// on a boat), always on the continent. Pointer, keyboard and pad all drive it: a click or a step selects,
// Confirm goes one screen deeper, Back one screen up. Confirming the journey queues it as the loading
// operation "Travelling". One press of Enter confirms once, however often the panel looks at it in a frame.
// While a search is typed the panel takes Escape itself. With the game's text field the search is typed into
// it, its on-screen keyboard up at once when Find is pressed with the pointer; Up and Down still step through
// the results, its submit takes the result under the cursor and its cancel leaves the search. The travel plan
// of the information line is made again only when its inputs change. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "classic_ui/screens/map_screens.h"
#include "frontend/input/intents.h"
#include "shell/panels/panel.h"
#include "world/travel/world_map_access.h"

namespace vuldo {

class GameSession;
class IPanelMenuInput;
class IWorldFlowHost;
class VuldoOriginalTravelTerrainV01;
class VuldoTextEntryV01;
class WorldTravel;
struct VuldoGlobalRpgStateV01;

class WorldMapPanel final : public IPanel {
 public:
  static constexpr std::size_t MaximumSearchText = 64;
  static constexpr std::string_view TravellingCaption = "Travelling";

  // What the panel reaches; every member outlives it.
  struct Services {
    GameSession* Session = nullptr;
    const VuldoWorldLocationRegistryV02* Locations = nullptr;
    const VuldoOriginalTravelTerrainV01* Terrain = nullptr;
    IWorldFlowHost* Host = nullptr;
    IPanelMenuInput* Menu = nullptr;
    WorldTravel* Travel = nullptr;
    // The four facts of the access check, gathered where the player stands.
    std::function<VuldoWorldMapAccessContextV02()> Access;
    // Shows its caption, then runs the action once it is painted; ignored while one is pending.
    std::function<void(std::string caption, std::function<void()> action)> QueueLoadingOperation;
    // An intent, or a pad button by its binding text ("West", "North"), went down this frame.
    std::function<bool(VuldoInputIntentV01 intent)> IntentDown;
    std::function<bool(std::string_view binding)> ButtonDown;
    // The game's text field, which takes the search; without one the panel takes the keys itself.
    VuldoTextEntryV01* TextEntry = nullptr;
  };

  explicit WorldMapPanel(Services services);

  // Opens the panel on the continent when travel is allowed here; otherwise tells the player why, and
  // answers with those words (empty when the panel opened or there is no game).
  std::string TryOpenWorldMap();

  void Draw(PanelDrawContext& context) override;
  PanelPresentation Presentation() const override { return PanelPresentation::WorldMap; }
  void OnClosed() override;
  // Left for another panel, a search keeps its text and its field closes; it opens again on the return.
  void OnToggled(PanelTransition transition) override;
  void OnSwitched(PanelTransition transition) override { OnToggled(transition); }
  bool OwnsEscape() const override;

  // --- The parts of a pass, also for tests ---
  // The location whose 18 by 13 box holds the point: the nearest centre, then the lower slot.
  static const VuldoWorldLocationDefinitionV02* SelectVisibleWorldLocationAt(
      const std::vector<const VuldoWorldLocationDefinitionV02*>& visible, VuldoClassicPointV01 point);
  // The line under the map for a location; the plan is made again only when its inputs changed.
  std::string WorldMapTravelInformation(const VuldoWorldLocationDefinitionV02* location);
  // True once a frame for Return, keypad Enter or the bound confirm.
  bool ConsumeWorldMapConfirm(VuldoClassicEventV01* event, bool bound_confirm_pressed, std::int64_t frame);
  void BeginWorldMapSearch(VuldoWorldMapRuntimeStateV01& map, std::int64_t frame);
  // The search's part of a pass: menu back, a step through the results, a confirm, or the key event.
  void HandleWorldMapSearchEntry(VuldoWorldMapRuntimeStateV01& map,
                                 const std::vector<const VuldoWorldLocationDefinitionV02*>& results,
                                 VuldoClassicEventV01* event, std::int64_t frame);
  // Whether the key event was taken.
  bool ApplyWorldMapSearchKey(VuldoWorldMapRuntimeStateV01& map,
                              const std::vector<const VuldoWorldLocationDefinitionV02*>& results,
                              VuldoClassicEventV01& event, std::int64_t frame);
  bool SelectWorldMapSearchResult(VuldoWorldMapRuntimeStateV01& map,
                                  const std::vector<const VuldoWorldLocationDefinitionV02*>& results);
  // Starts the journey when the destination is the one being confirmed.
  bool DispatchWorldMapTravelConfirmation(VuldoWorldMapRuntimeStateV01& map,
                                          const VuldoWorldLocationDefinitionV02* destination);
  // Played by keys or a pad (no raw pointer), the continent with no province chosen opens on the player's
  // own province, its name shown, or on the first one; the province chosen, or none.
  const VuldoProvinceDefinitionV01* PreselectOwnProvince(VuldoWorldMapRuntimeStateV01& map,
                                                         bool raw_pointer) const;
  VuldoSourceWorldMapButtonV01 SelectedButton() const { return selected_button_; }
  // The steps, the search key and the confirm of keyboard and pad. On the province's map a step chooses
  // the first place, or going back the last, as a press on it does.
  void HandleNavigation(VuldoWorldMapRuntimeStateV01& map, const VuldoProvinceDefinitionV01* province,
                        const std::vector<const VuldoWorldLocationDefinitionV02*>& visible,
                        const VuldoWorldLocationDefinitionV02* selected, VuldoClassicEventV01* event,
                        std::int64_t frame);

 private:
  std::string InformationLine(const VuldoWorldMapRuntimeStateV01& map,
                              const std::vector<const VuldoWorldLocationDefinitionV02*>& results,
                              const VuldoWorldLocationDefinitionV02* selected);
  // What a pass shows: the chosen province with its revealed locations and the search's results among them,
  // the selected location (in a search, the result under the cursor) and the player's own.
  struct Places {
    const VuldoProvinceDefinitionV01* Province = nullptr;
    std::vector<const VuldoWorldLocationDefinitionV02*> Visible;
    std::vector<const VuldoWorldLocationDefinitionV02*> Results;
    const VuldoWorldLocationDefinitionV02* Selected = nullptr;
    // Where the player is, when it lies in the chosen province.
    const VuldoWorldLocationDefinitionV02* Current = nullptr;
    // Where the player is on the continent.
    std::optional<VuldoContinentalPointV01> CurrentOnContinent;
  };
  // Where the pointer is and what it is over.
  struct Pointer {
    bool Present = false;
    VuldoClassicPointV01 Point;
    bool LocalTabHovered = false;
    bool WorldTabHovered = false;
    VuldoSourceWorldMapButtonV01 HoveredButton = VuldoSourceWorldMapButtonV01::None;
  };
  Places FindPlaces(const VuldoWorldMapRuntimeStateV01& map) const;
  // Composes the map with its hover and information line.
  Pointer Compose(VuldoClassicGameStartRendererV01& renderer, const VuldoWorldMapRuntimeStateV01& map,
                  const Places& places);
  // The pass's presses, confirm, search and keys, the first that acts ending the pass.
  void HandleInput(PanelDrawContext& context, VuldoWorldMapRuntimeStateV01& map, const Places& places,
                   const Pointer& pointer);
  // A press on the automap's tab switches to it; one on the world map's own tab is taken.
  bool PressTab(PanelHost& host, const Pointer& pointer, VuldoClassicEventV01& event);
  // Exit, Search or the horse pressed.
  void PressButton(VuldoWorldMapRuntimeStateV01& map, VuldoSourceWorldMapButtonV01 button,
                   const VuldoWorldLocationDefinitionV02* selected, std::int64_t frame);
  // Back goes one screen up, and closes the panel from the continent or on arrival.
  void GoBack(PanelHost& host, VuldoWorldMapRuntimeStateV01& map);
  // A press on a province of the continent or a location of the province; whether it selected one.
  bool PressMap(VuldoClassicGameStartRendererV01& renderer, VuldoWorldMapRuntimeStateV01& map,
                const Places& places, VuldoClassicPointV01 point, VuldoClassicEventV01& event);
  void RequireTravelChoice(std::string_view status);
  // The text field while it takes the search, else null.
  VuldoTextEntryV01* SearchField() const;
  // Opens the text field on the search's text.
  void BeginSearchField(const VuldoWorldMapRuntimeStateV01& map, bool keyboard);
  // The field's part of a search pass: its submit or cancel, Up and Down, a press that brings the keyboard
  // up.
  void HandleSearchField(VuldoWorldMapRuntimeStateV01& map,
                         const std::vector<const VuldoWorldLocationDefinitionV02*>& results,
                         VuldoClassicEventV01* event, std::int64_t frame);

  Services services_;
  VuldoClassicMapScreensV01* screens_ = nullptr;
  VuldoSourceWorldMapButtonV01 selected_button_ = VuldoSourceWorldMapButtonV01::None;
  std::int64_t confirm_frame_ = -1;
  std::int64_t search_opened_frame_ = -1;
  // The text field handed the search over, or left it, to be taken in the panel's next pass.
  bool search_submitted_ = false;
  bool search_left_ = false;
  bool search_keyboard_shown_ = false;
  // The last information line and what it was made from.
  struct PlanCache {
    std::string LocationId;
    std::string Origin;
    std::int64_t WorldMinutes = -1;
    std::int64_t TravelSequence = -1;
    bool Confirmation = false;
    std::string Text;
  };
  std::optional<PlanCache> plan_cache_;
};

}  // namespace vuldo
