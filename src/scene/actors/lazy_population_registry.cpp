/*
 * Turns provider records and source files into the records that a population catalog asks for, and
 * caches them. A source reference is cut to a file name by SourceAssetId, routed to a template id
 * and then answered by RequireActorTemplate, so lookups by file and by id share one cache. An
 * answer enters its cache after its checks have passed, so an exception leaves nothing half-built
 * behind. BindLazyPopulationRegistry connects the lookups to the catalog's resolvers.
 */
#include "scene/actors/lazy_population_registry.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "base/error.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "population/encounters/encounter_actor_factory.h"
#include "rules/combat/creature_authority.h"
#include "source/archive/source_session.h"

namespace vuldo {
namespace {

// Lower-case letters are refused here because SourceAssetId upper-cases the name before testing
// it.
bool IsAssetCharacter(char c) {
  return c == '-' || c == '.' || c == '@' || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
}

}  // namespace

namespace VuldoLazyPopulationRuntimeIndexV01 {

VuldoSourceActorTemplateRecordV01 RequireActorTemplate(
    const VuldoDirectSourcePopulationRecordProviderV01& provider, std::string_view stable_id) {
  return provider.RequireActorTemplate(stable_id);
}

std::optional<std::string> FindActorTemplateIdForSource(
    const VuldoDirectSourcePopulationRecordProviderV01& provider, std::string_view source_asset_id) {
  return provider.FindActorTemplateIdForSource(source_asset_id);
}

std::string RequireActorTemplateIdForSource(const VuldoDirectSourcePopulationRecordProviderV01& provider,
                                            std::string_view source_asset_id) {
  std::optional<std::string> id = provider.FindActorTemplateIdForSource(source_asset_id);
  RequireOperation(id.has_value(), "LAZY_ACTOR_TEMPLATE_SOURCE_ROUTE_MISSING:{}", source_asset_id);
  return std::move(*id);
}

VuldoSourceHumanoidClassRecordV01 RequireHumanoidClass(
    const VuldoDirectSourcePopulationRecordProviderV01& provider, std::int32_t class_id) {
  return provider.RequireHumanoidClass(class_id);
}

// The offsets from the tables become the expected ones, which TryRequireHumanoidComponent compares
// with the file's own header.
std::optional<VuldoLazyPopulationComponentDescriptorV01> FindComponent(
    const VuldoDirectSourcePopulationRecordProviderV01& provider, std::string_view source_asset_id) {
  std::optional<VuldoSourceHumanoidComponentRecordV01> record = provider.FindComponent(source_asset_id);
  if (!record) return std::nullopt;
  return VuldoLazyPopulationComponentDescriptorV01{
      std::move(record->StableId), std::move(record->SourceAssetId), std::move(record->ComponentGroup),
      record->SourceXOffset, record->SourceYOffset};
}

}  // namespace VuldoLazyPopulationRuntimeIndexV01

VuldoLazyPopulationRegistryFacadeV01::VuldoLazyPopulationRegistryFacadeV01(
    std::string_view product_source_session_identity, std::shared_ptr<const IVuldoSourceSession> session,
    std::shared_ptr<const VuldoDirectSourcePopulationRecordProviderV01> provider,
    VuldoRandEncounterExpectedDigestsV01 rand_dat)
    : session_(std::move(session)), provider_(std::move(provider)), rand_dat_(std::move(rand_dat)) {
  // Tests the members, not the parameters, which were moved from and are null by now. It must come
  // before the identity check, which dereferences the session.
  RequireOperation(session_ != nullptr && provider_ != nullptr, "LAZY_POPULATION_DIRECT_SOURCE_REQUIRED");
  RequireData(session_->Identity() == product_source_session_identity,
              "LAZY_POPULATION_SOURCE_SESSION_IDENTITY_MISMATCH");
  session_->VerifyStillValid();
}

std::string VuldoLazyPopulationRegistryFacadeV01::SourceAssetId(std::string_view source_reference) {
  RequireData(!IsBlank(source_reference), "LAZY_POPULATION_SOURCE_ASSET_REQUIRED");
  // Without a "#", find gives npos and the whole reference is kept. "art/Rat.cfa #2" becomes
  // "art/Rat.cfa" here, then "Rat.cfa", then "RAT.CFA". Trimming comes before the folder is cut
  // off, so a space just after the last slash stays and is refused below.
  std::string_view name = Trim(source_reference.substr(0, source_reference.find('#')));
  if (const auto slash = name.find_last_of("/\\"); slash != std::string_view::npos)
    name = name.substr(slash + 1);
  const std::string id = ToUpper(name);
  // "#2" or "art/" passes the blank test above but leaves no name. The empty test catches that,
  // since all_of is true for an empty range.
  RequireData(!id.empty() && std::all_of(id.begin(), id.end(), IsAssetCharacter),
              "LAZY_POPULATION_SOURCE_ASSET_INVALID:{}", source_reference);
  return id;
}

VuldoSourceActorTemplateRecordV01 VuldoLazyPopulationRegistryFacadeV01::ConvertActorTemplate(
    const VuldoSourceActorTemplateRecordV01& record) const {
  constexpr std::string_view Humanoid = VuldoDirectSourcePopulationRecordProviderV01::HumanoidKind;
  constexpr std::string_view Creature = VuldoDirectSourcePopulationRecordProviderV01::CreatureKind;
  // Only a humanoid may come without a class type; the next step gives it 0, so the field is set
  // in every converted record.
  RequireOperation(record.OriginalClassTypeId.has_value() || record.ActorKind == Humanoid,
                   "LAZY_ACTOR_TEMPLATE_CLASS_TYPE_MISSING:{}", record.StableId);
  VuldoSourceActorTemplateRecordV01 result = record;
  result.OriginalClassTypeId = record.OriginalClassTypeId.value_or(0);
  // Whatever willpower the record brought is dropped; only a creature gets one back, looked up by
  // its class type.
  result.SourceWillpowerRaw.reset();
  if (record.ActorKind == Creature) {
    RequireOperation(record.OriginalClassTypeId.has_value(), "LAZY_CREATURE_CLASS_TYPE_MISSING:{}",
                     record.StableId);
    result.SourceWillpowerRaw = provider_->RequireCreatureWillpowerRaw(*record.OriginalClassTypeId);
  }
  return result;
}

const VuldoSourceActorTemplateRecordV01& VuldoLazyPopulationRegistryFacadeV01::RequireActorTemplate(
    std::string_view stable_id) {
  // The search ignores case and outer blanks, while a new entry is stored under the id that the
  // record itself carries.
  if (const auto it = templates_.find(ToUpper(Trim(stable_id))); it != templates_.end()) return it->second;
  VuldoSourceActorTemplateRecordV01 converted =
      ConvertActorTemplate(VuldoLazyPopulationRuntimeIndexV01::RequireActorTemplate(*provider_, stable_id));
  // Conversion has already succeeded, so a throw above adds no entry. Entries are never erased and
  // std::map does not move them, so the returned reference stays valid while the registry lives.
  auto& slot = templates_[ToUpper(converted.StableId)];
  slot = std::move(converted);
  return slot;
}

std::optional<VuldoSourceActorTemplateRecordV01>
VuldoLazyPopulationRegistryFacadeV01::TryRequireActorTemplate(std::string_view stable_id) {
  if (IsBlank(stable_id)) return std::nullopt;
  try {
    return RequireActorTemplate(stable_id);
  } catch (const Error& error) {
    // Only the provider's missing-route error becomes "none", and it is recognised by this message
    // prefix: if the prefix changed on one side, an unknown id would throw. Other errors, such as
    // a missing class type, go on to the caller.
    if (error.Kind() == ErrorKind::InvalidOperation &&
        error.Message().starts_with("LAZY_ACTOR_TEMPLATE_ROUTE_MISSING:")) {
      return std::nullopt;
    }
    throw;
  }
}

// None means only that no template is routed to the file. A blank or malformed reference still
// throws, and so does a routed id whose template cannot be loaded.
std::optional<VuldoSourceActorTemplateRecordV01>
VuldoLazyPopulationRegistryFacadeV01::TryRequireActorTemplateForSource(std::string_view source_reference) {
  const std::optional<std::string> id = VuldoLazyPopulationRuntimeIndexV01::FindActorTemplateIdForSource(
      *provider_, SourceAssetId(source_reference));
  if (!id) return std::nullopt;
  return RequireActorTemplate(*id);
}

const VuldoSourceActorTemplateRecordV01& VuldoLazyPopulationRegistryFacadeV01::RequireActorTemplateForSource(
    std::string_view source_reference) {
  return RequireActorTemplate(VuldoLazyPopulationRuntimeIndexV01::RequireActorTemplateIdForSource(
      *provider_, SourceAssetId(source_reference)));
}

std::optional<VuldoSourceHumanoidClassRecordV01>
VuldoLazyPopulationRegistryFacadeV01::TryRequireHumanoidClass(std::int32_t class_id) {
  // Answers an id outside the range before the provider is asked, so 18 gives none and not an
  // error.
  if (class_id < 0 || class_id >= VuldoDirectSourcePopulationRecordProviderV01::HumanoidClassCount) {
    return std::nullopt;
  }
  if (const auto it = classes_.find(class_id); it != classes_.end()) return it->second;
  // The right side of an assignment is evaluated first (since C++17), so a lookup that throws does
  // not leave an empty class record in the cache.
  return classes_[class_id] = VuldoLazyPopulationRuntimeIndexV01::RequireHumanoidClass(*provider_, class_id);
}

std::optional<VuldoSourceHumanoidComponentRecordV01>
VuldoLazyPopulationRegistryFacadeV01::TryRequireHumanoidComponent(std::string_view source_asset_id) {
  const std::string id = SourceAssetId(source_asset_id);
  // The component is looked up even when it is cached; the cache saves opening and checking the
  // file again.
  const std::optional<VuldoLazyPopulationComponentDescriptorV01> descriptor =
      VuldoLazyPopulationRuntimeIndexV01::FindComponent(*provider_, id);
  if (!descriptor) return std::nullopt;
  if (const auto it = components_.find(id); it != components_.end()) return it->second;
  // The placement offsets are the header's unsigned words at bytes 6 and 8.
  const VuldoSourceSlice file = session_->Open(descriptor->SourceAssetId);
  // The second word takes bytes 8 and 9, so 10 bytes are the least that both reads need.
  RequireData(file.Memory.size() >= 10, "LAZY_HUMANOID_COMPONENT_HEADER_TRUNCATED:{}", id);
  const std::int32_t x = VuldoDirectSourcePopulationRecordProviderV01::ReadUInt16(file.Memory, 6);
  const std::int32_t y = VuldoDirectSourcePopulationRecordProviderV01::ReadUInt16(file.Memory, 8);
  // The file must agree with the tables on both offsets before the component is cached; one
  // different offset refuses it.
  RequireData(x == descriptor->ExpectedSourceXOffset && y == descriptor->ExpectedSourceYOffset,
              "LAZY_HUMANOID_COMPONENT_PLACEMENT_MISMATCH:{}", id);
  return components_[id] = VuldoSourceHumanoidComponentRecordV01{
             descriptor->StableId, descriptor->SourceAssetId, descriptor->ComponentGroup, x, y};
}

VuldoSourceEncounterDefinitionV02 VuldoLazyPopulationRegistryFacadeV01::BuildEncounterDefinition(
    const VuldoRandEncounterRowV01& row) {
  using Registry = VuldoSourceEncounterRegistryV02;
  VuldoSourceEncounterDefinitionV02 definition;
  // The row number is padded to three digits: row 7 gives "VULDO-ENCOUNTER-ROW-007-V01".
  definition.StableId = fmt::format("VULDO-ENCOUNTER-ROW-{:03}-V01", row.OriginalRowIndex);
  definition.OriginalRowIndex = row.OriginalRowIndex;
  definition.Count = row.Count;
  definition.EntityId = row.EntityId;
  definition.Level = row.Level;
  definition.SelectionRule = std::string(Registry::RowSelectionRule);
  definition.AuthorityStatus = std::string(Registry::AcceptedAuthorityStatus);
  // Creature entities count from 1 but the movement registry from 0, so entity 1 asks for 0 and
  // entity 23 for 22. The range test also keeps the cast to eight bits from losing anything.
  if (row.EntityId >= 1 && row.EntityId <= 23) {
    definition.SelectorKind = std::string(Registry::CreatureSelectorKind);
    definition.ResolvedSelectorId =
        VuldoCreatureMovementAuthorityRegistryV01::Require(static_cast<std::uint8_t>(row.EntityId - 1))
            .ActorTemplateId;
  } else if (row.EntityId >= 24 && row.EntityId <= 41) {
    // Humanoid classes follow the creatures: entity 24 is class 0 and entity 41 is class 17.
    definition.SelectorKind = std::string(Registry::HumanoidSelectorKind);
    definition.ResolvedSelectorId =
        VuldoDirectSourcePopulationRecordProviderV01::HumanoidStableId(row.EntityId - 24);
  } else {
    // An entity such as 0 or 42 stops the whole registry from being built, because
    // RequireEncounterRegistry converts every row before it keeps anything.
    throw Error(ErrorKind::InvalidData,
                fmt::format("LAZY_ENCOUNTER_SELECTOR_OUT_OF_RANGE:{}", row.OriginalRowIndex));
  }
  return definition;
}

std::shared_ptr<const VuldoSourceEncounterRegistryV02>
VuldoLazyPopulationRegistryFacadeV01::RequireEncounterRegistry() {
  if (encounters_) return encounters_;
  const VuldoSourceSlice file = session_->Open(RandDatAssetId);
  const VuldoRandEncounterAuthorityPackageV01 parsed =
      VuldoRandEncounterAuthorityV01::Parse(file.Memory, rand_dat_);
  // Filled through a local, still writable pointer; callers later share the same object as const.
  auto registry = std::make_shared<VuldoSourceEncounterRegistryV02>();
  registry->RegistryId = std::string(VuldoSourceEncounterRegistryV02::Id);
  registry->RegistryVersion = std::string(VuldoSourceEncounterRegistryV02::Version);
  registry->SourceProvenance = {"launcher-validated user RAND.DAT", "BB-MON-03"};
  registry->EncounterTableLevelSelectorsSha256 = parsed.LevelSelectorSha256;
  registry->EncounterTableLevelSelectors = parsed.EncounterTableLevelSelectors;
  for (const VuldoRandEncounterRowV01& row : parsed.EncounterRows) {
    registry->Records.push_back(BuildEncounterDefinition(row));
  }
  // Validation runs before the registry is stored. If it throws, encounters_ stays null and the
  // next request opens and parses the file again.
  VuldoEncounterActorFactoryV01::ValidateRegistry(*registry, rand_dat_.ExpectedLevelSelectorSha256);
  encounters_ = std::move(registry);
  return encounters_;
}

void BindLazyPopulationRegistry(VuldoPopulationAssetCatalogV01& catalog,
                                std::shared_ptr<VuldoLazyPopulationRegistryFacadeV01> registry) {
  // Refuses null while binding; otherwise the mistake would show only at the first lookup.
  RequireArgument(registry != nullptr, "registry");
  // Each resolver captures its own shared pointer, so the registry lives as long as any of them.
  // It holds no catalog in return, so the two form no ownership cycle.
  catalog.LazyActorTemplateResolver = [registry](std::string_view id) {
    return registry->TryRequireActorTemplate(id);
  };
  catalog.LazyHumanoidClassResolver = [registry](std::int32_t id) {
    return registry->TryRequireHumanoidClass(id);
  };
  catalog.LazyHumanoidComponentResolver = [registry](std::string_view id) {
    return registry->TryRequireHumanoidComponent(id);
  };
  // Unlike the other three, this resolver has no "none" answer: a missing or refused table reaches
  // the catalog's caller as an exception.
  catalog.LazyEncounterRegistryResolver = [registry] { return registry->RequireEncounterRegistry(); };
}

}  // namespace vuldo
