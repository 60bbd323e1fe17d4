/*
 * Runs a one-way chain: the on-demand source gives the request for the compositor, and its catalog
 * record gives the import request that takes in the composed planes. All steps read through the
 * same session.
 */
#include "maps/dungeons/procedural_package.h"

#include "maps/dungeons/procedural_binder.h"
#include "maps/dungeons/random_dungeon_compositor.h"
#include "maps/import/importer.h"
#include "maps/providers/manifest.h"
#include "maps/providers/source_catalog_builder.h"
#include "source/archive/source_session.h"

namespace vuldo::VuldoWorldDungeonLocationCompilerV01 {

VuldoCompiledMapPackageV01 CompileProceduralDungeon(
    const IVuldoSourceSession& session, std::string_view map_id, std::string_view expected_city_data_sha256,
    std::string_view executable_sha256, const VuldoProceduralDungeonFourLevelOverrideStateV01& state) {
  const auto source = BuildProceduralDungeonOnDemandSource(session, map_id, expected_city_data_sha256, state);
  // The importer is handed a pointer into this result, so it must stay alive until the import
  // returns.
  const auto composed = VuldoRandomDungeonMapCompositorV01::Compose(
      session.RootPath(), source.CompositionRequest, &session, executable_sha256);
  const auto request = VuldoWorldMapSourceCatalogBuilderV01::ToImportRequest(
      source.ProductionCatalog, source.Descriptor, session.RootPath());
  auto package = VuldoNormalizedMapImporterV02::ImportPreparedLayersFromSession(
      request, &composed.PreparedImport, &session);
  // The manifest reads the package, so it is built before the return statement moves the package
  // out.
  auto manifest = VuldoMapPackageCompilerV02::BuildRuntimeManifest(source.Descriptor, package);
  return {std::move(package), std::move(manifest)};
}

}  // namespace vuldo::VuldoWorldDungeonLocationCompilerV01
