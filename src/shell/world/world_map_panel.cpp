/*
 * Runs the world map as a state machine kept in the game's world map state: continent, province,
 * place, information, confirmation, travel, with search as a side branch. Each Draw looks up the
 * places that state refers to, composes the view with them, then hands the same lookup and pointer
 * hit to the input code. Input therefore changes state after the picture is made, and the change
 * shows with the next Draw. Search text comes from a text entry field where the services have one,
 * and otherwise from raw keys. A confirmed journey leaves the panel as an action, queued behind a
 * loading caption when a queue is given.
 */
#include "shell/world/world_map_panel.h"

#include <algorithm>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "base/containers/enum_names.h"
#include "base/containers/scope_guard.h"
#include "base/error.h"
#include "classic_ui/renderer.h"
#include "frontend/text/text_entry.h"
#include "newgame/game_state.h"
#include "shell/game_session.h"
#include "shell/panels/panel_host.h"
#include "shell/panels/panel_menu_input.h"
#include "shell/world/automap_panel.h"
#include "shell/world/world_flow_host.h"
#include "shell/world/world_travel.h"
#include "source/world/continental.h"
#include "source/world/travel_terrain.h"
#include "world/calendar/world_clock.h"
#include "world/travel/travel_runtime.h"

namespace vuldo {
namespace {

using State = VuldoWorldMapStateV01;
using Button = VuldoSourceWorldMapButtonV01;
namespace layout = VuldoClassicMapLayoutV01;

constexpr std::string_view ChooseBeforeTravelling = "Choose a location before traveling.";
// Doubles as a key: RequireTravelChoice compares its status with this text to pick the player
// message, so callers must pass this constant and not a similar wording.
constexpr std::string_view ChooseBeforeTravellingStatus = "WORLD MAP — CHOOSE A LOCATION BEFORE TRAVELING";

// The next index of a list of `count` in registry order, one step forward or back; -1 counts as before the
// first.
std::int32_t Step(std::int32_t index, std::int32_t count, std::int32_t step) {
  // Only the sign of `step` counts, and adding `count` keeps the sum from going negative when
  // stepping back from 0. With 5 entries, forward from 4 gives (4+5+1)%5 = 0 and back from 0 gives
  // (0+5-1)%5 = 4. `count` must not be zero, which the callers ensure by testing for an empty list
  // first.
  return (index + count + (step < 0 ? -1 : 1)) % count;
}

}  // namespace

WorldMapPanel::WorldMapPanel(Services services) : services_(std::move(services)) {
  // These five are used without further checks. The other services (Access, Terrain, TextEntry,
  // QueueLoadingOperation, ButtonDown, IntentDown) may be left out and are tested where they are
  // used.
  RequireArgument(services_.Session != nullptr && services_.Locations != nullptr &&
                      services_.Host != nullptr && services_.Menu != nullptr && services_.Travel != nullptr,
                  "services");
}

// Returns the refusal text, which has also been sent to the player. An empty string means either
// that the map was opened or that there is no game, so it does not by itself prove that the panel
// is up.
std::string WorldMapPanel::TryOpenWorldMap() {
  GameSession& session = *services_.Session;
  if (session.game == nullptr) return {};
  // Without an Access provider the rules are evaluated on a default context; the check is not
  // skipped.
  const VuldoWorldMapAccessResultV02 access = VuldoWorldMapAccessRuntimeV02::Evaluate(
      services_.Access ? services_.Access() : VuldoWorldMapAccessContextV02{});
  if (!access.Allowed()) {
    services_.Host->AddSystemMessage(access.SourceMessage);
    return access.SourceMessage;
  }
  VuldoWorldMapRuntimeStateV01& map = session.game->Universal.WorldMap;
  // Each opening starts on the continent with nothing chosen. The current location and the
  // revealed places in the same state are left alone.
  map.SelectedProvinceId.clear();
  map.SelectedLocationId.clear();
  map.SearchText.clear();
  map.State = State::ContinentalMap;
  map.SearchResultIndex = 0;
  PanelHost& panels = services_.Host->Panels();
  // With another panel open the map takes its place through a switch; the toggle is for opening
  // from play.
  if (panels.AnyOpen())
    panels.SwitchSourcePanel(PanelId::WorldMap);
  else
    panels.TogglePanel(PanelId::WorldMap);
  return {};
}

void WorldMapPanel::OnClosed() {
  // The flags are reset after the cancel because the request's cancel callback sets search_left_.
  // In the other order a flag raised here could survive and end the next search at once.
  if (VuldoTextEntryV01* field = SearchField()) field->Cancel();
  search_submitted_ = search_left_ = false;
  selected_button_ = Button::None;
  // screens_ is first set by Draw, so it is still null for a panel closed before it was ever
  // drawn.
  if (screens_ != nullptr) screens_->EndWorldMapPresentation();
}

void WorldMapPanel::OnToggled(PanelTransition transition) {
  // Opening needs nothing here, since TryOpenWorldMap prepares the state. On closing, only the
  // search is ended; the button highlight and the presentation are left to OnClosed.
  if (transition != PanelTransition::Closed) return;
  if (VuldoTextEntryV01* field = SearchField()) field->Cancel();
  search_submitted_ = search_left_ = false;
}

// Escape steps back one state inside the map; only the continent and the arrival leave it to the host to
// close.
bool WorldMapPanel::OwnsEscape() const {
  const GameSession& session = *services_.Session;
  if (session.game == nullptr) return false;
  // The states answered with false are those in which GoBack closes the panel, so the two switches
  // must be changed together.
  switch (session.game->Universal.WorldMap.State) {
    case State::ProvinceMap:
    case State::LocationSelection:
    case State::LocationInformation:
    case State::TravelConfirmation:
    case State::TravelExecution:
    case State::LocationSearch:
      return true;
    default:
      return false;
  }
}

// Finds the place whose marker box holds the point, or null. Boxes of neighbouring places can
// overlap, so the nearest centre wins and an exact tie goes to the lower SourceSlot, which makes
// the answer independent of the list's order.
const VuldoWorldLocationDefinitionV02* WorldMapPanel::SelectVisibleWorldLocationAt(
    const std::vector<const VuldoWorldLocationDefinitionV02*>& visible, VuldoClassicPointV01 point) {
  const VuldoWorldLocationDefinitionV02* best = nullptr;
  std::int64_t best_distance = std::numeric_limits<std::int64_t>::max();
  for (const VuldoWorldLocationDefinitionV02* location : visible) {
    const std::int32_t left = location->WorldX - 9;
    const std::int32_t top = location->WorldY - 7;
    // The box is 18 by 13 and half open: a place at (100, 50) takes X 91 to 108 and Y 43 to 55.
    if (point.X < left || point.X >= left + 18 || point.Y < top || point.Y >= top + 13) continue;
    const std::int64_t dx = point.X - location->WorldX;
    const std::int64_t dy = point.Y - location->WorldY;
    const std::int64_t distance = dx * dx + dy * dy;
    // With places at X 100 and 110 on one row, a press at X 104 compares 16 with 36 and takes the
    // first, while X 105 gives 25 for both and the slot decides. `best` is set whenever the tie
    // test can hold, as distances inside a box stay far below the starting maximum.
    if (distance < best_distance || (distance == best_distance && location->SourceSlot < best->SourceSlot)) {
      best = location;
      best_distance = distance;
    }
  }
  return best;
}

// Called through InformationLine on each Draw that shows a chosen place, so the planned text is
// cached instead of planning the journey again every time.
std::string WorldMapPanel::WorldMapTravelInformation(const VuldoWorldLocationDefinitionV02* location) {
  GameSession& session = *services_.Session;
  if (location == nullptr || session.game == nullptr || services_.Terrain == nullptr)
    return "Choose a location, then select the horse to travel.";
  const VuldoWorldMapRuntimeStateV01& map = session.game->Universal.WorldMap;
  if (location->LocationId == map.CurrentLocationId)
    return "You are here. The sextant searches; Exit returns to Velmarra.";
  // Part of the cache key because the closing sentence differs: the same plan ends in a prompt for
  // Enter during confirmation and for the horse before it.
  const bool confirmation = map.State == State::TravelConfirmation;
  // All five values must match. A new destination, origin, clock time, travel sequence number or
  // confirmation state each make the text be planned anew.
  if (plan_cache_ && plan_cache_->LocationId == location->LocationId &&
      plan_cache_->Origin == map.CurrentLocationId && plan_cache_->WorldMinutes == map.WorldMinutes &&
      plan_cache_->TravelSequence == map.TravelTransactionSequence &&
      plan_cache_->Confirmation == confirmation)
    return plan_cache_->Text;
  std::string text;
  try {
    // The plan is only read: it is made on a copy of the character.
    VuldoGlobalRpgStateV01 rpg = session.game->Rpg;
    const VuldoOriginalTravelPlanV03 plan = VuldoOriginalTravelRuntimeV03::Plan(
        map, rpg, *services_.Locations, *services_.Terrain, location->LocationId);
    text = fmt::format("{}; {} km. Arrive {}. {}", LocationClassName(location->LocationClass),
                       plan.DistanceKilometers,
                       VuldoOriginalWorldClockRuntimeV01::FormatDateTime(plan.ProjectedWorldMinutes),
                       confirmation ? "Enter to Confirm travel." : "Select the horse to travel.");
  } catch (const Error& error) {
    // A plan refused as an invalid operation is an ordinary answer and becomes text for the
    // player. Errors of other kinds are passed on, so that real faults are not hidden behind that
    // sentence.
    if (error.Kind() != ErrorKind::InvalidOperation) throw;
    text = "This location is not currently available for travel.";
  }
  // The refusal text is stored too, so an unreachable place does not throw again on each Draw
  // while the key stays the same.
  plan_cache_ = PlanCache{location->LocationId,          map.CurrentLocationId, map.WorldMinutes,
                          map.TravelTransactionSequence, confirmation,          text};
  return text;
}

std::string WorldMapPanel::InformationLine(const VuldoWorldMapRuntimeStateV01& map,
                                           const std::vector<const VuldoWorldLocationDefinitionV02*>& results,
                                           const VuldoWorldLocationDefinitionV02* selected) {
  // `results` matters only during the search and `selected` only in the three states with a chosen
  // place; the other lines are fixed texts.
  switch (map.State) {
    case State::ContinentalMap:
      return "Choose a province. Click or use movement and Confirm.";
    case State::ProvinceMap:
      return "Choose a location. The scroll button opens Search.";
    case State::LocationSelection:
    case State::LocationInformation:
    case State::TravelConfirmation:
      return WorldMapTravelInformation(selected);
    case State::TravelExecution:
      return "Preparing the source destination map...";
    case State::Arrival:
      return "Travel complete. Confirm returns to gameplay.";
    case State::LocationSearch:
      return results.empty() ? "No matching revealed location."
                             : fmt::format("{} match(es). Up/Down select, Enter to Confirm.", results.size());
    default:
      return "World map";
  }
}

// Accepts one confirm per frame, from Enter or from the bound menu action. If Enter picks a search
// result in frame 120, confirm_frame_ becomes 120 and a further confirm in that frame is refused,
// so one press cannot run through several states. A refused key event is left unused.
bool WorldMapPanel::ConsumeWorldMapConfirm(VuldoClassicEventV01* event, bool bound_confirm_pressed,
                                           std::int64_t frame) {
  const bool key =
      IsKeyDown(event, VuldoClassicKeyV01::Return) || IsKeyDown(event, VuldoClassicKeyV01::KeypadEnter);
  if (!(key || bound_confirm_pressed) || frame == confirm_frame_) return false;
  confirm_frame_ = frame;
  if (key) event->Used = true;
  return true;
}

void WorldMapPanel::BeginWorldMapSearch(VuldoWorldMapRuntimeStateV01& map, std::int64_t frame) {
  map.SearchText.clear();
  map.SearchResultIndex = 0;
  map.State = State::LocationSearch;
  // Remembered so that HandleWorldMapSearchEntry can ignore the rest of the opening frame.
  search_opened_frame_ = frame;
  search_keyboard_shown_ = false;
  if (services_.TextEntry != nullptr) BeginSearchField(map, false);
}

// Gives the shared text entry only while it is active for the map search, so cancelling through
// this method cannot end an entry begun for another purpose.
VuldoTextEntryV01* WorldMapPanel::SearchField() const {
  VuldoTextEntryV01* field = services_.TextEntry;
  return field != nullptr && field->Active() && field->Context() == VuldoTextEntryContextV01::MapSearch
             ? field
             : nullptr;
}

// Also reopens a search: the field starts with the map's present text, so a submit without results
// loses nothing typed. The caller must have checked that TextEntry is set. Both callbacks hold
// `this`, so the panel must outlive the request.
void WorldMapPanel::BeginSearchField(const VuldoWorldMapRuntimeStateV01& map, bool keyboard) {
  search_submitted_ = search_left_ = false;
  VuldoTextEntryRequestV01 request;
  request.Context = std::string(VuldoTextEntryContextV01::MapSearch);
  request.Initial = map.SearchText;
  request.MaxLength = MaximumSearchText;
  // The text is the map's at once, so that the pass that takes the submit finds its results.
  request.Submit = [this](const std::string& text) {
    if (services_.Session->game != nullptr) services_.Session->game->Universal.WorldMap.SearchText = text;
    // The callbacks only raise flags; the change of state waits for HandleSearchField, which has
    // the current results and the frame at hand.
    search_submitted_ = true;
  };
  request.Cancel = [this] { search_left_ = true; };
  services_.TextEntry->Begin(std::move(request), keyboard);
}

// Deals with the outcome flags before the live field, because after a submit or a cancel the field
// may already be gone. Leaving comes first and drops the text; a submit tries the highlighted
// result.
void WorldMapPanel::HandleSearchField(VuldoWorldMapRuntimeStateV01& map,
                                      const std::vector<const VuldoWorldLocationDefinitionV02*>& results,
                                      VuldoClassicEventV01* event, std::int64_t frame) {
  if (search_left_) {
    search_left_ = false;
    map.SearchText.clear();
    map.State = State::ProvinceMap;
    map.SearchResultIndex = 0;
    selected_button_ = Button::None;
    return;
  }
  if (search_submitted_) {
    search_submitted_ = false;
    // Marks the frame as confirmed, so the Enter that submitted the text does not also confirm the
    // place it selected.
    confirm_frame_ = frame;
    // With nothing found the search stays open on its text.
    if (!SelectWorldMapSearchResult(map, results)) BeginSearchField(map, search_keyboard_shown_);
    return;
  }
  VuldoTextEntryV01* field = SearchField();
  // The search state can be current without a running field and without a flag to explain it. The
  // field is then started again on the kept text, with the on-screen keyboard as it last was.
  if (field == nullptr) {
    BeginSearchField(map, search_keyboard_shown_);
    field = SearchField();
  }
  if (field == nullptr) return;
  // Changed text gives a different result list, so the highlight returns to the first entry. The
  // list passed in was made before this change; FindPlaces builds the new one on the next Draw.
  if (field->Text() != map.SearchText) {
    map.SearchText = field->Text();
    map.SearchResultIndex = 0;
  }
  search_keyboard_shown_ = field->KeyboardShown();
  if (event == nullptr) return;
  // A press anywhere on the map counts as a wish to type while searching, apart from one on a tab,
  // which HandleInput has already taken.
  if (event->IsMouseDown(0)) {
    event->Used = true;
    field->ShowKeyboard();
    search_keyboard_shown_ = true;
    return;
  }
  // The field takes the keys but the arrows, which step through the results.
  if (event->Kind != VuldoClassicEventKindV01::KeyDown) return;
  event->Used = true;
  const std::int32_t step = event->Key == VuldoClassicKeyV01::Up     ? -1
                            : event->Key == VuldoClassicKeyV01::Down ? 1
                                                                     : 0;
  if (step != 0 && !results.empty()) {
    const auto count = static_cast<std::int32_t>(results.size());
    // The double remainder wraps both ways, since % keeps the sign of a negative number: with 3
    // results, up from 0 gives (-1 % 3 + 3) % 3 = 2.
    map.SearchResultIndex = ((map.SearchResultIndex + step) % count + count) % count;
  }
}

// Makes the highlighted result the chosen place and leaves the search. Returns false and changes
// nothing when the list is empty, which lets the caller keep the search open.
bool WorldMapPanel::SelectWorldMapSearchResult(
    VuldoWorldMapRuntimeStateV01& map, const std::vector<const VuldoWorldLocationDefinitionV02*>& results) {
  if (results.empty()) return false;
  // The index may be left over from a longer list: 4 with two results becomes 1.
  map.SearchResultIndex =
      std::clamp<std::int32_t>(map.SearchResultIndex, 0, static_cast<std::int32_t>(results.size()) - 1);
  map.SelectedLocationId = results[static_cast<std::size_t>(map.SearchResultIndex)]->LocationId;
  map.State = State::LocationSelection;
  selected_button_ = Button::None;
  return true;
}

// Edits the search text directly from key events, for use without a text entry service. Returns
// whether the key was taken; other keys stay unused for whoever comes next.
bool WorldMapPanel::ApplyWorldMapSearchKey(VuldoWorldMapRuntimeStateV01& map,
                                           const std::vector<const VuldoWorldLocationDefinitionV02*>& results,
                                           VuldoClassicEventV01& event, std::int64_t frame) {
  if (event.Kind != VuldoClassicEventKindV01::KeyDown) return false;
  bool confirm = false;
  if (event.Key == VuldoClassicKeyV01::Backspace) {
    // Only characters 32 to 126 are added below, one byte each, so removing one byte removes one
    // whole character.
    if (!map.SearchText.empty()) map.SearchText.pop_back();
  } else if (event.IsEnter()) {
    confirm = true;
    confirm_frame_ = frame;
    SelectWorldMapSearchResult(map, results);
  } else if (event.Key == VuldoClassicKeyV01::Escape) {
    map.SearchText.clear();
    map.State = State::ProvinceMap;
  } else if (event.Character >= 32 && event.Character <= 126) {
    // At the limit a further character is dropped, yet the key still counts as taken and the
    // highlight still goes back to the first result.
    if (map.SearchText.size() < MaximumSearchText)
      map.SearchText.push_back(static_cast<char>(event.Character));
  } else {
    return false;
  }
  // Enter is exempt because the index has just been used to select a result; resetting it would
  // lose the highlight when the search stays open.
  if (!confirm) map.SearchResultIndex = 0;
  event.Used = true;
  if (map.State == State::LocationSelection) selected_button_ = Button::None;
  return true;
}

void WorldMapPanel::HandleWorldMapSearchEntry(
    VuldoWorldMapRuntimeStateV01& map, const std::vector<const VuldoWorldLocationDefinitionV02*>& results,
    VuldoClassicEventV01* event, std::int64_t frame) {
  // The key that opened the search does not type into it.
  if (frame == search_opened_frame_) {
    if (event != nullptr && event->Kind == VuldoClassicEventKindV01::KeyDown) event->Used = true;
    return;
  }
  // With a text entry service the field handles everything from here, and the menu actions below
  // are not consulted.
  if (services_.TextEntry != nullptr) {
    HandleSearchField(map, results, event, frame);
    return;
  }
  if (services_.Menu->ConsumeMenuBack()) {
    map.SearchText.clear();
    map.State = State::ProvinceMap;
    map.SearchResultIndex = 0;
    selected_button_ = Button::None;
    return;
  }
  // Typed keys come before navigation and confirm, so a key taken as text does not also move the
  // highlight or select a result in the same pass.
  if (TakeTypedKey(*services_.Menu, event)) {
    ApplyWorldMapSearchKey(map, results, *event, frame);
    return;
  }
  if (const std::int32_t step = services_.Menu->ConsumeMenuNavigation(); step != 0 && !results.empty()) {
    const auto count = static_cast<std::int32_t>(results.size());
    map.SearchResultIndex = ((map.SearchResultIndex + step) % count + count) % count;
    return;
  }
  // The menu action is consumed even when this frame has already confirmed; it is then dropped,
  // not saved for the next frame.
  if (services_.Menu->ConsumeMenuConfirm() && frame != confirm_frame_) {
    confirm_frame_ = frame;
    SelectWorldMapSearchResult(map, results);
    return;
  }
  if (event != nullptr) ApplyWorldMapSearchKey(map, results, *event, frame);
}

// Starts the journey only from the confirmation state and only for the place that was chosen
// there. Returns false without a change otherwise.
bool WorldMapPanel::DispatchWorldMapTravelConfirmation(VuldoWorldMapRuntimeStateV01& map,
                                                       const VuldoWorldLocationDefinitionV02* destination) {
  if (destination == nullptr || map.State != State::TravelConfirmation ||
      map.SelectedLocationId != destination->LocationId)
    return false;
  // Set before the action is queued or run, so a second confirm fails the test above and cannot
  // start the journey twice.
  map.State = State::TravelExecution;
  WorldTravel* travel = services_.Travel;
  // The action may run after this call has returned, so it takes the id by value and looks the
  // place up again, and it holds the services' pointers instead of the panel.
  const std::string location_id = destination->LocationId;
  const VuldoWorldLocationRegistryV02* locations = services_.Locations;
  GameSession* session = services_.Session;
  std::function<void()> action = [travel, locations, location_id, session] {
    // The loading operation showed its caption over the transition screen: play resumes after the journey,
    // whatever its end, unless the game itself went away.
    const ScopeGuard resume([session] {
      if (session->game != nullptr && session->ScreenState == VuldoGameStartScreenV01::Transition)
        session->ScreenState = VuldoGameStartScreenV01::Gameplay;
    });
    travel->ExecuteWorldTravel(locations->Require(location_id), true);
  };
  if (services_.QueueLoadingOperation)
    services_.QueueLoadingOperation(std::string(TravellingCaption), std::move(action));
  else
    action();
  return true;
}

void WorldMapPanel::RequireTravelChoice(std::string_view status) {
  services_.Session->Status = std::string(status);
  services_.Host->AddSystemMessage(status == ChooseBeforeTravellingStatus
                                       ? ChooseBeforeTravelling
                                       : "Select the horse to begin your journey.");
}

void WorldMapPanel::Draw(PanelDrawContext& context) {
  GameSession& session = *services_.Session;
  if (context.Renderer == nullptr || session.game == nullptr) return;
  VuldoClassicGameStartRendererV01& renderer = *context.Renderer;
  // Kept for Compose, and for OnClosed, which has no renderer of its own to end the presentation
  // with.
  screens_ = &renderer.Maps();
  screens_->BeginWorldMapPresentation();
  VuldoWorldMapRuntimeStateV01& map = session.game->Universal.WorldMap;
  const Places places = FindPlaces(map);
  const Pointer pointer = Compose(renderer, map, places);
  HandleInput(context, map, places, pointer);
}

// Resolves the ids in the map state to registry entries for one Draw. The pointers refer to the
// registry's own elements, so they hold only while its lists stay unchanged. An id that is empty
// or unknown leaves its pointer null.
WorldMapPanel::Places WorldMapPanel::FindPlaces(const VuldoWorldMapRuntimeStateV01& map) const {
  const VuldoWorldLocationRegistryV02& registry = *services_.Locations;
  Places places;
  for (const VuldoProvinceDefinitionV01& candidate : registry.Provinces)
    if (!map.SelectedProvinceId.empty() && candidate.ProvinceId == map.SelectedProvinceId)
      places.Province = &candidate;
  // The marker on the continent is shown only for an active place that is not a bootstrap
  // location; otherwise the point stays unset.
  if (const VuldoWorldLocationDefinitionV02* current = registry.Find(map.CurrentLocationId);
      current != nullptr && current->Active() && !current->IsBootstrapLocation)
    for (const VuldoProvinceDefinitionV01& province : registry.Provinces)
      if (province.ProvinceId == current->ProvinceId)
        places.CurrentOnContinent = Continental(province, *current);
  if (places.Province != nullptr) {
    // Visible is the province's revealed places with no text filter, for drawing and pressing;
    // Results narrows the same set by the search text.
    places.Visible = registry.Search(places.Province->ProvinceId, "", &map.RevealedLocationIds);
    places.Results = registry.Search(places.Province->ProvinceId, map.SearchText, &map.RevealedLocationIds);
    const VuldoWorldLocationDefinitionV02* current = registry.Find(map.CurrentLocationId);
    if (current != nullptr && current->ProvinceId == places.Province->ProvinceId) places.Current = current;
  }
  // During a search the highlighted result stands in for the chosen place, so the view follows the
  // arrows before anything is confirmed. SelectedLocationId is written only when a result is
  // taken.
  if (map.State == State::LocationSearch) {
    if (!places.Results.empty())
      places.Selected = places.Results[static_cast<std::size_t>(std::clamp<std::int32_t>(
          map.SearchResultIndex, 0, static_cast<std::int32_t>(places.Results.size()) - 1))];
  } else {
    for (const VuldoWorldLocationDefinitionV02& location : registry.Locations)
      if (!map.SelectedLocationId.empty() && location.LocationId == map.SelectedLocationId)
        places.Selected = &location;
  }
  return places;
}

// Composes the view and returns the hover found for it, so that a press acts on the same tab or
// button that was drawn as hovered. Draw must have set screens_ first.
WorldMapPanel::Pointer WorldMapPanel::Compose(VuldoClassicGameStartRendererV01& renderer,
                                              const VuldoWorldMapRuntimeStateV01& map, const Places& places) {
  Pointer pointer;
  VuldoClassicWorldMapViewV01 view;
  pointer.Present = renderer.TryPointer(pointer.Point);
  MapTabHover(renderer, view.LocalTabHovered, view.WorldTabHovered);
  if (pointer.Present) {
    // Provinces react only on the continent, and the buttons only once a province is chosen, which
    // is also when HandleInput accepts them.
    if (map.State == State::ContinentalMap)
      view.HoveredProvinceIndex =
          renderer.Compositor().RaceMap().ProvinceAt(pointer.Point.X, pointer.Point.Y);
    if (places.Province != nullptr)
      view.HoveredButton = VuldoClassicMapScreensV01::SourceWorldMapButtonAt(pointer.Point);
  }
  view.State = map;
  view.Province = places.Province;
  view.SelectedLocation = places.Selected;
  view.CurrentLocation = places.Current;
  view.CurrentContinentalPoint = places.CurrentOnContinent;
  view.Provinces = services_.Locations->Provinces;
  view.VisibleLocations = places.Visible;
  view.InformationText = InformationLine(map, places.Results, places.Selected);
  view.SelectedButton = selected_button_;
  screens_->ComposeWorldMap(view);
  pointer.LocalTabHovered = view.LocalTabHovered;
  pointer.WorldTabHovered = view.WorldTabHovered;
  pointer.HoveredButton = view.HoveredButton;
  return pointer;
}

// The first handler that applies ends the pass, so the order is the priority: tabs, travel
// confirmation, search, buttons, back, a press on the map, then keys and pad.
void WorldMapPanel::HandleInput(PanelDrawContext& context, VuldoWorldMapRuntimeStateV01& map,
                                const Places& places, const Pointer& pointer) {
  const std::int64_t frame = context.Pass.Frame;
  VuldoClassicEventV01* event = context.Pass.Event;
  const bool pressed = event != nullptr && event->IsMouseDown(0) && pointer.Present;
  if (pressed && PressTab(context.Host, pointer, *event)) return;
  // The state is tested first, so in other states the menu's confirm is not consumed here and
  // still reaches HandleNavigation.
  if (map.State == State::TravelConfirmation &&
      ConsumeWorldMapConfirm(event, services_.Menu->ConsumeMenuConfirm(), frame)) {
    if (places.Selected != nullptr)
      DispatchWorldMapTravelConfirmation(map, places.Selected);
    else
      RequireTravelChoice(ChooseBeforeTravellingStatus);
    return;
  }
  // The search takes all input but the tabs, so the buttons and the places on the map do not react
  // until it ends.
  if (map.State == State::LocationSearch) {
    HandleWorldMapSearchEntry(map, places.Results, event, frame);
    return;
  }
  if (pressed && places.Province != nullptr && pointer.HoveredButton != Button::None) {
    event->Used = true;
    PressButton(map, pointer.HoveredButton, places.Selected, frame);
    return;
  }
  if (services_.Menu->ConsumeMenuBack()) {
    GoBack(context.Host, map);
    return;
  }
  // A press that hits no province or place falls through to the navigation with its event unused.
  if (pressed && PressMap(*context.Renderer, map, places, pointer.Point, *event)) return;
  HandleNavigation(map, places.Province, places.Visible, places.Selected, event, frame);
}

bool WorldMapPanel::PressTab(PanelHost& host, const Pointer& pointer, VuldoClassicEventV01& event) {
  if (pointer.LocalTabHovered) {
    event.Used = true;
    selected_button_ = Button::None;
    host.SwitchSourcePanel(PanelId::Automap);
    return true;
  }
  // The world tab is already showing: the press is used up so that it does not reach the map
  // beneath, and nothing else changes.
  if (!pointer.WorldTabHovered) return false;
  event.Used = true;
  return true;
}

void WorldMapPanel::PressButton(VuldoWorldMapRuntimeStateV01& map, Button button,
                                const VuldoWorldLocationDefinitionV02* selected, std::int64_t frame) {
  selected_button_ = button;
  switch (button) {
    case Button::Exit:
      map.State = State::ContinentalMap;
      map.SelectedProvinceId.clear();
      map.SelectedLocationId.clear();
      selected_button_ = Button::None;
      break;
    case Button::Search:
      BeginWorldMapSearch(map, frame);
      // Find pressed with the pointer, which has no keys, types on the on-screen keyboard.
      if (VuldoTextEntryV01* field = SearchField()) {
        field->ShowKeyboard();
        search_keyboard_shown_ = true;
      }
      break;
    case Button::Travel:
      // The horse pressed again sets out, as Enter does: a player with the pointer alone has no Enter.
      if (map.State == State::TravelConfirmation && selected != nullptr &&
          selected->LocationId == map.SelectedLocationId) {
        confirm_frame_ = frame;
        DispatchWorldMapTravelConfirmation(map, selected);
      } else if (selected != nullptr) {
        map.SelectedLocationId = selected->LocationId;
        map.State = State::TravelConfirmation;
        services_.Session->Status = "WORLD MAP — ENTER TO CONFIRM TRAVEL";
      } else {
        RequireTravelChoice(ChooseBeforeTravellingStatus);
      }
      break;
    case Button::None:
      break;
  }
}

// Undoes one step at a time: from the travel confirmation it goes to information, selection,
// province and continent, and a fifth step closes the panel. The chosen place is kept until the
// selection itself is left.
void WorldMapPanel::GoBack(PanelHost& host, VuldoWorldMapRuntimeStateV01& map) {
  switch (map.State) {
    case State::ContinentalMap:
    case State::Arrival:
      host.CloseSourcePanel();
      break;
    case State::ProvinceMap:
      map.State = State::ContinentalMap;
      map.SelectedProvinceId.clear();
      map.SelectedLocationId.clear();
      break;
    case State::LocationSelection:
      map.State = State::ProvinceMap;
      map.SelectedLocationId.clear();
      break;
    case State::LocationInformation:
      map.State = State::LocationSelection;
      break;
    case State::TravelConfirmation:
    case State::TravelExecution:
      map.State = State::LocationInformation;
      break;
    default:
      break;
  }
}

bool WorldMapPanel::PressMap(VuldoClassicGameStartRendererV01& renderer, VuldoWorldMapRuntimeStateV01& map,
                             const Places& places, VuldoClassicPointV01 point, VuldoClassicEventV01& event) {
  // Cleared before the hit test, so a press on empty map also removes the button highlight.
  selected_button_ = Button::None;
  if (map.State == State::ContinentalMap) {
    const std::int32_t index = renderer.Compositor().RaceMap().ProvinceAt(point.X, point.Y);
    for (const VuldoProvinceDefinitionV01& candidate : services_.Locations->Provinces) {
      // A negative index means that the point lies on no province.
      if (index < 0 || candidate.ProvinceIndex != index) continue;
      event.Used = true;
      map.SelectedProvinceId = candidate.ProvinceId;
      map.SelectedLocationId.clear();
      map.State = State::ProvinceMap;
      return true;
    }
    return false;
  }
  // A place can still be picked during confirmation; that drops back to the selection, so the new
  // destination needs its own confirmation.
  if (map.State != State::ProvinceMap && map.State != State::LocationSelection &&
      map.State != State::LocationInformation && map.State != State::TravelConfirmation)
    return false;
  const VuldoWorldLocationDefinitionV02* hit = SelectVisibleWorldLocationAt(places.Visible, point);
  if (hit == nullptr) return false;
  event.Used = true;
  map.SelectedLocationId = hit->LocationId;
  map.State = State::LocationSelection;
  return true;
}

// Gives keyboard and pad players a starting province on the continent: the one holding the current
// location, or the registry's first. It writes the choice into the map state, so it acts once and
// then returns null until the selection is cleared. With a raw pointer nothing is preselected.
const VuldoProvinceDefinitionV01* WorldMapPanel::PreselectOwnProvince(VuldoWorldMapRuntimeStateV01& map,
                                                                      bool raw_pointer) const {
  const VuldoWorldLocationRegistryV02& registry = *services_.Locations;
  if (map.State != State::ContinentalMap || !map.SelectedProvinceId.empty() || raw_pointer ||
      registry.Provinces.empty())
    return nullptr;
  const VuldoWorldLocationDefinitionV02* current = registry.Find(map.CurrentLocationId);
  const VuldoProvinceDefinitionV01* province = &registry.Provinces.front();
  for (const VuldoProvinceDefinitionV01& candidate : registry.Provinces)
    if (current != nullptr && candidate.ProvinceId == current->ProvinceId) province = &candidate;
  map.SelectedProvinceId = province->ProvinceId;
  return province;
}

void WorldMapPanel::HandleNavigation(VuldoWorldMapRuntimeStateV01& map,
                                     const VuldoProvinceDefinitionV01* province,
                                     const std::vector<const VuldoWorldLocationDefinitionV02*>& visible,
                                     const VuldoWorldLocationDefinitionV02* selected,
                                     VuldoClassicEventV01* event, std::int64_t frame) {
  const VuldoWorldLocationRegistryV02& registry = *services_.Locations;
  // The lookup for this pass was made before the preselection, so the new province has to replace
  // the null one for a step or a confirm to work at once.
  if (const VuldoProvinceDefinitionV01* own =
          PreselectOwnProvince(map, services_.Menu->RawScreenPointerAllowed()))
    province = own;
  // Both axes are read every time, so a horizontal step is used up even when a vertical one takes
  // precedence.
  const std::int32_t vertical = services_.Menu->ConsumeMenuNavigation();
  const std::int32_t horizontal = services_.Menu->ConsumeMenuHorizontal();
  const std::int32_t step = vertical != 0 ? vertical : horizontal;
  const auto button = [this](std::string_view binding) {
    return services_.ButtonDown && services_.ButtonDown(binding);
  };
  if (map.State == State::ContinentalMap && step != 0 && !registry.Provinces.empty()) {
    // -1 stands for no chosen province, from which a step forward lands on the first.
    std::int32_t index = -1;
    for (std::size_t i = 0; i < registry.Provinces.size(); ++i)
      if (province == &registry.Provinces[i]) index = static_cast<std::int32_t>(i);
    const auto count = static_cast<std::int32_t>(registry.Provinces.size());
    map.SelectedProvinceId =
        registry.Provinces[static_cast<std::size_t>(Step(index, count, step))].ProvinceId;
    return;
  }
  // Interact or the West button opens the search, but only where a province's places are shown and
  // no confirmation is pending.
  if ((map.State == State::ProvinceMap || map.State == State::LocationSelection ||
       map.State == State::LocationInformation) &&
      ((services_.IntentDown && services_.IntentDown(VuldoInputIntentV01::Interact)) || button("West"))) {
    BeginWorldMapSearch(map, frame);
    return;
  }
  // On the province's map a step chooses a place as a press on it does, so that the place shows with its
  // name and its blinking outline: the first going forwards, the last going back.
  if (map.State == State::ProvinceMap && step != 0 && !visible.empty()) {
    map.SelectedLocationId = (step > 0 ? visible.front() : visible.back())->LocationId;
    map.State = State::LocationSelection;
    selected_button_ = Button::None;
    return;
  }
  if (map.State == State::LocationSelection && step != 0 && !visible.empty()) {
    std::int32_t index = -1;
    for (std::size_t i = 0; i < visible.size(); ++i)
      if (visible[i] == selected) index = static_cast<std::int32_t>(i);
    const auto count = static_cast<std::int32_t>(visible.size());
    map.SelectedLocationId = visible[static_cast<std::size_t>(Step(index, count, step))]->LocationId;
    return;
  }

  // The North button confirms on the information page only; elsewhere the shared confirm decides,
  // with its limit of one per frame.
  const bool confirmed = (map.State == State::LocationInformation && button("North")) ||
                         ConsumeWorldMapConfirm(event, services_.Menu->ConsumeMenuConfirm(), frame);
  if (!confirmed) return;
  // Each confirm advances one state, from continent through province, selection and information to
  // the travel confirmation. The confirm after that is taken by HandleInput, which dispatches the
  // journey.
  switch (map.State) {
    case State::ContinentalMap:
      if (province != nullptr) map.State = State::ProvinceMap;
      break;
    case State::ProvinceMap:
      // A province with no revealed places keeps its map open, as there is nothing to select.
      if (!visible.empty()) {
        map.SelectedLocationId = visible.front()->LocationId;
        map.State = State::LocationSelection;
      }
      break;
    case State::LocationSelection:
      map.State = State::LocationInformation;
      break;
    case State::LocationInformation:
      if (selected != nullptr) {
        map.State = State::TravelConfirmation;
        services_.Session->Status = "WORLD MAP — PRESS A / ENTER TO CONFIRM TRAVEL";
      } else {
        RequireTravelChoice("WORLD MAP — SELECT THE HORSE TO TRAVEL");
      }
      break;
    case State::Arrival:
      services_.Host->Panels().CloseSourcePanel();
      break;
    default:
      break;
  }
}

}  // namespace vuldo
