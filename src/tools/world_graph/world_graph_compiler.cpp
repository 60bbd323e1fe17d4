/*
 * Turns locations, maps and transitions into one world graph, with reports that say whether it
 * holds together. Compile copies the input into a Work that the later steps read and fill: inputs
 * are sorted and indexed, locations seed the reachable maps, transitions become edges, and
 * reachability is closed over those edges. The order matters, because the indexes point into the
 * sorted vectors and the return checks need lookups over all transitions. Bad identities throw and
 * end the compile, while unresolved transitions, missing returns and unreachable maps are
 * collected and turn the result to a fail.
 */
#include "tools/world_graph/world_graph_compiler.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <fmt/format.h>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/text/strings.h"
#include "maps/model/environment_contract.h"
#include "maps/model/map_ids.h"

namespace vuldo::VuldoCompleteWorldGraphCompilerV01 {
namespace {

namespace G = VuldoWorldGraphV01;
namespace dungeons = VuldoWorldDungeonLocationCompilerV01;
using Location = VuldoWorldGraphLocationInputV01;
using Map = VuldoWorldGraphMapInputV01;
using Transition = VuldoWorldGraphTransitionInputV01;

constexpr std::string_view CellMarker = ":cell:";
constexpr std::string_view ArrivalMarker = ":arrival:";
constexpr std::string_view ReturnMarker = ":runtime-return:";
constexpr std::string_view RequiredPolicy = "RECIPROCAL_MARKER_REQUIRED";
constexpr std::string_view OneWayPolicy = "SOURCE_VALID_ONE_WAY";

// A fault of one transition's resolution: reported, and the compile goes on.
struct Unresolved {
  std::string Message;
};

void RequireSha256(std::string_view value, std::string_view label) {
  RequireData(IsLowerHexSha256(value), "WORLD_GRAPH_{}_SHA256_INVALID", label);
}

// The set holds views into the items, so `id` must return a reference to a string the item owns; a
// lambda returning a copy would leave the views dangling. A blank identity fails with the same
// message as a repeated one.
template <class Range, class Id>
void RequireUnique(const Range& items, Id id, std::string_view label) {
  std::unordered_set<std::string_view> seen;
  for (const auto& item : items) {
    const std::string& value = id(item);
    RequireData(!IsBlank(value) && seen.insert(value).second, "WORLD_GRAPH_{}_IDENTITY_INVALID", label);
  }
}

// Pads to two digits: level `town:L1` with X 3 and Y 12 gives `town:L1:cell:03:12`.
// ParseCellDestination demands the same form, so source cells and destinations can be compared as
// text.
std::string SourceCellId(const Transition& t) {
  return fmt::format("{}{}{:02}:{:02}", t.LevelId, CellMarker, t.X, t.Y);
}

// The smaller id goes first, so both halves of a pair build the same key, `a|b`, and a set counts
// the pair once.
std::string PairId(const std::string& left, const std::string& right) {
  return left <= right ? left + "|" + right : right + "|" + left;
}

// The parent goes first whether an entrance or an exit asks, so both build the same key. Several
// entrances from one parent into one interior count as one pair.
std::string InteriorMapPairId(const std::string& parent_map_id, const std::string& interior_map_id) {
  return parent_map_id + "|" + interior_map_id;
}

// Lenient about blanks around the number and a leading plus, but the rest must be one whole number
// that fits 32 bits. The caller turns away negatives and loose spellings.
bool ParseCoordinate(std::string_view text, std::int32_t& out) {
  text = Trim(text);
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// The first occurrence of a marker that also is the last, after position 0.
bool SingleMarker(std::string_view value, std::string_view marker, std::size_t& at) {
  at = value.find(marker);
  return at != std::string_view::npos && at > 0 && at == value.rfind(marker);
}

}  // namespace

bool IsCastrelSystemRecord(std::string_view location_id) {
  return std::ranges::find(CastrelSystemRecordIds, location_id) != CastrelSystemRecordIds.end();
}

// Reads from the right: the last `:cell:`, then the last `:L` before it, so a map id may itself
// contain `:L`. `town:L2:cell:03:07` gives map `town`, level `town:L2` and the whole text as cell
// id.
CellDestination ParseCellDestination(std::string_view value) {
  const std::size_t cell = value.rfind(CellMarker);
  RequireData(cell != std::string_view::npos && cell > 0, "TRANSITION_CELL_DESTINATION_INVALID:{}", value);
  const std::size_t level = value.substr(0, cell).rfind(":L");
  RequireData(level != std::string_view::npos && level > 0, "TRANSITION_CELL_DESTINATION_INVALID:{}", value);
  const std::string_view coordinates = value.substr(cell + CellMarker.size());
  const std::size_t colon = coordinates.find(':');
  std::int32_t x = -1;
  std::int32_t y = -1;
  const bool ok = colon != std::string_view::npos &&
                  coordinates.find(':', colon + 1) == std::string_view::npos &&
                  ParseCoordinate(coordinates.substr(0, colon), x) &&
                  ParseCoordinate(coordinates.substr(colon + 1), y) && x >= 0 && y >= 0;
  RequireData(ok, "TRANSITION_CELL_COORDINATES_INVALID:{}", value);
  CellDestination out{std::string(value.substr(0, level)), std::string(value.substr(0, cell)), ""};
  // The parsed cell is written out again and compared: `town:L2:cell:3:7` parses, but comes back
  // as `town:L2:cell:03:07` and is refused. LevelBySourceCell is searched by exact text, so a
  // loose spelling would miss its partner.
  out.CellId = fmt::format("{}{}{:02}:{:02}", out.LevelId, CellMarker, x, y);
  RequireData(out.CellId == value, "TRANSITION_CELL_DESTINATION_NONCANONICAL:{}", value);
  return out;
}

// `inn:arrival:door` gives map `inn`, while the arrival id stays the whole text, since maps list
// their anchors with the map id in front.
ArrivalDestination ParseArrivalDestination(std::string_view value) {
  std::size_t at = 0;
  RequireData(SingleMarker(value, ArrivalMarker, at), "TRANSITION_ARRIVAL_DESTINATION_INVALID:{}", value);
  return {std::string(value.substr(0, at)), std::string(value)};
}

// Splits `town:runtime-return:inn` into parent `town` and interior `inn`. A second marker is an
// error, because the split would be ambiguous.
RuntimeReturn ParseRuntimeReturn(std::string_view value) {
  std::size_t at = 0;
  RequireData(SingleMarker(value, ReturnMarker, at), "TRANSITION_RUNTIME_RETURN_INVALID:{}", value);
  RuntimeReturn out{std::string(value.substr(0, at)), std::string(value.substr(at + ReturnMarker.size()))};
  // SingleMarker already ensures some text before the marker; this catches an empty interior, as
  // in `town:runtime-return:`.
  RequireData(!out.ParentMapId.empty() && !out.InteriorMapId.empty(), "TRANSITION_RUNTIME_RETURN_EMPTY:{}",
              value);
  return out;
}

namespace {

// State of one compile. The lookups hold pointers and views into Maps and Transitions, so neither
// vector may be sorted, grown or have its ids changed once they are built, and a copy of this
// struct would still point into the first one.
struct Work {
  std::vector<Location> Locations;
  std::vector<Map> Maps;
  std::vector<Transition> Transitions;
  std::unordered_map<std::string_view, const Map*> MapsById;
  std::unordered_set<std::string_view> LevelIds;
  std::unordered_set<std::string_view> ArrivalIds;
  // Ids enter only after a check that the map exists, so reachable and orphan maps together make
  // up all maps: with 10 maps and 8 in here, 2 are orphans.
  std::unordered_set<std::string> Reachable;
  std::vector<std::string> SystemRecords;
  std::vector<VuldoWorldLocationGraphEdgeV01> LocationEdges;
  std::unordered_map<std::string, const Transition*> LevelBySourceCell;
  // Pairs run interior first, then parent; InteriorEntrances holds them the other way round.
  std::set<std::pair<std::string, std::string>> InteriorReturns;
  std::set<std::pair<std::string, std::string>> InteriorEntrances;
  std::vector<VuldoWorldGraphTransitionEdgeV01> Edges;
  std::vector<std::string> UnresolvedIds;
  std::vector<std::string> InvalidArrivals;
  std::unordered_set<std::string> LevelPairs;
  std::unordered_set<std::string> InteriorPairs;
  // An ordered set, so the report gets its ids sorted without another step.
  std::set<std::string> MissingReciprocals;
  std::int32_t OneWayCount = 0;
  std::int32_t RuntimeDestinationCount = 0;

  const Map* FindMap(std::string_view id) const {
    const auto found = MapsById.find(id);
    return found == MapsById.end() ? nullptr : found->second;
  }
};

void Fail(std::string message) { throw Unresolved{std::move(message)}; }

// The edge takes its destination before the checks, so an unresolved edge still shows where it was
// to lead.
void ResolveLevel(Work& w, const Transition& t, VuldoWorldGraphTransitionEdgeV01& edge) {
  const CellDestination d = ParseCellDestination(t.DestinationId);
  edge.DestinationKind = G::MapLevelCell;
  edge.DestinationMapId = d.MapId;
  edge.DestinationLevelId = d.LevelId;
  edge.DestinationArrivalId = d.CellId;
  if (w.FindMap(d.MapId) == nullptr || !w.LevelIds.contains(d.LevelId)) Fail("LEVEL_DESTINATION_MISSING");
  // Looks for a transition that starts in the destination cell and leads back to this source cell.
  // If one goes from `town:L1:cell:03:07` to `town:L2:cell:05:05`, its partner must start at the
  // second and name the first.
  const auto back = w.LevelBySourceCell.find(t.DestinationId);
  if (back != w.LevelBySourceCell.end() && back->second->DestinationId == SourceCellId(t)) {
    // Once a partner exists the policy must be the reciprocal one; a transition declared one-way
    // that does have a way back is reported as unresolved.
    if (t.ReciprocityPolicy != RequiredPolicy) Fail("RECIPROCAL_LEVEL_POLICY_INVALID");
    w.LevelPairs.insert(PairId(t.TransitionId, back->second->TransitionId));
    edge.ReciprocityDisposition = G::ReciprocalLevelPair;
  } else if (t.ReciprocityPolicy == OneWayPolicy) {
    edge.ReciprocityDisposition = G::SourceValidOneWay;
    ++w.OneWayCount;
  } else {
    // The destination itself is valid here, so the transition counts as resolved but lacks its
    // return, which still fails the graph.
    w.MissingReciprocals.insert(t.TransitionId);
    edge.ReciprocityDisposition = G::MissingRequiredReciprocal;
  }
}

// The destination map must name the entrance's map as its parent and list the arrival anchor. The
// return is then sought by the pair of maps, not by position, so one exit serves every entrance
// between the two.
void ResolveInteriorEnter(Work& w, const Transition& t, VuldoWorldGraphTransitionEdgeV01& edge) {
  const ArrivalDestination d = ParseArrivalDestination(t.DestinationId);
  edge.DestinationKind = G::MapArrivalAnchor;
  edge.DestinationMapId = d.MapId;
  edge.DestinationArrivalId = d.ArrivalId;
  const Map* interior = w.FindMap(d.MapId);
  if (interior == nullptr || interior->ParentMapId != t.MapId) Fail("INTERIOR_DESTINATION_OR_PARENT_MISSING");
  if (!w.ArrivalIds.contains(d.ArrivalId)) {
    // A missing anchor is listed on its own, besides the unresolved entry of the transition that
    // names it.
    w.InvalidArrivals.push_back(d.ArrivalId);
    Fail("INTERIOR_ARRIVAL_MISSING");
  }
  if (w.InteriorReturns.contains({d.MapId, t.MapId})) {
    w.InteriorPairs.insert(InteriorMapPairId(t.MapId, d.MapId));
    edge.ReciprocityDisposition = G::InteriorRuntimeReturnPair;
  } else {
    w.MissingReciprocals.insert(t.TransitionId);
    edge.ReciprocityDisposition = G::MissingInteriorReturn;
  }
  w.Reachable.insert(d.MapId);
}

// No anchor is looked up for a return; the edge keeps the whole destination text as its arrival
// id. The text must name this interior, and its parent must be both a known map and the one the
// source map declares.
void ResolveInteriorExit(Work& w, const Transition& t, const Map& source,
                         VuldoWorldGraphTransitionEdgeV01& edge) {
  const RuntimeReturn d = ParseRuntimeReturn(t.DestinationId);
  edge.DestinationKind = G::RuntimeParentPositionReturn;
  edge.DestinationMapId = d.ParentMapId;
  edge.DestinationArrivalId = t.DestinationId;
  if (d.InteriorMapId != t.MapId || w.FindMap(d.ParentMapId) == nullptr ||
      source.ParentMapId != d.ParentMapId)
    Fail("INTERIOR_RUNTIME_RETURN_INVALID");
  if (w.InteriorEntrances.contains({d.ParentMapId, t.MapId})) {
    w.InteriorPairs.insert(InteriorMapPairId(d.ParentMapId, t.MapId));
    edge.ReciprocityDisposition = G::InteriorRuntimeReturnPair;
  } else {
    w.MissingReciprocals.insert(t.TransitionId);
    edge.ReciprocityDisposition = G::MissingParentInteriorEntry;
  }
}

void ResolveDungeonExit(Work& w, const Transition& t, const Map& source,
                        VuldoWorldGraphTransitionEdgeV01& edge) {
  edge.DestinationArrivalId = t.DestinationId;
  // Random dungeon instances in the store leave for the world map as story dungeons do.
  if (t.MapId == StartingDungeonMapId && t.DestinationId == ShiftGateDestinationAlgorithmId) {
    // The destination map stays empty in this case, so CloseReachability passes over the edge.
    edge.DestinationKind = G::RuntimeHomelandLocationSelection;
    edge.ReciprocityDisposition = G::SourceOneWayStartingDungeonExit;
  } else if (dungeons::LeavesForWorldMap(source.MapFamily) &&
             t.DestinationId == dungeons::FixedStoryWorldMapExitDestinationId(t.MapId) &&
             t.ReciprocityPolicy == OneWayPolicy) {
    edge.DestinationMapId = G::WorldMapRuntime;
    edge.DestinationKind = G::RuntimeWorldMapOpen;
    edge.ReciprocityDisposition = G::SourceOneWayMainQuestDungeonWorldMapExit;
  } else {
    Fail("RUNTIME_DUNGEON_EXIT_UNSUPPORTED");
  }
  // Reached only when one of the two cases matched, since Fail throws; unsupported exits are not
  // counted.
  ++w.RuntimeDestinationCount;
}

void ResolveTransition(Work& w, const Transition& t) {
  const Map* source = w.FindMap(t.MapId);
  // Stands before the try, so a transition with an unknown source map or level, or an id outside
  // its map, ends the compile. The colon keeps `town2:x` from passing as a transition of `town`.
  RequireData(source != nullptr && std::ranges::find(source->LevelIds, t.LevelId) != source->LevelIds.end() &&
                  t.TransitionId.starts_with(t.MapId + ":"),
              "WORLD_GRAPH_TRANSITION_SOURCE_INVALID:{}", t.TransitionId);
  VuldoWorldGraphTransitionEdgeV01 edge{t.TransitionId, t.MapId, t.LevelId, t.X, t.Y, t.Kind};
  edge.ActivationPolicy = t.ActivationPolicy;
  edge.ReciprocityPolicy = t.ReciprocityPolicy;
  edge.ReciprocityDisposition = G::NotApplicable;
  edge.SourceAssetId = t.SourceAssetId;
  edge.Authority = t.Authority;
  try {
    if (t.Kind == "LEVEL_UP" || t.Kind == "LEVEL_DOWN") {
      ResolveLevel(w, t, edge);
    } else if (t.Kind == "INTERIOR_ENTER") {
      ResolveInteriorEnter(w, t, edge);
    } else if (t.Kind == "INTERIOR_EXIT") {
      ResolveInteriorExit(w, t, *source, edge);
    } else if (t.Kind == "DUNGEON_EXIT") {
      ResolveDungeonExit(w, t, *source, edge);
    } else {
      Fail("UNSUPPORTED_TRANSITION_KIND:" + t.Kind);
    }
  } catch (const Unresolved& fault) {
    w.UnresolvedIds.push_back(t.TransitionId + ":" + fault.Message);
    edge.ReciprocityDisposition = G::NotApplicable;
  } catch (const Error& error) {
    // Faulty data becomes a finding of this one transition; other kinds of error are passed on and
    // end the compile.
    if (error.Kind() != ErrorKind::InvalidData && error.Kind() != ErrorKind::InvalidOperation) throw;
    w.UnresolvedIds.push_back(t.TransitionId + ":" + error.what());
    edge.ReciprocityDisposition = G::NotApplicable;
  }
  // Added whether resolved or not, so there is one edge for each transition, in order of
  // transition id.
  w.Edges.push_back(std::move(edge));
}

// Active locations seed the reachable maps. Inactive ones stay in the location graph but give no
// edge and cannot save a map from being an orphan.
void CheckLocations(Work& w) {
  for (const Location& l : w.Locations) {
    if (!l.Active) continue;
    if (IsCastrelSystemRecord(l.LocationId)) {
      // A system record must lead nowhere: not a bootstrap, no source name, no known destination
      // map. It gives no edge.
      RequireData(!l.Bootstrap && l.SourceName.empty() && w.FindMap(l.DestinationMapId) == nullptr,
                  "CASTREL_SYSTEM_RECORD_DISPOSITION_INVALID:{}", l.LocationId);
      w.SystemRecords.push_back(l.LocationId);
      continue;
    }
    RequireData(w.FindMap(l.DestinationMapId) != nullptr, "ACTIVE_LOCATION_DESTINATION_MAP_MISSING:{}",
                l.LocationId);
    // Only a bootstrap location may name an anchor that no map lists; any other may leave the
    // anchor empty, but a named one must exist.
    RequireData(l.Bootstrap || l.ArrivalAnchorId.empty() || w.ArrivalIds.contains(l.ArrivalAnchorId),
                "ACTIVE_LOCATION_ARRIVAL_MISSING:{}", l.LocationId);
    w.Reachable.insert(l.DestinationMapId);
    w.LocationEdges.push_back({"location-edge:" + l.LocationId,
                               std::string(l.Bootstrap ? G::BootstrapEdge : G::ArrivalEdge), l.LocationId,
                               l.DestinationMapId, l.ArrivalAnchorId, std::string(G::Resolved)});
  }
  // The sorted set is compared item by item with the constant list, so that list must be in
  // ascending order. A record that is absent or inactive breaks the match and ends the compile.
  const std::set<std::string_view> met(w.SystemRecords.begin(), w.SystemRecords.end());
  RequireData(std::ranges::equal(met, CastrelSystemRecordIds), "CASTREL_SYSTEM_RECORD_SET_MISMATCH");
}

// Must finish before any transition is resolved, since a partner may come later in the order.
void BuildLookups(Work& w) {
  for (const Transition& t : w.Transitions) {
    if (t.Kind != "LEVEL_UP" && t.Kind != "LEVEL_DOWN") continue;
    // The lookup holds one transition per cell; a second one would be dropped and its partner
    // would seem to have no way back.
    RequireData(w.LevelBySourceCell.emplace(SourceCellId(t), &t).second,
                "WORLD_GRAPH_LEVEL_TRANSITION_CELL_DUPLICATE:{}", SourceCellId(t));
  }
  for (const Transition& t : w.Transitions) {
    // This parse runs outside the catch in ResolveTransition, so malformed interior destinations
    // end the compile, whereas malformed level destinations are only reported.
    if (t.Kind == "INTERIOR_EXIT")
      w.InteriorReturns.emplace(t.MapId, ParseRuntimeReturn(t.DestinationId).ParentMapId);
  }
  for (const Transition& t : w.Transitions) {
    if (t.Kind == "INTERIOR_ENTER")
      w.InteriorEntrances.emplace(t.MapId, ParseArrivalDestination(t.DestinationId).MapId);
  }
}

// Repeats until a pass adds nothing, because an edge may come before the one that reaches its
// source. With C reachable and edges A to B, C to A, the first pass adds A, the second adds B and
// the third ends the loop.
void CloseReachability(Work& w) {
  for (bool grew = true; grew;) {
    grew = false;
    for (const VuldoWorldGraphTransitionEdgeV01& edge : w.Edges) {
      if (w.Reachable.contains(edge.SourceMapId) && !edge.DestinationMapId.empty() &&
          w.FindMap(edge.DestinationMapId) != nullptr && w.Reachable.insert(edge.DestinationMapId).second)
        grew = true;
    }
  }
}

std::vector<std::string> Sorted(std::vector<std::string> values, bool distinct = false) {
  std::ranges::sort(values);
  if (distinct) values.erase(std::unique(values.begin(), values.end()), values.end());
  return values;
}

std::vector<VuldoAtlasReviewEntryV01> IndexEntries(const Work& w) {
  std::unordered_map<std::string_view, const Location*> by_destination;
  for (const Location& l : w.Locations) {
    // When several locations lead to one map, emplace keeps the first in canonical order. Inactive
    // locations take part too.
    if (!l.DestinationMapId.empty()) by_destination.emplace(l.DestinationMapId, &l);
  }
  std::vector<VuldoAtlasReviewEntryV01> entries;
  for (const Map& m : w.Maps) {
    auto owner = by_destination.find(m.MapId);
    // A map without a location of its own borrows its parent's; only one step up is tried.
    if (owner == by_destination.end() && !m.ParentMapId.empty()) owner = by_destination.find(m.ParentMapId);
    const Location* l = owner == by_destination.end() ? nullptr : owner->second;
    // Without an owner the province is empty and the class comes from the family: one containing
    // INTERIOR gives `interior`, any other `unknown`.
    entries.push_back(
        {m.MapId, m.LocationId, m.ParentMapId, l ? l->ProvinceId : "",
         l ? l->LocationClass : (m.MapFamily.find("INTERIOR") != std::string::npos ? "interior" : "unknown"),
         m.MapFamily, m.SourceKind, m.LevelIds, m.ArrivalAnchorIds, m.ValidationDisposition, m.ExceptionCount,
         m.PackageRelativePath, m.SourceTemplate, !m.SourceTemplate.empty(),
         m.MapId == StartingDungeonMapId});
  }
  return entries;
}

// Inputs in their canonical order, each identity once.
void SortUniqueInputs(Work& w) {
  // Province 1 slot 9 comes before province 2 slot 1; the id settles ties. With the sorts below,
  // the order in which the inputs arrive has no effect on the graphs.
  std::ranges::stable_sort(w.Locations, [](const Location& a, const Location& b) {
    return std::tie(a.ProvinceIndex, a.SourceSlot, a.LocationId) <
           std::tie(b.ProvinceIndex, b.SourceSlot, b.LocationId);
  });
  std::ranges::stable_sort(w.Maps, {}, &Map::MapId);
  std::ranges::stable_sort(w.Transitions, {}, &Transition::TransitionId);
  RequireUnique(
      w.Locations, [](const Location& l) -> const std::string& { return l.LocationId; }, "LOCATION");
  RequireUnique(
      w.Maps, [](const Map& m) -> const std::string& { return m.MapId; }, "MAP");
  RequireUnique(
      w.Transitions, [](const Transition& t) -> const std::string& { return t.TransitionId; }, "TRANSITION");
  RequireData(!w.Maps.empty() && !w.Locations.empty(), "WORLD_GRAPH_INPUT_EMPTY");
  // A map whose family has no environment policy could not be presented once reached.
  std::vector<std::string> families;
  for (const Map& m : w.Maps) families.push_back(m.MapFamily);
  VuldoMapEnvironmentContractV01::RequireCompleteCoverage(families);
}

struct MapTotals {
  std::size_t Levels = 0;
  std::size_t Arrivals = 0;
};

// Every map by id, its levels and arrivals under its own id, none of them twice in the world.
MapTotals IndexMapIdentities(Work& w) {
  MapTotals totals;
  for (const Map& m : w.Maps) {
    w.MapsById.emplace(m.MapId, &m);
    // A map needs at least one level, while its list of arrival anchors may be empty.
    bool ok = !m.LevelIds.empty();
    for (const std::string& id : m.LevelIds) {
      ok = ok && id.starts_with(m.MapId + ":L");
      w.LevelIds.insert(id);
    }
    for (const std::string& id : m.ArrivalAnchorIds) {
      ok = ok && id.starts_with(m.MapId + ":");
      w.ArrivalIds.insert(id);
    }
    RequireData(ok, "WORLD_GRAPH_MAP_IDENTITY_INVALID");
    totals.Levels += m.LevelIds.size();
    totals.Arrivals += m.ArrivalAnchorIds.size();
  }
  // Sets drop repeats, so a set smaller than its total shows a duplicate: `a:L1`, `a:L1` and
  // `a:L2` are 3 listed ids but 2 in the set.
  RequireData(w.LevelIds.size() == totals.Levels && w.ArrivalIds.size() == totals.Arrivals,
              "WORLD_GRAPH_LEVEL_OR_ARRIVAL_ID_DUPLICATE");
  return totals;
}

// What keeps the graph from passing: unreachable maps, unresolved transitions, missing returns.
struct Findings {
  std::vector<std::string> Orphans;
  std::vector<std::string> Unresolved;
  std::vector<std::string> Missing;
  std::vector<std::string> InvalidArrivals;

  bool Pass() const {
    return Orphans.empty() && Unresolved.empty() && Missing.empty() && InvalidArrivals.empty();
  }
};

Findings CollectFindings(const Work& w) {
  Findings f;
  for (const Map& m : w.Maps) {
    if (!w.Reachable.contains(m.MapId)) f.Orphans.push_back(m.MapId);
  }
  f.Unresolved = Sorted(w.UnresolvedIds);
  f.Missing.assign(w.MissingReciprocals.begin(), w.MissingReciprocals.end());
  // Several entrances may name the same missing anchor, so repeats are dropped. Unresolved entries
  // need no such step, as each begins with its own transition id.
  f.InvalidArrivals = Sorted(w.InvalidArrivals, true);
  return f;
}

std::int32_t Count(std::size_t n) { return static_cast<std::int32_t>(n); }

std::string Verdict(bool ok) { return std::string(ok ? G::Pass : G::Fail); }

VuldoCompleteWorldLocationGraphV01 LocationGraph(const Work& w, const VuldoCompleteWorldGraphInputV01& input,
                                                 const MapTotals& totals, const std::string& result) {
  std::set<std::string> provinces;
  std::int32_t source_records = 0;
  std::int32_t active_records = 0;
  for (const Location& l : w.Locations) {
    provinces.insert(l.ProvinceId);
    // Bootstrap locations count towards the provinces but not towards the records.
    if (l.Bootstrap) continue;
    ++source_records;
    if (l.Active) ++active_records;
  }
  // Active records are these arrival edges plus the system records: 40 active with 3 system
  // records leave 37 edges.
  const auto arrivals_edges = std::ranges::count(w.LocationEdges, std::string(G::ArrivalEdge),
                                                 &VuldoWorldLocationGraphEdgeV01::EdgeKind);
  return {std::string(G::LocationGraphSchema),
          result,
          std::string(CompilerId),
          input.CatalogSha256,
          input.WorldRegistrySha256,
          Count(provinces.size()),
          source_records,
          active_records,
          Count(arrivals_edges),
          Count(w.SystemRecords.size()),
          Count(w.Maps.size()),
          Count(totals.Levels),
          Count(totals.Arrivals),
          w.Locations,
          w.Maps,
          w.LocationEdges};
}

VuldoCompleteTransitionGraphV01 TransitionGraph(const Work& w, const std::string& result) {
  // Counts edges by kind, resolved or not, while RuntimeDestinationCount holds only the dungeon
  // exits that resolved.
  auto kind_count = [&](std::initializer_list<std::string_view> kinds) {
    return Count(std::ranges::count_if(w.Edges, [&](const auto& e) {
      return std::ranges::find(kinds, std::string_view(e.Kind)) != kinds.end();
    }));
  };
  return {std::string(G::TransitionGraphSchema),
          result,
          std::string(CompilerId),
          Count(w.Edges.size()),
          kind_count({"LEVEL_UP", "LEVEL_DOWN"}),
          kind_count({"INTERIOR_ENTER"}),
          kind_count({"INTERIOR_EXIT"}),
          w.RuntimeDestinationCount,
          w.Edges};
}

// The verdict rests on missing returns alone, so it can pass while the whole graph fails, for
// example over an orphan map.
VuldoTransitionReciprocityReportV01 Reciprocity(const Work& w, const Findings& f) {
  return {std::string(G::ReciprocitySchema),
          Verdict(f.Missing.empty()),
          std::string(CompilerId),
          Count(w.LevelPairs.size()),
          w.OneWayCount,
          Count(w.InteriorPairs.size()),
          w.RuntimeDestinationCount,
          Count(f.Missing.size()),
          f.Missing};
}

VuldoOrphanMapReportV01 OrphanMaps(const Work& w, const Findings& f) {
  return {std::string(G::OrphanMapSchema),
          Verdict(f.Orphans.empty()),
          std::string(CompilerId),
          Count(w.Maps.size()),
          Count(w.Reachable.size()),
          Count(f.Orphans.size()),
          f.Orphans,
          Count(w.SystemRecords.size()),
          Sorted(w.SystemRecords),
          std::string(G::SystemRecordDisposition)};
}

// Each edge has at most one unresolved entry, so the subtraction gives the resolved edges and
// cannot go below zero: 50 edges with 2 unresolved leave 48.
VuldoOrphanTransitionReportV01 OrphanTransitions(const Work& w, const Findings& f) {
  return {std::string(G::OrphanTransitionSchema),
          Verdict(f.Unresolved.empty() && f.InvalidArrivals.empty()),
          std::string(CompilerId),
          Count(w.Edges.size()),
          Count(w.Edges.size() - f.Unresolved.size()),
          Count(f.Unresolved.size()),
          f.Unresolved,
          Count(f.InvalidArrivals.size()),
          f.InvalidArrivals};
}

VuldoAtlasReviewIndexV01 ReviewIndex(const Work& w, const std::string& result) {
  std::vector<VuldoAtlasReviewEntryV01> entries = IndexEntries(w);
  const auto materialized =
      Count(std::ranges::count_if(entries, [](const auto& e) { return e.Materialized; }));
  // Values in braces are evaluated from left to right, so both sizes are read before `entries` is
  // moved from; the move has to stay last.
  return {std::string(VuldoAtlasReviewIndexFormatV01::Schema),
          result,
          std::string(CompilerId),
          Count(entries.size()),
          materialized,
          Count(entries.size()) - materialized,
          std::move(entries)};
}

}  // namespace

VuldoCompleteWorldGraphCompilationV01 Compile(const VuldoCompleteWorldGraphInputV01& input) {
  RequireSha256(input.CatalogSha256, "CATALOG");
  RequireSha256(input.WorldRegistrySha256, "WORLD_REGISTRY");
  RequireSha256(input.BootstrapPackageSha256, "BOOTSTRAP_PACKAGE");
  Work w{input.Locations, input.Maps, input.Transitions};
  SortUniqueInputs(w);
  const MapTotals totals = IndexMapIdentities(w);
  CheckLocations(w);
  BuildLookups(w);
  for (const Transition& t : w.Transitions) ResolveTransition(w, t);
  CloseReachability(w);
  // The edges were added in canonical location order; the graph lists them by edge id.
  std::ranges::sort(w.LocationEdges, {}, &VuldoWorldLocationGraphEdgeV01::EdgeId);

  const Findings findings = CollectFindings(w);
  // The overall result goes into the two graphs and the review index; the other three reports
  // carry verdicts on their own findings.
  const std::string result(findings.Pass() ? G::Pass : G::Fail);
  VuldoCompleteWorldGraphCompilationV01 out;
  out.LocationGraph = LocationGraph(w, input, totals, result);
  out.TransitionGraph = TransitionGraph(w, result);
  out.Reciprocity = Reciprocity(w, findings);
  out.OrphanMaps = OrphanMaps(w, findings);
  out.OrphanTransitions = OrphanTransitions(w, findings);
  out.ReviewIndex = ReviewIndex(w, result);
  return out;
}

}  // namespace vuldo::VuldoCompleteWorldGraphCompilerV01
