// The "Where is..." menu of a citizen conversation: which places the citizen can point to, each with its
// compass direction and classic distance in cells from the origin (the player, or the street outside the
// building the player is in), and what an entry names.
//
// In a settlement the menu lists its inns, temples and equipment stores (submenus), the mages guild, the
// palace, the city gates and the nearest inn, temple and store; in a wilderness window the nearest inn,
// temple and den's mouth. A place that is missing answers with a fixed text. A building's distance is
// measured to the street cell in front of its door; its target cell is the door's own. A den's mouth in the
// open ground, which the player walks into, has no door: it is measured to its own cell. Pure; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/geometry/point2.h"
#include "gameplay/people/where_is_records.h"
#include "maps/model/entrance_approach.h"
#include "maps/model/package.h"
#include "maps/settlements/citizen_building_names.h"
#include "maps/state/world_state.h"
#include "world/automap/automap_records.h"

namespace vuldo {

struct VuldoCitizenDialogueCatalogV01;
struct VuldoCitizenDialogueWorldContextV01;

namespace CitizenWhereIs {

inline constexpr std::string_view AskOutside = "I'm not sure. Try asking someone outside.";
inline constexpr std::string_view InTheCity = "That's in the city...";
inline constexpr std::string_view AskInTown = "I have no idea. Try asking in town.";

// What the owner's name in a building's name is made from; a template with "%" needs both.
struct BuildingNaming {
  const VuldoCitizenDialogueCatalogV01* Catalog = nullptr;
  const VuldoCitizenDialogueWorldContextV01* Context = nullptr;
  // The race whose names the local people bear, 0..7.
  std::int32_t LocalRaceId = 0;
};

// "TAVERN", "TEMPLE", "EQUIP", "MAGE", "PALACE", "TOWNPAL" and "VILPAL".
bool CitizenWhereIsFamilyAvailable(std::string_view building_family);

// A name binding's template with its owner's first name and the city type filled in; a template without "%"
// as it stands. "CITIZEN_BUILDING_NAME_CONTEXT_REQUIRED" for one with "%" and no catalog or context.
std::string OwnedBuildingName(const VuldoSettlementBuildingNameBindingV01& binding,
                              const BuildingNaming& naming);

// The building's name binding with its owner's first name and the city type filled in, or a word for its
// family without a binding. "CITIZEN_BUILDING_NAME_CONTEXT_REQUIRED" for a template with "%" and no catalog
// or context.
std::string CitizenBuildingDisplayName(const VuldoNormalizedTransition& transition,
                                       const VuldoCitizenBuildingNamesV01& names,
                                       const BuildingNaming& naming);

// The labels of a settlement's places that citizens can point to: one at each door of a building, with its
// interior map id, the building's name as a citizen gives it, or, without a context to name its owner, its
// family's word with a capital; and in a town "City gates" at each of its ways in: its player starts and the
// street cell inside each gate in its wall.
std::vector<VuldoAutomapBuildingLabelV02> SettlementBuildingLabels(const VuldoNormalizedMapPackage& package,
                                                                   const VuldoCitizenBuildingNamesV01& names,
                                                                   const BuildingNaming& naming);

// A target at the transition's door, measured to its approach.
VuldoCitizenWhereIsTargetV01 BuildCitizenWhereIsTarget(const VuldoNormalizedMapPackage& package,
                                                       VuldoPoint2 origin,
                                                       const VuldoNormalizedTransition& transition,
                                                       const VuldoBuildingEntranceApproachV01& approach,
                                                       std::string display_name);
// The same with the transition's own single selected approach, or for an entrance walked into its own cell.
VuldoCitizenWhereIsTargetV01 BuildCitizenWhereIsTarget(const VuldoNormalizedMapPackage& package,
                                                       VuldoPoint2 origin,
                                                       const VuldoNormalizedTransition& transition,
                                                       std::string display_name);
// A target at the anchor's cell.
VuldoCitizenWhereIsTargetV01 BuildCitizenWhereIsTarget(const VuldoNormalizedMapPackage& package,
                                                       VuldoPoint2 origin,
                                                       const VuldoNormalizedAnchor& anchor,
                                                       std::string display_name);
// "UNRESOLVED:" and the label upper-cased with blanks as "_", answering `response`.
VuldoCitizenWhereIsTargetV01 UnresolvedTarget(std::string_view label, std::string_view response = AskOutside);

// The nine options of a settlement, measured from `origin` (source units).
std::vector<CitizenWhereIsMenuOptionV01> BuildSettlementCitizenWhereIsMenuOptions(
    const VuldoNormalizedMapPackage& package, VuldoPoint2 origin, const VuldoCitizenBuildingNamesV01& names,
    const BuildingNaming& naming);
// The nine options of a wilderness window; no submenus.
std::vector<CitizenWhereIsMenuOptionV01> BuildWildernessCitizenWhereIsMenuOptions(
    const VuldoNormalizedMapPackage& package, VuldoPoint2 origin);

// The automap mark of a place a citizen named: this prefix, the map id, ":" and the target's id.
inline constexpr std::string_view DirectionMarkPrefix = "AUTOMAP-DIRECTION:";

// The temple a holiday notice names: of the map's temples by row, then surface id, the one that the
// building-name generator seeded with the minute shifted right by 4 draws, so that every minute of a
// 16-minute block names the same. Its template is returned as it stands. Argument out of range for a
// negative minute; "HOLIDAY_NOTICE_TEMPLE_RECORD_REQUIRED:" and the map id for a map without a temple.
std::string ResolveHolidayTempleName(const VuldoCitizenBuildingNamesV01& names, std::string_view map_id,
                                     std::int64_t world_minutes);

// Reveals again the cells of the direction marks that the notes hold for the package's map, as explored cells
// of its state, and counts one change when any cell was new. Nothing for a state of another map.
void RevealDirectionMarks(const VuldoNormalizedMapPackage& package, VuldoPersistentMapStateV01& persistent,
                          const std::vector<VuldoAutomapAnnotationV01>& notes);

}  // namespace CitizenWhereIs
}  // namespace vuldo
