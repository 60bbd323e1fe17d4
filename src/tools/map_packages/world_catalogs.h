// The catalogs that the map package tools compile and store, generated from the player's copy: the raw
// maps, the settlements with their interiors, the interior templates, the procedural and the story dungeons.
//
// The copy is opened once, and its release profile built in memory with the whole-world totals, which the
// settlement and story catalogs are checked against. Nothing is written.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "maps/dungeons/dungeon_location_records.h"
#include "maps/providers/source_catalog.h"
#include "maps/settlements/interior_records.h"
#include "maps/settlements/location_plan.h"
#include "source/release_profile.h"
#include "tools/map_packages/map_package_compiler.h"

namespace vuldo {

class VuldoSourceSession;
class WorkerPool;

struct VuldoMapPackageWorldV01 {
  std::shared_ptr<const VuldoSourceSession> Session;
  ReleaseProfile Profile;
  // Every MIF of the copy.
  VuldoWorldMapSourceCatalogV01 Sources;

  VuldoMapBuildSourceV01 BuildSource() const;
};

struct VuldoMapPackageSettlementCatalogsV01 {
  VuldoSettlementLocationCatalogV01 Locations;
  // One record per settlement exterior.
  VuldoWorldMapSourceCatalogV01 Production;
  VuldoSettlementInteriorInstanceCatalogV01 Interiors;
  // One record per interior.
  VuldoWorldMapSourceCatalogV01 InteriorProduction;
};

struct VuldoMapPackageStoryCatalogsV01 {
  VuldoFixedStoryLocationBindingRegistryV01 Bindings;
  VuldoWorldMapSourceCatalogV01 Production;
};

namespace VuldoMapPackageWorldCatalogsV01 {

// Opens and validates the copy and builds its profile with the whole-world totals.
VuldoMapPackageWorldV01 Open(const std::filesystem::path& data,
                             const std::optional<std::filesystem::path>& description, WorkerPool& workers);

VuldoMapPackageSettlementCatalogsV01 BuildSettlements(const VuldoMapPackageWorldV01& world);
// The interior production records that compile as templates: of each source MIF (ignoring case), the
// interior with the smallest map id.
VuldoWorldMapSourceCatalogV01 InteriorTemplates(const VuldoMapPackageSettlementCatalogsV01& settlements);
VuldoProceduralDungeonLocationBindingRegistryV01 BuildProcedural(const VuldoMapPackageWorldV01& world);
VuldoMapPackageStoryCatalogsV01 BuildStory(const VuldoMapPackageWorldV01& world);

// The map records that a set compiles: "raw", "settlements", "interior-templates", "story" or
// "procedural" (the composed dungeons' own records). Argument "MAP_SET_UNKNOWN:<set>" for any other.
VuldoWorldMapSourceCatalogV01 SetCatalog(const VuldoMapPackageWorldV01& world, std::string_view set);

// Compiles the starting dungeon from its raw map, which no store holds.
VuldoMapBuildResultV01 CompileStartingDungeon(const VuldoMapPackageWorldV01& world,
                                              const VuldoMapBuildOptionsV01& options);

// The catalog cut to the named maps, in its own order, with its four counts made again: records, those of
// source kind "FIXED_MAP", the others, and distinct families. Invalid data "MAP_CATALOG_SELECTION_UNKNOWN:"
// and the names that it lacks, joined with ",". An empty selection keeps every record.
VuldoWorldMapSourceCatalogV01 Cut(const VuldoWorldMapSourceCatalogV01& catalog,
                                  std::span<const std::string> map_ids);

}  // namespace VuldoMapPackageWorldCatalogsV01
}  // namespace vuldo
