// vuldo-tools store: publishes, extends, replaces and upgrades map package stores from compiled maps.
//
//   store build --set SET --results DIR --out DIR [--select IDS]
//   store build-shared --results DIR --templates DIR --out DIR [--select IDS]
//   store extend|replace --base DIR --set SET --results DIR --out DIR [--select IDS]
//   store upgrade --base DIR --out DIR
//   store upgrade-package FILE
//
// Those that need the expected maps read the copy with --data (and --description). Each prints its result
// as JSON.

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "apps/tools/tool_command.h"
#include "base/error.h"
#include "base/files/files.h"
#include "base/text/strings.h"
#include "base/workers/worker_pool.h"
#include "maps/settlements/interior_transitions.h"
#include "tools/map_packages/store_compilers.h"
#include "tools/map_packages/world_catalogs.h"

namespace vuldo {
namespace {

namespace catalogs = VuldoMapPackageWorldCatalogsV01;

// One set of fields serves all the subcommands, several of which bind the same field. They cannot
// clash, because a call takes exactly one subcommand; fields it has no option for stay empty.
struct StoreOptions {
  std::string Data;
  std::string Description;
  std::string Set;
  std::string Results;
  std::string Templates;
  std::string Base;
  std::string Out;
  std::string Select;
  std::string Package;
};

// Blanks around an item are trimmed and empty items dropped: "a, b,,c" gives a, b and c. An empty
// text gives an empty list, which is how an omitted selection reaches Cut.
std::vector<std::string> List(std::string_view text) {
  std::vector<std::string> items;
  for (const auto item : Split(text, ',', SplitOptions::RemoveEmpty | SplitOptions::TrimEntries))
    items.emplace_back(item);
  return items;
}

VuldoMapPackageWorldV01 OpenWorld(const StoreOptions& options) {
  const std::optional<std::filesystem::path> description =
      options.Description.empty() ? std::nullopt : std::optional<std::filesystem::path>(options.Description);
  return catalogs::Open(options.Data, description, Workers());
}

// Opens the copy, takes the catalog of the named set and cuts it to the selected ids. Build,
// extend and replace all get their expected maps here, so a selection means the same in each.
VuldoWorldMapSourceCatalogV01 Expected(const StoreOptions& options) {
  return catalogs::Cut(catalogs::SetCatalog(OpenWorld(options), options.Set), List(options.Select));
}

template <class T>
void Print(const T& result) {
  std::fputs(VuldoProductionMapPackageStoreCompilerV01::SerializeCanonical(result).c_str(), stdout);
}

// With copy set, the subcommand also takes the data folder, as a required option, and the
// description. The options must be the object the returned function reads, since CLI11 keeps
// references to its fields and fills them later.
CLI::App* Add(CLI::App& command, const char* name, const char* summary, StoreOptions& options, bool copy) {
  CLI::App* sub = command.add_subcommand(name, summary);
  if (copy) {
    sub->add_option("--data", options.Data, "The copy of the classic data")->required();
    sub->add_option("--description", options.Description,
                    "A release description to use instead of the copy's own VULDO-RELEASE.JSON");
  }
  return sub;
}

ToolRun SetUp(CLI::App& command) {
  auto o = std::make_shared<StoreOptions>();
  command.require_subcommand(1);
  // The options common to build, extend and replace. Capturing by reference is enough, as this
  // helper is only called while SetUp runs.
  const auto direct = [&](CLI::App* sub) {
    sub->add_option("--set", o->Set, "raw, settlements, interior-templates, story or procedural")->required();
    sub->add_option("--results", o->Results, "The results folder of the run that compiled the set")
        ->required();
    sub->add_option("--out", o->Out, "The new store's folder, which must not exist")->required();
    sub->add_option("--select", o->Select, "Map ids, separated by commas; every map of the set when none");
  };
  CLI::App* build = Add(command, "build", "Publish a store of the set's compiled maps", *o, true);
  direct(build);
  // Takes no set, because its branch works on the settlements and their interiors together. That
  // also makes it need two results folders, one for each kind of compiled map.
  CLI::App* shared =
      Add(command, "build-shared", "Publish the settlements with shared interior templates", *o, true);
  shared->add_option("--results", o->Results, "The results folder of the settlements")->required();
  shared->add_option("--templates", o->Templates, "The results folder of the interior templates")->required();
  shared->add_option("--out", o->Out, "The new store's folder, which must not exist")->required();
  shared->add_option("--select", o->Select, "Settlement map ids, separated by commas; every one when none");
  CLI::App* extend = Add(command, "extend", "A new store: the base with the set's maps added", *o, true);
  direct(extend);
  extend->add_option("--base", o->Base, "The base store")->required();
  CLI::App* replace = Add(command, "replace", "A new store: the base with the set's maps replaced", *o, true);
  direct(replace);
  replace->add_option("--base", o->Base, "The base store")->required();
  // The two upgrades pass false for the copy: they work from a store or a package alone and never
  // open a world.
  CLI::App* upgrade =
      Add(command, "upgrade", "A new store whose packages carry their family's profile", *o, false);
  upgrade->add_option("--base", o->Base, "The base store")->required();
  upgrade->add_option("--out", o->Out, "The new store's folder, which must not exist")->required();
  CLI::App* package = Add(command, "upgrade-package",
                          "Upgrade one package's JSON to its family's encounter profile", *o, false);
  package->add_option("file", o->Package, "The package's JSON")->required();

  // The last subcommand, upgrade-package, is not captured: exactly one is required, so when none
  // of the five tests holds it must be the one that was parsed.
  return [o, build, shared, extend, replace, upgrade] {
    if (build->parsed()) {
      Print(VuldoProductionMapPackageStoreCompilerV01::Build(o->Results, Expected(*o), o->Out));
    } else if (shared->parsed()) {
      // The world is kept in a local, unlike in Expected, because its profile is needed again for
      // the compiler call below.
      const auto world = OpenWorld(*o);
      const auto settlements = catalogs::BuildSettlements(world);
      // The selection applies to the settlements only; the interior templates are passed on whole.
      const auto direct_catalog = catalogs::Cut(settlements.Production, List(o->Select));
      // Built from the cut catalog and not from the full settlements, so that the direct maps and
      // the combined catalog handed to the compiler agree on the selection.
      const auto combined = VuldoSettlementInteriorInstanceCompilerV01::BuildCombinedProductionMapCatalog(
          direct_catalog, settlements.InteriorProduction);
      Print(VuldoProductionMapPackageStoreCompilerV02::BuildSharedSettlementInteriors(
          o->Results, direct_catalog, o->Templates, settlements.Interiors, world.Profile.World, combined,
          o->Out));
    } else if (extend->parsed()) {
      // Extend and replace take the same arguments in the same order, base, results, expected maps
      // and output, and differ only in the method called.
      Print(VuldoProductionMapPackageStoreCompilerV03::ExtendWithDirectMaps(o->Base, o->Results, Expected(*o),
                                                                            o->Out));
    } else if (replace->parsed()) {
      Print(VuldoProductionMapPackageStoreCompilerV03::ReplaceDirectMaps(o->Base, o->Results, Expected(*o),
                                                                         o->Out));
    } else if (upgrade->parsed()) {
      Print(VuldoProductionMapPackageStoreCompilerV04::UpgradeEncounterProfiles(o->Base, o->Out));
    } else {
      // The upgraded package is printed to standard output; this command only reads the file it
      // was given, and has no output option.
      Print(VuldoProductionMapPackageStoreCompilerV04::UpgradePackageJson(
          ReadFileText(o->Package, std::uint64_t{1} << 30)));
    }
  };
}

const ToolCommandRegistration registration{"store", "Publish, extend and upgrade map package stores", SetUp};

}  // namespace
}  // namespace vuldo
