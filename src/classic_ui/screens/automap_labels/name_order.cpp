#include "classic_ui/screens/automap_labels/name_order.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "classic_ui/screens/automap_labels/name_places.h"
#include "classic_ui/screens/automap_labels/whole_page.h"
#include "classic_ui/screens/map_screens.h"
#include "maps/settlements/interior_records.h"

namespace vuldo::VuldoAutomapLabelsV01 {

namespace {

// The names go down the page and then from left to right on it (cell x grows to the left): an order of the
// town's own, so that where the player stands and which part of the town the map shows change none of them.
std::vector<const VuldoAutomapBuildingLabelV02*> LabelsDownThePage(const VuldoAutomapProjectionV02& p) {
  std::vector<const VuldoAutomapBuildingLabelV02*> order;
  for (const VuldoAutomapBuildingLabelV02& label : p.BuildingLabels) order.push_back(&label);
  std::stable_sort(order.begin(), order.end(),
                   [](const auto* a, const auto* b) { return a->Y != b->Y ? a->Y < b->Y : a->X > b->X; });
  return order;
}

bool GivesWay(const VuldoAutomapBuildingLabelV02& label) { return Yielding(label) > 0; }

// The names nearest the marked places go before the others, the gates' and those of the places that the
// player has been inside or noted: where names crowd about a gate, the inn by the way in keeps its name and
// one across the town gives way. Of two at one distance, the one down the page goes first. The stores keep
// their order down the page, so that their pins do not ring a marked store's door. Without a marked place
// the order stays down the page.
void NearestTheMarkedFirst(const VuldoAutomapProjectionV02& p,
                           std::vector<const VuldoAutomapBuildingLabelV02*>& order) {
  std::vector<const VuldoAutomapBuildingLabelV02*> marked;
  for (const VuldoAutomapBuildingLabelV02* label : order)
    if (Marked(p, *label)) marked.push_back(label);
  if (marked.empty()) return;
  const auto distance = [&marked](const VuldoAutomapBuildingLabelV02* label) {
    std::int32_t nearest = std::numeric_limits<std::int32_t>::max();
    if (GivesWay(*label)) return nearest;
    for (const VuldoAutomapBuildingLabelV02* place : marked)
      nearest = std::min(nearest, std::abs(label->X - place->X) + std::abs(label->Y - place->Y));
    return nearest;
  };
  std::vector<std::pair<std::int32_t, const VuldoAutomapBuildingLabelV02*>> by_distance;
  for (const VuldoAutomapBuildingLabelV02* label : order) by_distance.emplace_back(distance(label), label);
  std::stable_sort(by_distance.begin(), by_distance.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = by_distance[i].second;
}

// At a pixel a cell the kinds of building take turns: the first of each kind, then the second of each, and
// so on, the inns, temples and guild before the stores in each turn and the palace after all. At that zoom
// a town has room for a few names, and the long names of its inns and temples filled its rows before any
// store had a turn, though where to buy and sell is what a player looks for first. Each kind keeps its own
// order.
void KindsTakeTurns(std::vector<const VuldoAutomapBuildingLabelV02*>& order) {
  std::map<std::string, std::int32_t> turns;
  std::vector<std::pair<std::array<std::int32_t, 3>, const VuldoAutomapBuildingLabelV02*>> by_turn;
  for (const VuldoAutomapBuildingLabelV02* label : order) {
    const std::int32_t yielding = Yielding(*label);
    const std::int32_t turn = turns[label->BuildingFamily]++;
    by_turn.push_back({{yielding == 2 ? 1 : 0, turn, yielding}, label});
  }
  std::stable_sort(by_turn.begin(), by_turn.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = by_turn[i].second;
}

}  // namespace

bool SameBuilding(const VuldoAutomapBuildingLabelV02& a, const VuldoAutomapBuildingLabelV02& b) {
  return a.Text == b.Text && std::abs(a.X - b.X) <= 4 && std::abs(a.Y - b.Y) <= 4;
}

bool AlreadyNamed(const std::vector<LabelPlacement>& named, const VuldoAutomapBuildingLabelV02& label) {
  return std::any_of(named.begin(), named.end(),
                     [&label](const LabelPlacement& other) { return SameBuilding(*other.Label, label); });
}

bool Marked(const VuldoAutomapProjectionV02& p, const VuldoAutomapBuildingLabelV02& label) {
  return label.Gate || label.Entered ||
         std::any_of(p.Annotations.begin(), p.Annotations.end(), [&label](const auto& note) {
           return (note.VuldoX >> 7) == label.X && (note.VuldoY >> 7) == label.Y;
         });
}

std::int32_t Yielding(const VuldoAutomapBuildingLabelV02& label) {
  if (label.BuildingFamily == "EQUIP") return 1;
  return VuldoSettlementInteriorInstanceCompilerV01::IsPalaceFamily(label.BuildingFamily) ? 2 : 0;
}

std::vector<const VuldoAutomapBuildingLabelV02*> LabelsByZoom(const VuldoAutomapProjectionV02& p,
                                                              const VuldoClassicBitmapFontV01& font,
                                                              const BuiltCells& built, const WaysOut& ways,
                                                              const DrawnCells& drawn) {
  std::vector<const VuldoAutomapBuildingLabelV02*> order = LabelsDownThePage(p);
  NearestTheMarkedFirst(p, order);
  const auto yielding_last = [&order] {
    std::stable_sort(order.begin(), order.end(),
                     [](const auto* a, const auto* b) { return Yielding(*a) < Yielding(*b); });
  };
  yielding_last();
  VuldoAutomapProjectionV02 smaller;
  smaller.MapWidth = p.MapWidth;
  smaller.MapHeight = p.MapHeight;
  smaller.PanX = p.PanX;
  smaller.PanY = p.PanY;
  smaller.SettlementMode = p.SettlementMode;
  for (std::int32_t scale = 1; scale < Maps::AutomapCellScale(p); ++scale) {
    smaller.Zoom = static_cast<float>(scale) * 0.5f;
    std::set<const VuldoAutomapBuildingLabelV02*> placed;
    const LabelPlaces places(smaller, font, built, ways, drawn);
    for (const LabelPlacement& name : PlaceOnWholePage(order, places, false, false))
      if (places.InsideTheWall(name)) placed.insert(name.Label);
    std::stable_partition(order.begin(), order.end(), [&placed](const VuldoAutomapBuildingLabelV02* label) {
      return placed.contains(label);
    });
    yielding_last();
  }
  if (Maps::AutomapCellScale(p) == 1) KindsTakeTurns(order);
  // The marked places first of all, so that no other name takes their room, and of them the gates first:
  // down the page, a tavern that the player had been inside took the room by the gate below it, and the
  // way out went unnamed.
  std::stable_partition(order.begin(), order.end(),
                        [&p](const VuldoAutomapBuildingLabelV02* label) { return Marked(p, *label); });
  std::stable_partition(order.begin(), order.end(),
                        [](const VuldoAutomapBuildingLabelV02* label) { return label->Gate; });
  return order;
}

}  // namespace vuldo::VuldoAutomapLabelsV01
