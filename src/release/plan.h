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

// Whether the copy has a wilderness: true when it holds the three wilderness map infos. A copy that holds
// only some of them has the others added to `expansion.MissingFiles`. A copy without any (the sample world
// has no wilderness yet) gets no requirements, so the profile's counts stay absent and the wilderness
// catalog, which needs them, refuses to build.
bool RequireWildernessInfs(const IVuldoSourceSession& session, VuldoReleaseRecipeExpansion& expansion);

// Every material catalog row that the three wilderness map infos gave, "Wall" for a texture and
// "EntityOrFlat" for a flat; and one fixture for each distinct "FILE#flat:index" among those flats, with its
// "Y:" value and bit 0 of its "F:" value as the collider. Whatever a word of a template or of a settlement's
// quarters resolves to comes through these three, so no template is read.
VuldoWildernessPresentationRequirementsV02 MakeWildernessRequirements(
    const IVuldoSourceSession& session, const std::vector<VuldoPresentationMaterialRowV01>& catalog);

}  // namespace vuldo
