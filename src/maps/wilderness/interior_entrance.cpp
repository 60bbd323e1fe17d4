/*
 * Turns certain MAP1 cells of a wilderness window into entrances and matching map transitions.
 * BindEntrances drives the work: the INF yields a table from texture file to menu slot, each
 * resolved cell is tested against that table and then against the den flat, CreateEntrance fills
 * in the ids, and TransitionOf makes the transition that is merged into the import. Nothing is
 * kept between calls. A repeated grid, menu texture or transition ends the call with an error and
 * no partial result.
 */
#include "maps/wilderness/interior_entrance.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>
#include <tuple>
#include <utility>

#include "base/error.h"
#include "base/text/parse.h"
#include "base/text/strings.h"
#include "maps/model/building_access.h"
#include "maps/model/provenance_texts.h"
#include "source/maps/inf_metadata.h"
#include "source/maps/layer_reference_resolver.h"

namespace vuldo::VuldoWildernessInteriorProductRuntimeV01 {
namespace {

constexpr std::int32_t TemplateCells = 64;
constexpr std::string_view EnterKind = "INTERIOR_ENTER";

// A menu texture on a reference of another kind gives no entrance.
bool IsMenuSurface(std::string_view kind) {
  return kind == "Wall" || kind == "Edge" || kind == "TransparentWall";
}

// A wall word whose bytes agree, or any word with bit 15 set (transparent walls and edges).
bool IsMenuWord(std::int32_t word) { return (word & 0x8000) != 0 || ((word ^ (word >> 8)) & 0xFF) == 0; }

// Families whose entrances get a BuildingAccess binding in TransitionOf; crypts, towers and dens
// go without one.
bool HasAccessRules(std::string_view family) {
  return family == "BS" || family == "TAVERN" || family == "TEMPLE";
}

// Looks at every grid instead of stopping at the first hit, so a second MAP1 grid on level 0 is
// refused and not silently ignored. The result refers into prepared and holds only while that
// import stays in place.
const MifLayerGridMetadata& Map1OfFirstLevel(const VuldoPreparedMapImportV01& prepared) {
  const MifLayerGridMetadata* found = nullptr;
  for (const auto& grid : prepared.LayerGrids) {
    if (grid.LevelIndex != 0 || grid.LayerTag != "MAP1") continue;
    RequireOperation(found == nullptr, "WILDERNESS_WINDOW_MAP1_GRID_REPEATED");
    found = &grid;
  }
  RequireOperation(found != nullptr, "WILDERNESS_WINDOW_MAP1_GRID_MISSING");
  return *found;
}

// The activation policy hangs on MenuSlot, not on the family: a dungeon behind a menu wall has
// slot 8 or 9 and needs an interaction, while a den flat has no slot and triggers when its cell is
// entered.
VuldoPreparedTransitionV01 TransitionOf(const VuldoWildernessInteriorEntranceV01& entrance) {
  VuldoPreparedTransitionV01 transition;
  transition.LevelIndex = 0;
  transition.X = entrance.WindowX;
  transition.Y = entrance.WindowY;
  transition.Kind = EnterKind;
  transition.DestinationId = entrance.ArrivalAnchorId;
  transition.SourceAssetId = entrance.SourceAssetId;
  transition.Authority = entrance.Authority;
  transition.ActivationPolicy = entrance.MenuSlot ? "CONTACT_INTERACT" : "CONTACT_TRIGGER_ON_ENTER";
  // The slot is tested first because the binding dereferences it.
  if (entrance.MenuSlot && HasAccessRules(entrance.InteriorFamily))
    transition.BuildingAccess = VuldoBuildingAccessPolicyRuntimeV01::CreateExteriorEntryBinding(
        entrance.DestinationMapId, entrance.InteriorFamily, *entrance.MenuSlot, entrance.Authority);
  return transition;
}

}  // namespace

// BuildMenuSlotByAsset also accepts slots 0, 6, 7 and 10 to 15, which have no interior here, so
// BindEntrances makes no entrance for them. The views point at literals and constants and may
// outlive the call.
std::optional<MenuInterior> MenuInteriorOf(std::int32_t menu_slot) {
  switch (menu_slot) {
    case 1:
      return MenuInterior{PrefabKind, "WCRYPT"};
    case 2:
      return MenuInterior{PrefabKind, "BS"};
    case 3:
      return MenuInterior{PrefabKind, "TAVERN"};
    case 4:
      return MenuInterior{PrefabKind, "TEMPLE"};
    case 5:
      return MenuInterior{PrefabKind, "TOWER"};
    case 8:
    case 9:
      return MenuInterior{RandomDungeonKind, DungeonFamily};
    default:
      return std::nullopt;
  }
}

// For x = 100, x >> 3 is 12 and x << 1 is 200; 12 ^ 200 is 196, its low three bits are 4, and the
// variant is 5. Since y is only checked for its sign, prefab entrances in one column share a
// variant.
std::int32_t ResolveOrdinaryVariant(std::int32_t absolute_x, std::int32_t absolute_y) {
  RequireInRange(absolute_x >= 0 && absolute_y >= 0, "absoluteX");
  return (((absolute_x >> 3) ^ (absolute_x << 1)) & 7) + 1;
}

// The separator is refused anywhere in the id, and nothing is trimmed: accepted text follows the
// prefix unchanged.
std::string ResolveStableRuntimeParentMapId(std::string_view parent_location_id) {
  RequireArgument(!IsBlank(parent_location_id) && !Contains(parent_location_id, RuntimeReturnSeparator),
                  "parentLocationId", "Canonical wilderness parent location identity is required.");
  return std::string(StableRuntimeParentMapIdPrefix) + std::string(parent_location_id);
}

std::map<std::string, std::int32_t, IgnoreCaseLess> BuildMenuSlotByAsset(const InfMetadata& info) {
  std::map<std::string, std::int32_t, IgnoreCaseLess> slots;
  for (const auto& [key, texture_index] : info.SpecialTextureIds) {
    if (!StartsWithIgnoreCase(key, "*MENU:")) continue;
    // The prefix has six characters, so "*MENU:8" leaves "8". A tail that is not a number from 0
    // to 15 is passed over without an error, unlike a valid key whose texture is missing.
    const auto slot = TryParseInteger<std::int32_t>(std::string_view(key).substr(6));
    if (!slot || *slot < 0 || *slot > 15) continue;
    // Exactly one entry must carry the index; taking the first of several would make the slot
    // depend on the order of the entries.
    const TextureEntryMetadata* entry = nullptr;
    for (const auto& candidate : info.VoxelTextureEntries) {
      if (candidate.Index != texture_index) continue;
      RequireOperation(entry == nullptr, "WILDERNESS_INF_MENU_TEXTURE_AMBIGUOUS:{}", key);
      entry = &candidate;
    }
    RequireOperation(entry != nullptr, "WILDERNESS_INF_MENU_TEXTURE_MISSING:{}", key);
    // Two keys for one file are refused even if they name the same slot. The comparison ignores
    // case.
    RequireData(slots.emplace(ToUpper(entry->Filename), *slot).second,
                "WILDERNESS_INF_DUPLICATE_MENU_ASSET:{}", entry->Filename);
  }
  return slots;
}

// The absolute cell is stored as given and not checked against block and window cell, so the
// caller must keep them consistent. The kind alone decides between a numbered prefab file and the
// fixed dungeon file.
VuldoWildernessInteriorEntranceV01 CreateEntrance(
    std::string_view window_map_id, std::string_view location_id, std::int32_t window_block_x,
    std::int32_t window_block_y, std::int32_t window_x, std::int32_t window_y, std::int32_t absolute_x,
    std::int32_t absolute_y, std::optional<std::int32_t> menu_slot, std::string_view kind,
    std::string_view family, std::string_view source_asset, std::string_view authority) {
  VuldoWildernessInteriorEntranceV01 entrance;
  // The padding is a minimum width: cell 7 is written 07, cell 112 stays 112.
  entrance.EntranceId =
      fmt::format("{}:L000:transition:interior-enter:{:02}:{:02}", window_map_id, window_x, window_y);
  entrance.ParentMapId = window_map_id;
  entrance.ParentLocationId = location_id;
  entrance.WindowBlockX = window_block_x;
  entrance.WindowBlockY = window_block_y;
  entrance.WindowX = window_x;
  entrance.WindowY = window_y;
  entrance.AbsoluteX = absolute_x;
  entrance.AbsoluteY = absolute_y;
  entrance.MenuSlot = menu_slot;
  entrance.InteriorKind = kind;
  entrance.InteriorFamily = family;
  if (kind == PrefabKind) {
    entrance.InteriorVariant = ResolveOrdinaryVariant(absolute_x, absolute_y);
    entrance.SourceMifName = fmt::format("{}{}.MIF", family, *entrance.InteriorVariant);
  } else {
    entrance.SourceMifName = RandomDungeonSourceMif;
  }
  entrance.SourceAssetId = source_asset;
  // Both destination ids share this text. Window cell 69 of block 2 and window cell 5 of block 3
  // are both absolute cell 197, written 00197, so either window leads to the same interior.
  const std::string cell = fmt::format("{}:AX{:05}:AY{:05}", location_id, absolute_x, absolute_y);
  entrance.DestinationMapId = std::string(InteriorMapIdPrefix) + cell;
  entrance.DestinationLocationId = std::string(InteriorLocationIdPrefix) + cell;
  entrance.ArrivalAnchorId = entrance.DestinationMapId + ":arrival:INTERIOR_ENTRY";
  entrance.Authority = authority;
  return entrance;
}

VuldoWildernessEntranceBindingResultV01 BindEntrances(VuldoPreparedMapImportV01 prepared,
                                                      const InfMetadata& info, std::string_view window_map_id,
                                                      std::string_view location_id,
                                                      std::int32_t window_block_x,
                                                      std::int32_t window_block_y) {
  RequireArgument(!IsBlank(window_map_id) && !IsBlank(location_id), "windowMapId",
                  "Wilderness window identity is required.");
  // This refers into prepared, so the cell scan has to be finished before prepared is moved into
  // the result.
  const MifLayerGridMetadata& map1 = Map1OfFirstLevel(prepared);
  const auto cells = LayerCellResolver::ResolveCells(0, "MAP1", map1.Width, map1.Height, map1.Words, &info);
  const auto menu_slots = BuildMenuSlotByAsset(info);

  // The resolver gives the cells row by row, which is the order of the entrances.
  std::vector<VuldoWildernessInteriorEntranceV01> entrances;
  for (const auto& cell : cells) {
    const LayerReferenceMetadata& reference = *cell.Reference;
    const std::int32_t absolute_x = window_block_x * TemplateCells + cell.X;
    const std::int32_t absolute_y = window_block_y * TemplateCells + cell.Y;
    auto entrance_of = [&](std::optional<std::int32_t> slot, std::string_view kind, std::string_view family,
                           std::string_view asset, std::string_view authority) {
      entrances.push_back(CreateEntrance(window_map_id, location_id, window_block_x, window_block_y, cell.X,
                                         cell.Y, absolute_x, absolute_y, slot, kind, family, asset,
                                         authority));
    };

    // Holds the first texture of the cell found in the menu table; later ones are not looked at,
    // and textures without an entry are skipped.
    std::optional<std::pair<std::string, std::int32_t>> menu;
    for (const auto& texture : reference.Textures) {
      if (!texture.Entry) continue;
      const std::string asset = ToUpper(texture.Entry->Filename);
      if (const auto found = menu_slots.find(asset); found != menu_slots.end()) {
        menu.emplace(asset, found->second);
        break;
      }
    }
    // A menu texture settles the cell even when no entrance comes of it: an unsuitable kind, word
    // or slot still reaches the continue, so the den test is not tried.
    if (menu) {
      const auto interior = MenuInteriorOf(menu->second);
      if (interior && IsMenuSurface(reference.Kind) && IsMenuWord(reference.Value))
        entrance_of(menu->second, interior->Kind, interior->Family, menu->first,
                    MapProvenanceTexts::WildernessMenuEntrance);
      continue;
    }
    if (reference.Kind == "EntityOrFlat" && reference.Flat && reference.Flat->FlatIndex == WildDenFlatIndex) {
      // The flat is recognised by its index; its file name only supplies the asset id, and the
      // fixed name is used when it is missing or empty.
      const bool named = reference.Flat->Entry && !reference.Flat->Entry->Filename.empty();
      entrance_of(std::nullopt, RandomDungeonKind, DungeonFamily,
                  named ? ToUpper(reference.Flat->Entry->Filename) : std::string(WildDenFlatAsset),
                  MapProvenanceTexts::WildernessDenEntrance);
    }
  }

  // All ids here share the window id, so a repeated one means that the same cell produced two
  // entrances.
  std::set<std::string> ids;
  for (const auto& entrance : entrances)
    RequireOperation(ids.insert(entrance.EntranceId).second, "WILDERNESS_INTERIOR_ENTRANCE_REPEATED:{}",
                     entrance.EntranceId);
  std::stable_sort(entrances.begin(), entrances.end(), [](const auto& a, const auto& b) {
    return std::tie(a.WindowY, a.WindowX) < std::tie(b.WindowY, b.WindowX);
  });

  // Both locals are moved from at this point, so the code below reads only from result.
  VuldoWildernessEntranceBindingResultV01 result{std::move(prepared), std::move(entrances)};
  auto& transitions = result.PreparedImport.TransitionOverrides;
  for (const auto& entrance : result.Entrances) {
    // The addition is compared with the imported transitions and with those added in earlier
    // rounds. A transition of another kind may share the cell.
    VuldoPreparedTransitionV01 addition = TransitionOf(entrance);
    const bool collides = std::any_of(transitions.begin(), transitions.end(), [&](const auto& old) {
      return old.LevelIndex == addition.LevelIndex && old.X == addition.X && old.Y == addition.Y &&
             old.Kind == addition.Kind;
    });
    RequireData(!collides, "WILDERNESS_INTERIOR_TRANSITION_COLLISION");
    transitions.push_back(std::move(addition));
  }
  // The whole list is reordered, imported transitions included; those with equal keys keep their
  // relative order.
  std::stable_sort(transitions.begin(), transitions.end(), [](const auto& a, const auto& b) {
    return std::tie(a.LevelIndex, a.Y, a.X, a.Kind) < std::tie(b.LevelIndex, b.Y, b.X, b.Kind);
  });
  return result;
}

}  // namespace vuldo::VuldoWildernessInteriorProductRuntimeV01
