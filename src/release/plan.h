// What the release makes for the map presentation from the copy's maps: the wilderness requirements, from the
// three wilderness map infos, and the starting dungeon's binding plan, from its imported package.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "compilers/presentation/material_catalog.h"
#include "maps/presentation/binding_plan.h"
#include "maps/presentation/wilderness_requirements.h"
#include "release/measure.h"
#include "release/recipe.h"

namespace vuldo {

class IVuldoSourceSession;
struct VuldoNormalizedMapPackage;

// Whether the copy holds the three wilderness map infos; those it lacks are added to
// `expansion.MissingFiles`.
bool RequireWildernessInfs(const IVuldoSourceSession& session, VuldoReleaseRecipeExpansion& expansion);

// Every material catalog row that the three wilderness map infos gave, "Wall" for a texture and
// "EntityOrFlat" for a flat; and one fixture for each distinct "FILE#flat:index" among those flats, with its
// "Y:" value and bit 0 of its "F:" value as the collider. Whatever a word of a template or of a settlement's
// quarters resolves to comes through these three, so no template is read.
VuldoWildernessPresentationRequirementsV02 MakeWildernessRequirements(
    const IVuldoSourceSession& session, const std::vector<VuldoPresentationMaterialRowV01>& catalog);

class VuldoReleaseFileDigests;
struct VuldoMapPackageManifestV01;

// The routes of the starting dungeon's plan, from its imported package, with their pictures added to
// `expansion`: one for the ceiling, and one for each distinct door word, floor word, wall word, transition
// and item, loot or decor flat, with the stable ids of the elements that show it, and one for any other bound
// texture that has none yet (a platform's cap). A surface takes its binding's mode; doors and flats are
// clamped, the rest repeat. The routes are sorted by binding id; their digests and sizes come later from the
// pictures. A texture is drawn transparent when any of its routes is a cut-out, as the opaque shader ignores
// alpha. Invalid data "BINDING_PLAN_SURFACE_BINDING_MISSING:<id>" for a surface whose binding is not in the
// package.
std::vector<VuldoExactRuntimeMapBindingRouteV01> PlanBindingRoutes(const IVuldoSourceSession& session,
                                                                   const VuldoNormalizedMapPackage& package,
                                                                   VuldoReleaseRecipeExpansion& expansion);

// The plan: the routes with their pictures' sizes and digests and the route hash of each PNG's key, the
// package's digest, the manifest's four reference lists and the animated water and lava. The matrix,
// presentation and plan digests, which nothing compares, are all the digest of the routes' JSON. Invalid data
// "BINDING_PLAN_PICTURE_UNMEASURED:<key>" for a route whose picture was not measured.
VuldoExactRuntimeMapBindingPlanV01 FinishBindingPlan(std::vector<VuldoExactRuntimeMapBindingRouteV01> routes,
                                                     std::string_view package_sha256,
                                                     const VuldoMapPackageManifestV01& manifest,
                                                     const VuldoReleaseMeasurements& measurements,
                                                     VuldoReleaseFileDigests& digests);

}  // namespace vuldo
