/*
 * Decides what a placed source asset stands for: a monster, boss, NPC, item, container, fixture or
 * a blocking problem. Resolve tries the creature list by asset name first, then the entity index
 * if there is one, and last the few names that mean something without an index. Each path ends in
 * Binding, which fills the record. A contradiction between asset and index is not thrown but
 * returned as a blocking binding that carries its reason. The creature list is built once, on
 * first use, and also serves the way back from actor template to asset.
 */
#include "maps/model/population_source_registry.h"

#include <array>
#include <vector>

#include "base/error.h"
#include "base/text/case.h"
#include "base/text/number_format.h"
#include "base/text/strings.h"
#include "maps/model/provenance_texts.h"
#include "source/executable/creature_table.h"

namespace vuldo::VuldoPopulationSourceRegistryV02 {

namespace {

using Kind = VuldoPopulationAnchorKindV02;

namespace Texts = MapProvenanceTexts;

constexpr std::string_view kVillainAsset = VuldoCreatureTable::Villain.FlatAsset;
constexpr std::string_view kVillainActorTemplate = VuldoCreatureTable::VillainActorTemplateId;
constexpr std::string_view kCreatureEntityTemplate = "VULDO-ENTITY-CREATURE-V01";

// The position is the class number, which is the entity index minus 55. The 18 names cover indices
// 55 to 72 exactly, so the range tested in ResolveIndexed and this list must change together.
constexpr std::array<std::string_view, 18> HumanoidClassNames{
    "MAGE", "DAROZIVODE", "VUDOVEVURI", "ZUVIVIRE",  "HEALER",  "RUZAVIVURE",
    "BARD", "BURGLAR",    "ROGUE",      "ACROBAT",   "THIEF",   "ASSASSIN",
    "MONK", "ARCHER",     "RANGER",     "BARBARIAN", "WARRIOR", "KNIGHT",
};

constexpr std::array<std::string_view, 2> GuardAssets{"GUARD1D.IMG", "GUARD1M.IMG"};

// An entity index together with the one asset it may appear with; any other asset at that index
// blocks.
struct CityNpcRow {
  std::int32_t EntityIndex;
  std::string_view Asset;
  std::string_view Role;
};

// The gaps are deliberate cases elsewhere in ResolveIndexed: 24 and 25 are the musicians, whose
// asset is not checked, and 27 is a service NPC.
constexpr std::array<CityNpcRow, 13> kCityExteriorNpcs{{
    {16, "BEG#1.DFA", "CITY_BEGGAR_NPC_ANCHOR"},
    {17, "FIREMN.DFA", "CITY_FIRE_PERFORMER_NPC_ANCHOR"},
    {18, "HOKER1.DFA", "CITY_HAWKER_VARIANT_1_NPC_ANCHOR"},
    {19, "HOKER2.DFA", "CITY_HAWKER_VARIANT_2_NPC_ANCHOR"},
    {20, "HOKER3.DFA", "CITY_HAWKER_VARIANT_3_NPC_ANCHOR"},
    {21, "JSTER1.DFA", "CITY_JESTER_NPC_ANCHOR"},
    {22, "MERCH1.DFA", "CITY_MERCHANT_VARIANT_1_NPC_ANCHOR"},
    {23, "MERCH2.DFA", "CITY_MERCHANT_VARIANT_2_NPC_ANCHOR"},
    {26, "PREST1.DFA", "CITY_PRIEST_NPC_ANCHOR"},
    {28, "SHADY1.DFA", "CITY_SHADY_FIGURE_NPC_ANCHOR"},
    {29, "SNAKTM.DFA", "CITY_SNAKE_TAMER_NPC_ANCHOR"},
    {30, "VENDER.DFA", "CITY_VENDOR_NPC_ANCHOR"},
    {31, "WIZZ1.DFA", "CITY_WIZARD_NPC_ANCHOR"},
}};

std::string WithNote(std::string_view note) {
  return std::string(PlacementAuthority) + "; " + std::string(note);
}

// The actor template comes last here so that it can be left out, but it is the fifth member of the
// record. The braces fill the record by position, so their order must follow the record's and not
// the parameters'.
VuldoPopulationSourceBindingV02 Binding(std::string asset, std::optional<std::int32_t> index, Kind kind,
                                        std::string_view role, std::string_view entity_template,
                                        std::string_view disposition, std::string authority,
                                        std::optional<std::string> actor_template = std::nullopt) {
  return {std::move(asset),
          index,
          kind,
          std::string(role),
          std::move(actor_template),
          std::string(entity_template),
          std::string(disposition),
          std::move(authority)};
}

// The creature bindings by asset, in entity index order.
const std::vector<VuldoPopulationSourceBindingV02>& MonstersByAsset() {
  // The static is initialized once even when several threads arrive together, and it is not
  // changed afterwards, so pointers and spans into it stay valid for the rest of the run.
  static const std::vector<VuldoPopulationSourceBindingV02> creatures = [] {
    std::vector<VuldoPopulationSourceBindingV02> out;
    for (const auto& creature : VuldoCreatureTable::Creatures) {
      // Compared by address, so this skips the one table entry that is the villain itself. It gets
      // its binding from index 73 instead, as a special boss and not as a common monster.
      if (&creature == &VuldoCreatureTable::Villain) continue;
      out.push_back(Monster(creature.FlatAsset, VuldoCreatureTable::EntityIndexOf(creature),
                            VuldoCreatureTable::ActorTemplateId(creature)));
    }
    return out;
  }();
  return creatures;
}

// The comparison is exact: the caller passes an upper-case name, and a table entry is found only
// if its own name is upper case too. The result is null for an asset that is no creature.
const VuldoPopulationSourceBindingV02* FindCreature(std::string_view upper_asset) {
  for (const auto& binding : MonstersByAsset()) {
    if (binding.SourceAssetId == upper_asset) return &binding;
  }
  return nullptr;
}

bool IsGuard(std::string_view upper_asset) {
  for (const auto guard : GuardAssets) {
    if (guard == upper_asset) return true;
  }
  return false;
}

VuldoPopulationSourceBindingV02 Guard(std::string asset, std::optional<std::int32_t> index) {
  return Binding(std::move(asset), index, Kind::GuardNpc, "GUARD_NPC_ANCHOR", "VULDO-ENTITY-GUARD-NPC-V01",
                 "ANCHOR_IMPORTED_BEHAVIOR_DEFERRED", WithNote(Texts::GuardLifecycle));
}

// Takes an upper-case asset that Resolve did not find among the creatures. The order of the tests
// matters where a guard asset is concerned: the ranges above the guard test win over it, while
// those below it do not. GUARD1D.IMG with index 60 is thus a humanoid actor, but with index 5 it
// is a guard and not a treasure node.
VuldoPopulationSourceBindingV02 ResolveIndexed(std::string asset, std::int32_t k) {
  // These indices belong to creatures, and a creature asset has already been settled in Resolve,
  // so whatever arrives here has the wrong asset.
  if (k >= 32 && k <= 54) return Blocking(asset, k, "creature entity index resolved to an unexpected asset");
  if (k == 73) {
    if (!EqualsIgnoreCase(asset, kVillainAsset))
      return Blocking(asset, k, "Kessok Morvek entity index resolved to an unexpected asset");
    return Binding(std::move(asset), k, Kind::SpecialBoss, "SPECIAL_BOSS_SPAWN", kCreatureEntityTemplate,
                   "GENERATED_EXACT", std::string(Texts::CreatureCrosswalk),
                   std::string(kVillainActorTemplate));
  }
  for (const auto& row : kCityExteriorNpcs) {
    if (row.EntityIndex != k) continue;
    if (!EqualsIgnoreCase(asset, row.Asset))
      return Blocking(asset, k, "city exterior NPC index resolved to an unexpected asset");
    return Binding(std::move(asset), k, Kind::CitizenNpc, row.Role, "VULDO-ENTITY-CITY-EXTERIOR-NPC-V01",
                   "GENERATED_EXACT", WithNote(Texts::CityExteriorNpcs));
  }
  // Index 58, for example, gives class 3 and a role that ends in ZUVIVIRE. The same digits go into
  // the role and the actor template, so the two agree on the class.
  if (k >= 55 && k <= 72) {
    const int class_id = k - 55;
    const std::string digits = FormatDigits(class_id, 3);
    return Binding(std::move(asset), k, Kind::HumanoidActor,
                   "HUMANOID_ACTOR_CLASS_" + digits + "_" +
                       std::string(HumanoidClassNames[static_cast<std::size_t>(class_id)]),
                   "VULDO-ENTITY-HUMANOID-CLASS-ACTOR-V01", "GENERATED_BOUNDED",
                   WithNote(Texts::HumanoidClassOrder), "VULDO-HUMANOID-CLASS-" + digits + "-V01");
  }
  // Index 11 goes only with PRINCE.IMG and index 12 only with PRINCESS.IMG; swapping the two
  // blocks as well. A plain comparison is enough because the asset is already upper case.
  if (k == 11 || k == 12) {
    if (asset != (k == 11 ? "PRINCE.IMG" : "PRINCESS.IMG"))
      return Blocking(asset, k, "quest captive asset/entity-index mismatch");
    return Binding(std::move(asset), k, Kind::CitizenNpc, "QUEST_CAPTIVE_NPC_ANCHOR",
                   "VULDO-ENTITY-QUEST-CAPTIVE-NPC-V01", "GENERATED_EXACT", WithNote(Texts::QuestCaptive));
  }
  if (k >= 83 && k <= 90)
    return Binding(std::move(asset), k, Kind::CitizenNpc, "CITIZEN_NPC_SPAWN", "VULDO-ENTITY-CITIZEN-NPC-V01",
                   "GENERATED_EXACT", WithNote(Texts::CitizenGeneration));
  if (k == 15 || k == 27) {
    // Worked out before the call, since the call moves the asset away and arguments have no fixed
    // order of evaluation.
    const std::string role = ServiceRole(asset);
    return Binding(std::move(asset), k, Kind::ServiceNpc, role, "VULDO-ENTITY-SERVICE-NPC-V01",
                   "ANCHOR_IMPORTED_BEHAVIOR_DEFERRED", WithNote(Texts::ServiceBehaviourDeferred));
  }
  if (IsGuard(asset)) return Guard(std::move(asset), k);
  const std::string placement(PlacementAuthority);
  if (k == 1)
    return Binding(std::move(asset), k, Kind::FixedItem, "PROGRESSION_ITEM_ANCHOR",
                   "VULDO-ENTITY-FIXED-ITEM-V01", "GENERATED_EXACT", placement);
  if (k == 2)
    return Binding(std::move(asset), k, Kind::Corpse, "CORPSE_CONTAINER_ANCHOR", "VULDO-ENTITY-CORPSE-V01",
                   "GENERATED_EXACT", placement);
  if (k == 3)
    return Binding(std::move(asset), k, Kind::Container, "EQUIPMENT_REMNANT_CONTAINER",
                   "VULDO-ENTITY-CONTAINER-V01", "GENERATED_EXACT", placement);
  if (k <= 0) return Blocking(asset, k, "unregistered INF entity index");
  if (k >= 4 && k <= 6)
    return Binding(std::move(asset), k, Kind::Container, "TREASURE_NODE_ANCHOR",
                   "VULDO-ENTITY-TREASURE-NODE-V01", "GENERATED_EXACT", placement);
  if (k >= 7 && k <= 8)
    return Binding(std::move(asset), k, Kind::Container, "CHEST_CONTAINER_ANCHOR",
                   "VULDO-ENTITY-CHEST-CONTAINER-V01", "GENERATED_EXACT", placement);
  if (k >= 13 && k <= 14)
    return Binding(std::move(asset), k, Kind::ScriptOrAmbient, "QUEST_SCRIPT_ANCHOR",
                   "VULDO-ENTITY-SCRIPT-ANCHOR-V01", "QUEST_OWNED_DEFERRED", WithNote(Texts::QuestOwned));
  if (k == 24 || k == 25)
    return Binding(std::move(asset), k, Kind::CitizenNpc,
                   k == 24 ? "CITY_MUSICIAN_VARIANT_1_NPC_ANCHOR" : "CITY_MUSICIAN_VARIANT_2_NPC_ANCHOR",
                   "VULDO-ENTITY-CITY-EXTERIOR-NPC-V01", "GENERATED_EXACT",
                   WithNote(Texts::MusicianDialogue));
  // Reached by 9, 10, 74 to 82 and anything above 90, unless the asset is a guard's.
  return Blocking(asset, k, "unregistered INF entity index");
}

}  // namespace

// Throws only for a blank asset name. Case does not matter, as the name is made upper case before
// any lookup.
VuldoPopulationSourceBindingV02 Resolve(std::string_view source_asset_id,
                                        std::optional<std::int32_t> original_entity_index) {
  RequireArgument(!IsBlank(source_asset_id), "sourceAssetId", "Source asset identity is required.");
  std::string asset = ToUpper(source_asset_id);
  if (const auto* creature = FindCreature(asset)) {
    // A missing index is accepted, because the asset alone identifies a creature. An index that
    // differs from the creature's own blocks at once and is not tried against the other ranges.
    if (!original_entity_index || original_entity_index == creature->OriginalEntityIndex) return *creature;
    return Blocking(asset, original_entity_index, "creature asset/entity-index mismatch");
  }
  if (original_entity_index) return ResolveIndexed(std::move(asset), *original_entity_index);
  // The rulers are known by name only when no index is given; with an index, KING.IMG is judged by
  // ResolveIndexed like any other asset.
  if (asset == "KING.IMG" || asset == "QUEEN.IMG")
    return Binding(std::move(asset), std::nullopt, Kind::CitizenNpc, "PALACE_RULER_NPC_ANCHOR",
                   "VULDO-ENTITY-PALACE-RULER-NPC-V01", "GENERATED_EXACT", WithNote(Texts::PalaceRuler));
  if (IsGuard(asset)) return Guard(std::move(asset), std::nullopt);
  // Without an index an unknown name is taken for scenery, whereas an unknown index blocks.
  return Binding(std::move(asset), std::nullopt, Kind::DecorativeFixture, "DECORATIVE_FIXTURE",
                 "VULDO-ENTITY-STATIC-FIXTURE-V01", "GENERATED_EXACT", std::string(PlacementAuthority));
}

std::string SourceAssetForActorTemplate(std::string_view actor_template_id) {
  RequireArgument(!IsBlank(actor_template_id), "actorTemplateId", "Actor template identity is required.");
  for (const auto& binding : MonstersByAsset()) {
    if (binding.ActorTemplateId == actor_template_id) return binding.SourceAssetId;
  }
  // The villain was left out of the creature list, so it needs its own test here. A template that
  // matches neither throws, and the comparison is case-sensitive.
  if (actor_template_id == kVillainActorTemplate) return std::string(kVillainAsset);
  Throw(ErrorKind::InvalidOperation,
        "Actor template has no source presentation asset crosswalk: " + std::string(actor_template_id));
}

std::span<const VuldoPopulationSourceBindingV02> MonsterBindings() { return MonstersByAsset(); }

// Makes the name upper case itself, so callers may pass any case. The same asset can have another
// role under another index: PREST1.DFA is a temple priest at 15 or 27, but the city priest at 26.
// An unlisted asset gets the general service role.
std::string ServiceRole(std::string_view asset) {
  const std::string upper = ToUpper(asset);
  if (upper == "BARTEND.DFA") return "INNKEEPER_OR_BARTENDER_NPC_ANCHOR";
  if (upper == "PREST1.DFA" || upper == "PREST2.DFA") return "TEMPLE_PRIEST_NPC_ANCHOR";
  if (upper == "SMITH.DFA") return "SMITH_SERVICE_NPC_ANCHOR";
  if (upper == "WIZZ1.DFA") return "MAGE_SERVICE_NPC_ANCHOR";
  if (upper == "JSTER1.DFA") return "JESTER_NPC_ANCHOR";
  return "SERVICE_NPC_ANCHOR";
}

// Keeps the asset's case as given, unlike Blocking, so the creature table's spelling is what
// FindCreature later compares.
VuldoPopulationSourceBindingV02 Monster(std::string_view asset, std::int32_t entity_index,
                                        std::string_view actor_template_id) {
  return Binding(std::string(asset), entity_index, Kind::Monster, "MONSTER_SPAWN", kCreatureEntityTemplate,
                 "GENERATED_EXACT", std::string(Texts::CreatureCrosswalk), std::string(actor_template_id));
}

// Returns a record and does not throw, so one bad placement does not stop the caller here. The
// reason is appended to the authority text after "; ", and the entity index is kept as it was
// given, absent included.
VuldoPopulationSourceBindingV02 Blocking(std::string_view asset, std::optional<std::int32_t> entity_index,
                                         std::string_view reason) {
  return Binding(ToUpper(asset), entity_index, Kind::UnresolvedBlocking, "UNRESOLVED_BLOCKING",
                 "VULDO-ENTITY-UNRESOLVED-V01", "SOURCE_DAMAGED_BLOCKING",
                 std::string(PlacementAuthority) + "; " + std::string(reason));
}

}  // namespace vuldo::VuldoPopulationSourceRegistryV02
