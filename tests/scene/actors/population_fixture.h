// A small crypt and the catalog that dresses it: rats with six sprite directions, a chest, a treasure pile,
// a key and the corpse flat, every frame a plain texture of a known size.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <fmt/core.h>

#include "engine/collision/body.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/scene/scene.h"
#include "maps/model/package.h"
#include "population/plans/population_instances.h"
#include "scene/actors/citizen_runtime.h"
#include "scene/actors/interaction_runtime.h"
#include "scene/actors/population_asset_catalog.h"
#include "scene/actors/population_billboard.h"

namespace vuldo::testing {

// Directions are numbered from 1, and frame f is f pixels taller than the first, so a test can
// tell frames apart by height: a rat of height 48 with six frames gets 48 to 53 in each direction.
inline std::shared_ptr<VuldoPopulationVisualBindingV01> SpriteVisual(std::string id, std::string prefix,
                                                                     int directions, int frames, int width,
                                                                     int height) {
  // The shader is created on the first call and shared by the visuals made here, while each visual
  // gets a material of its own.
  static const auto shader =
      std::make_shared<const engine::Shader>(engine::ShaderDescription{"plain", "v", "f"});
  auto visual = std::make_shared<VuldoPopulationVisualBindingV01>();
  // The id is copied because the material name below still needs it. The prefix is moved, so
  // SourceAssetId has to be read back from the stored field.
  visual->StableVisualId = id;
  visual->SourcePrefix = std::move(prefix);
  visual->SourceAssetId = visual->SourcePrefix;
  visual->BaseMaterial = std::make_shared<engine::Material>(shader, "MAT_" + id);
  for (int d = 1; d <= directions; ++d) {
    for (int f = 0; f < frames; ++f)
      visual->Direction(d).push_back(std::make_shared<engine::Texture>(width, height + f));
  }
  return visual;
}

inline VuldoSourceActorTemplateRecordV01 RatTemplate() {
  VuldoSourceActorTemplateRecordV01 rat;
  rat.StableId = "VULDO-ACTOR-RAT-V01";
  rat.ActorKind = "CREATURE";
  rat.OriginalClassTypeId = 1;
  rat.SourceWillpowerRaw = 40;
  rat.HitPoints = {4, 10};
  rat.Damage = {1, 6};
  return rat;
}

// Rats of 64 x 48 (death frames one taller each), a chest, a treasure pile, a key and the corpse.
inline std::shared_ptr<VuldoPopulationAssetCatalogV01> CryptCatalog() {
  auto catalog = std::make_shared<VuldoPopulationAssetCatalogV01>();
  // CryptRat names RAT.DFA as its presentation source, which this first prefix matches. Nothing
  // here begins BARTEND.DFA, which leaves the package's barkeep without a visual.
  catalog->Visuals = {SpriteVisual("VULDO-ACTOR-RAT", "RAT.DFA", 6, 6, 64, 48),
                      SpriteVisual("VULDO-ITEM-CHEST", "CHEST.IMG", 1, 1, 128, 64),
                      SpriteVisual("VULDO-ITEM-TREASURE", "TREASRE1.IMG", 1, 1, 32, 16),
                      SpriteVisual("VULDO-ITEM-KEY", "KEY.IMG", 1, 1, 16, 16),
                      SpriteVisual("VULDO-ITEM-EQUIPMEN", "EQUIPMEN.IMG", 1, 1, 24, 12),
                      SpriteVisual("VULDO-ITEM-DEADBODY", "DEADBODY.IMG", 1, 1, 96, 32)};
  catalog->LazyActorTemplateResolver =
      [](std::string_view id) -> std::optional<VuldoSourceActorTemplateRecordV01> {
    // The comparison is exact, and any other id yields no template.
    if (id == "VULDO-ACTOR-RAT-V01") return RatTemplate();
    return std::nullopt;
  };
  return catalog;
}

// A hostile rat, dressed by the crypt's catalog, in the middle of the cell (x, y).
inline VuldoActorInstance CryptRat(std::string id, std::int32_t x, std::int32_t y) {
  VuldoActorInstance rat;
  rat.StableInstanceId = std::move(id);
  rat.MapId = "crypt";
  // The same record id as the rat anchors in CryptPackage, so an actor made here agrees with one
  // derived from the map.
  rat.SourceRecordId = "RAT.DFA#flat:3";
  rat.ActorTemplateId = "VULDO-ACTOR-RAT-V01";
  rat.PresentationSourceAssetId = "RAT.DFA";
  rat.Cell = {x, y};
  rat.SubcellPosition = {0.5f, 0.5f};
  rat.HostilityFaction = "HOSTILE_CREATURE";
  rat.ActivationState = "ACTIVE_HOSTILE";
  return rat;
}

// The level is fixed to L0, the one level CryptPackage defines, and the position is the middle of
// the cell. An empty index is allowed, as the trigger shows.
inline VuldoNormalizedAnchor CryptAnchor(std::string id, std::string record,
                                         std::optional<std::int32_t> index, std::int32_t x, std::int32_t y) {
  VuldoNormalizedAnchor a;
  a.AnchorId = std::move(id);
  a.LevelId = "L0";
  a.X = x;
  a.Y = y;
  a.SourceRecordId = std::move(record);
  a.Authority = "imported flat";
  a.OriginalEntityIndex = index;
  a.SubcellX = 0.5;
  a.SubcellY = 0.5;
  return a;
}

// `rats` rats on a diagonal, a barkeep the catalog cannot dress, `chests` chests and a key.
inline VuldoNormalizedMapPackage CryptPackage(int rats = 2, int chests = 1) {
  VuldoNormalizedMapPackage p;
  p.Identity.MapId = "crypt";
  p.Identity.SchemaId = "VULDO_NORMALIZED_MAP_PACKAGE_SCHEMA_V01";
  p.Identity.LootTableReference = "VULDO-LOOT-ZONE-3-DUNGEON-V01";
  p.Levels.push_back({"L0", 0, 16, 16, true});
  // Rows are the outer loop, so cell (x, y) is at index y * 16 + x of the grid: (3, 1) is entry
  // 19.
  for (std::int32_t y = 0; y < 16; ++y)
    for (std::int32_t x = 0; x < 16; ++x) {
      VuldoNormalizedCell cell;
      cell.CellId = fmt::format("L0:{}:{}", x, y);
      cell.LevelId = "L0";
      cell.X = x;
      cell.Y = y;
      p.TileGrid.push_back(cell);
    }
  // Rats fill rows from the left, starting at row 2: rat 1 stands at (1, 2) and rat 17 at (1, 3).
  // Up to 224 rats fit before the row leaves the 16 by 16 grid.
  for (int i = 0; i < rats; ++i)
    p.MonsterSpawnAnchors.push_back(
        CryptAnchor(fmt::format("crypt:L000:anchor:rat-{:02}", i), "RAT.DFA#flat:3", 32, i % 16, i / 16 + 2));
  p.NpcAnchors = {CryptAnchor("crypt:L000:anchor:barkeep", "BARTEND.DFA#flat:5", 15, 1, 1)};
  // Chests fill rows of eight from (6, 6), so chest 8 stands at (6, 7). Rat 70 would share the
  // first chest's cell, which matters when a test asks for many rats.
  for (int i = 0; i < chests; ++i)
    p.LootAnchors.push_back(CryptAnchor(fmt::format("crypt:L000:anchor:chest-{:02}", i), "CHEST.IMG#flat:1",
                                        7, 6 + i % 8, 6 + i / 8));
  p.ItemAnchors = {CryptAnchor("crypt:L000:anchor:key", "KEY.IMG#flat:2", 1, 3, 1)};
  // The trigger shares cell (3, 1) with the key and carries the door key ids that the key's own
  // anchor lacks.
  VuldoNormalizedAnchor trigger = CryptAnchor("crypt:L000:trigger", "", std::nullopt, 3, 1);
  trigger.Authority = "MIF trigger";
  trigger.SourceDoorKeyOriginalId = 5;
  trigger.SourceDoorKeyId = 9;
  p.TriggerAnchors = {trigger};
  return p;
}

// A street citizen under `root`, with a corpse to show.
inline VuldoCitizenRuntimeV01& StreetCitizen(engine::Scene& scene, engine::Node& root, std::string id) {
  static const auto shader =
      std::make_shared<const engine::Shader>(engine::ShaderDescription{"plain", "v", "f"});
  // Each visual has five directions with a single 8 by 16 frame. The lambda needs no capture
  // because shader is static.
  const auto family = [](std::string name) {
    auto visual = std::make_shared<VuldoPopulationVisualBindingV01>();
    visual->StableVisualId = std::move(name);
    visual->BaseMaterial = std::make_shared<engine::Material>(shader, "citizen");
    for (int d = 1; d <= 5; ++d) visual->Direction(d).push_back(std::make_shared<engine::Texture>(8, 16));
    return visual;
  };
  auto state = std::make_shared<VuldoCitizenStateV01>();
  auto identity = std::make_shared<VuldoCitizenIdentityV01>();
  identity->StableCitizenId = id;
  state->Identity = identity;
  engine::Node& node = scene.CreateNode("CITIZEN__" + id, &root);
  // The node stays inactive while its components are added and wired, so it becomes active only
  // once the citizen has its state, both visuals and its projection.
  node.SetActive(false);
  engine::Node& sprite = scene.CreateNode("VISUAL__" + id, &node);
  sprite.AddComponent<engine::Renderer>();
  sprite.AddComponent<VuldoPopulationBillboardRuntime>();
  node.AddComponent<engine::Body>();
  node.AddComponent<VuldoPopulationInteractionRuntime>();
  auto& citizen = node.AddComponent<VuldoCitizenRuntimeV01>();
  citizen.CoordinateMapRoot = engine::Handle<engine::Node>(root);
  citizen.State = state;
  citizen.LivingVisual = family("WALKER");
  citizen.CorpseVisual = family("DEADBODY");
  // This comes after the map root, state and visuals are assigned and before the node is
  // activated; keep that order when adding fields.
  citizen.InitializeProjection();
  node.SetActive(true);
  return citizen;
}

}  // namespace vuldo::testing
