// The material legend: one small cube per distinct material of the plans, each recording the material's key,
// role, mode and how many scene objects and mesh buffers use it, whether or not the build made an object for
// them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "tools/graybox/graybox_components.h"
#include "tools/graybox/material_cache.h"
#include "tools/probe/foundation_pipeline.h"

namespace vuldo::VuldoGrayboxMaterialLegend {

// The kind with the highest count, ties to the ordinally first; "StaticWall" for none or an empty key.
std::string ResolveDominantStructuralKind(const VuldoGrayboxMeshBufferMetadata& buffer);
// In legend order: by role, mode, then stable hash; equal entries keep their order of creation.
std::vector<VuldoGrayboxMaterialLegendEntryData> BuildMaterialLegendEntries(
    const VuldoFoundationRuntimeResult& runtime);
// "MaterialLegend_{role}_{mode}_{hash}_scene{n}_mesh{m}".
std::string MakeMaterialLegendName(const VuldoGrayboxMaterialLegendEntryData& entry);
// The legend under `root`; its number of entries.
std::int32_t CreateMaterialLegendObjects(engine::Scene& scene, VuldoGrayboxMaterialCache& materials,
                                         engine::Node& root, const VuldoFoundationRuntimeResult& runtime);

}  // namespace vuldo::VuldoGrayboxMaterialLegend
