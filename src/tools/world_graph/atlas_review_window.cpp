/*
 * Updates pass the two keys to the model, and repaints draw the model's current page, selection
 * and status. A pressed button does not change the model while it is being drawn; it leaves a
 * callback that runs after the window has been finished, so references taken from the model stay
 * good throughout the drawing. Search text is the exception and reaches the model during drawing.
 * An exception from drawing or from the callback is caught and reported to the scene.
 */
#include "tools/world_graph/atlas_review_window.h"

#include <algorithm>
#include <exception>
#include <utility>

#include <fmt/core.h>

#include "base/containers/enum_names.h"
#include "base/text/number_format.h"
#include "engine/input/input_state.h"
#include "engine/interface/interface_pass.h"
#include "engine/scene/scene.h"

namespace vuldo {
namespace {

using Choice = VuldoAtlasReviewControllerV01::Choice;

constexpr float kTextSize = 13.0f;
constexpr float kDragBand = 24.0f;

}  // namespace

// The input state is kept by reference and has to outlive this component.
VuldoAtlasReviewWindowV01::VuldoAtlasReviewWindowV01(const engine::InputState& input, bool development,
                                                     std::filesystem::path application_data_path)
    : Component(engine::ComponentSchedule{.Update = engine::UpdateBand::Driver, .InterfacePass = true}),
      input_(input),
      model_(development, std::move(application_data_path)) {}

// The gate is read from the model, which received the development flag in the constructor, so both
// go by the same value.
void VuldoAtlasReviewWindowV01::OnCreated() {
  if (!model_.DevelopmentGateOpen()) SetEnabled(false);
}

// A new session and a shutdown are treated alike, which is why the flag goes unused.
void VuldoAtlasReviewWindowV01::OnSessionBoundary(bool shutting_down) {
  (void)shutting_down;
  model_.CloseForSessionBoundary();
}

// Runs whether or not the window is open, because F10 has to reach the model while it is closed.
void VuldoAtlasReviewWindowV01::OnUpdate() {
  model_.HandleKeys(input_.KeyWentDown("F10"), input_.KeyWentDown("Escape"));
}

void VuldoAtlasReviewWindowV01::OnInterfacePass() {
  engine::InterfacePass& pass = GetScene().System<engine::InterfacePass>();
  // Only the pass's own calls carry an event; a scene without the pass calls nothing to draw.
  if (pass.Current() == nullptr) return;
  // Set ahead of the repaint test, so the depth is given on each event and not just on those that
  // draw.
  pass.SetDepth(Depth);
  if (!pass.IsRepaint() || !model_.IsOpen() || !model_.DevelopmentGateOpen()) return;
  engine::Painter& paint = pass.Paint();
  // Stays empty unless a button is pressed, and lives here so that it outlasts Draw, which fills
  // it.
  std::function<void()> action;
  try {
    // The callback runs inside the same try as the drawing, so a failed model call is reported the
    // same way as a failed drawing.
    Draw(paint, GetScene().Screen(), action);
    if (action) action();
  } catch (...) {
    // A failed press or drawing goes to the log; the window keeps what the model got to.
    paint.EndWindow();
    GetScene().ReportError(std::current_exception(), "the atlas review window");
  }
}

void VuldoAtlasReviewWindowV01::Draw(engine::Painter& paint, const engine::ScreenSize& screen,
                                     std::function<void()>& action) {
  // Leaves 18 units on each side at the initial position: a 1920 by 1080 screen gives 1884 by
  // 1044. An 800-wide screen still gets the minimum of 900. Only the size is reset on each
  // drawing; the position is left alone.
  window_.Width = std::max(900.0f, static_cast<float>(screen.Width) - 36.0f);
  window_.Height = std::max(620.0f, static_cast<float>(screen.Height) - 36.0f);
  // Must come before the parts below, which read the page: refreshing later would show the old
  // page beside the new filters.
  model_.RefreshQuery();
  paint.BeginMovableWindow(Title, Serial(), window_, kTextSize, kDragBand);
  paint.WindowLabel(
      "DEVELOPMENT BUILD ONLY • F10 / ESC CLOSE • INDEX IS CROSS-CHECKED AGAINST THE SHIPPED PACKAGE STORE");
  // The three parts share one `action`, so if more than one button reported a press in a drawing,
  // the last one drawn would win.
  DrawFilters(paint, action);
  DrawNavigation(paint, action);
  DrawList(paint, action);
  // Takes the one line that DrawList leaves free at the bottom.
  paint.WindowLabel(model_.LastStatus());
  paint.EndWindow();
}

void VuldoAtlasReviewWindowV01::DrawChoice(engine::Painter& paint, std::string_view caption, Choice choice,
                                           float width, std::function<void()>& action) {
  // A reference into the live query, usable because the press below only stores a call and changes
  // no filter yet.
  const VuldoAtlasReviewQueryV01& query = model_.Query();
  const std::string& value = choice == Choice::Province        ? query.ProvinceId
                             : choice == Choice::LocationClass ? query.LocationClass
                             : choice == Choice::MapFamily     ? query.MapFamily
                                                               : query.ValidationDisposition;
  paint.WindowLabel(caption, 64.0f);
  // An empty value means no filter and is shown as ALL. The lambda copies `choice` because it runs
  // after this method has returned.
  if (paint.WindowButton(value.empty() ? "ALL" : value, width))
    action = [this, choice] { model_.CycleChoice(choice); };
}

void VuldoAtlasReviewWindowV01::DrawFilters(engine::Painter& paint, std::function<void()>& action) {
  paint.BeginRow();
  paint.WindowLabel("Search", 52.0f);
  // Typing goes to the model at once; the page is asked for again at the next drawing.
  std::string search = model_.Query().Search;
  // Query() is read-only, so the field edits a copy and a change goes back through SetSearch.
  if (paint.WindowTextField("##search", search, 260.0f)) model_.SetSearch(search);
  DrawChoice(paint, "Province", Choice::Province, 230.0f, action);
  DrawChoice(paint, "Location", Choice::LocationClass, 190.0f, action);
  paint.EndRow();

  paint.BeginRow();
  DrawChoice(paint, "Family", Choice::MapFamily, 330.0f, action);
  DrawChoice(paint, "Disposition", Choice::ValidationDisposition, 270.0f, action);
  if (paint.WindowButton("Exceptions: " + std::string(EnumName(model_.Query().ExceptionFilter)), 210.0f))
    action = [this] { model_.CycleExceptionFilter(); };
  if (paint.WindowButton("Clear filters", 110.0f)) action = [this] { model_.ClearFilters(); };
  paint.EndRow();
}

void VuldoAtlasReviewWindowV01::DrawNavigation(engine::Painter& paint, std::function<void()>& action) {
  const std::optional<VuldoAtlasReviewPageV01>& page = model_.Page();
  paint.BeginRow();
  // The step buttons are not disabled at the first or last page or map; the model receives the
  // step and decides what it does.
  if (paint.WindowButton("◀ Page", 80.0f)) action = [this] { model_.ChangePage(-1); };
  // The page index counts from 0, so index 0 of 3 pages reads "Page 1/3". "matches" counts the
  // filtered entries over all pages, "atlas" those of the whole index.
  paint.WindowLabel(page ? fmt::format("Page {}/{} • matches {} • atlas {}",
                                       FormatGrouped(page->PageIndex + 1), FormatGrouped(page->TotalPages),
                                       FormatGrouped(page->TotalEntries), FormatGrouped(model_.EntryCount()))
                         : std::string("No index"),
                    330.0f);
  if (paint.WindowButton("Page ▶", 80.0f)) action = [this] { model_.ChangePage(1); };
  if (paint.WindowButton("Previous map", 105.0f)) action = [this] { model_.MoveSelection(-1); };
  if (paint.WindowButton("Next map", 95.0f)) action = [this] { model_.MoveSelection(1); };
  if (paint.WindowButton("Random sample", 110.0f)) action = [this] { model_.SelectRandom(); };
  if (paint.WindowButton("Next exception", 110.0f)) action = [this] { model_.SelectNextException(); };
  if (paint.WindowButton("Blocking/review", 110.0f)) action = [this] { model_.SelectBlockingOrReview(); };
  paint.RowFlexibleSpace();
  // Takes effect after this drawing, so the window is still completed once more before it
  // disappears.
  if (paint.WindowButton("CLOSE", 80.0f)) action = [this] { model_.Close(); };
  paint.EndRow();
}

void VuldoAtlasReviewWindowV01::DrawList(engine::Painter& paint, std::function<void()>& action) {
  // The two views take the room down to the status line.
  const float height = -paint.WindowLineHeight();
  const std::string selected = model_.SelectedMapId();
  paint.BeginRow();
  paint.BeginScrollView(window_.Width * 0.56f, height, list_scroll_);
  if (const std::optional<VuldoAtlasReviewPageV01>& page = model_.Page()) {
    for (const VuldoAtlasReviewEntryV01& entry : page->Entries) {
      // Compared by map id, not by row, so the mark follows the map from page to page and is
      // absent when filters hide it. Without a selection the id is empty and matches no entry,
      // since a checked index has no blank ids.
      const bool chosen = entry.MapId == selected;
      // M marks a materialized map, P one stored as a package of its own; the number after E is
      // the exception count.
      const std::string text =
          fmt::format("{}{}  {}  [{}]  E:{}", chosen ? "▶ " : "  ", entry.Materialized ? "M" : "P",
                      entry.MapId, entry.MapFamily, entry.ExceptionCount);
      // The id is copied into the callback, which runs after the loop and must not depend on
      // `entry`, a reference into the page.
      if (paint.WindowListEntry(text, chosen))
        action = [this, map_id = entry.MapId] { model_.SelectMap(map_id); };
    }
  }
  paint.EndScrollView();
  paint.BeginScrollView(0.0f, height, details_scroll_);
  DrawDetails(paint, action);
  paint.EndScrollView();
  paint.EndRow();
}

void VuldoAtlasReviewWindowV01::DrawDetails(engine::Painter& paint, std::function<void()>& action) {
  // Both are needed: an entry can be selected without a product, and then the hint is shown.
  // Returning here is fine for the caller's scroll view, as no row has been opened yet.
  if (model_.Selected() == nullptr || model_.SelectedProduct() == nullptr) {
    paint.WindowLabel("Select a map to inspect its actual normalized package.");
    return;
  }
  for (const std::string& line : model_.DetailLines()) paint.WindowLabel(line);
  paint.BeginRow();
  if (paint.WindowButton("◀ Level", 75.0f)) action = [this] { model_.ChangeLevel(-1); };
  paint.WindowLabel(model_.SelectedLevelId());
  if (paint.WindowButton("Level ▶", 75.0f)) action = [this] { model_.ChangeLevel(1); };
  paint.EndRow();
  paint.BeginRow();
  if (paint.WindowButton("◀ Arrival", 75.0f)) action = [this] { model_.ChangeArrival(-1); };
  const std::string arrival = model_.SelectedArrivalId();
  // An empty id means there is no arrival to choose; the load button below is tied to the same
  // list through its last argument.
  paint.WindowLabel(arrival.empty() ? std::string("NO ARRIVAL") : arrival);
  if (paint.WindowButton("Arrival ▶", 75.0f)) action = [this] { model_.ChangeArrival(1); };
  paint.EndRow();
  if (paint.WindowButton("LOAD SELECTED MAP THROUGH PRODUCTION LOADER", 0.0f, 36.0f,
                         !model_.Arrivals().empty()))
    action = [this] { model_.LoadSelectedMap(); };
}

}  // namespace vuldo
