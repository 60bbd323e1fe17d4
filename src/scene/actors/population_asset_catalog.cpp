/*
 * Answers each lookup from what is already loaded, then from the matching lazy resolver, and
 * throws when both fail; `TryResolve` alone returns null instead. The actor methods build on these
 * lookups. A humanoid's combat profile is generated only after actor, template and class record
 * agree, and both its actor profile and its presentation start from that result. A creature's
 * profile joins its template to the movement and combat tables. A resolver has to be set before
 * the first lookup that misses the loaded data.
 */
#include "scene/actors/population_asset_catalog.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "base/containers/enum_names.h"
#include "base/error.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "population/actors/humanoid_combat_profile.h"
#include "population/actors/humanoid_presentation.h"
#include "rules/combat/creature_authority.h"
#include "rules/combat/creature_rewards.h"

namespace vuldo {
namespace {

constexpr std::string_view HumanoidClassKind = VuldoPopulationVocabularyV01::HumanoidClassKind;
constexpr std::string_view CreatureKind = VuldoPopulationVocabularyV01::CreatureKind;

// A plain ASCII test, which takes negative `char` values as they come; `std::isdigit` would need a
// cast first.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

Error Invalid(std::string message) { return Error(ErrorKind::InvalidOperation, std::move(message)); }

// A null visual counts as 0 frames, so the exact frame-count checks below reject it without a
// separate null test.
std::size_t FrameCount(const VuldoPopulationVisual& visual) { return visual ? visual->Direction1.size() : 0; }

}  // namespace

bool VuldoPopulationAssetCatalogV01::LazyPopulationProviderBound() const {
  // Only a report: each lookup tests its own resolver, so a partly bound catalog still answers the
  // routes that are set.
  return LazyVisualResolver && LazyActorTemplateResolver && LazyHumanoidClassResolver &&
         LazyHumanoidComponentResolver && LazyEncounterRegistryResolver;
}

std::string VuldoPopulationAssetCatalogV01::NormalizeGeneratedCitizenDirectionSource(
    std::string_view source_record_id) {
  std::string id = ToUpper(source_record_id);
  if (IsBlank(id)) return std::string(source_record_id);
  const auto starts = [&](std::string_view prefix) { return id.starts_with(prefix); };
  // The length tests come first so that the indexed characters exist. FMGENW05 has a letter at
  // index 5 and falls through to the last branch, where the digits sit one place later. An MLGEN
  // id needs D, T or W after its digits; without one it is only upper-cased.
  if (id.size() >= 7 && starts("FMGEN") && IsDigit(id[5]) && IsDigit(id[6])) {
    id.replace(5, 2, "01");
  } else if (id.size() >= 8 && starts("MLGEN") && IsDigit(id[5]) && IsDigit(id[6]) &&
             (id[7] == 'D' || id[7] == 'T' || id[7] == 'W')) {
    id.replace(5, 2, "01");
  } else if (id.size() >= 8 && (starts("FMGEND") || starts("FMGENW")) && IsDigit(id[6]) && IsDigit(id[7])) {
    id.replace(6, 2, "01");
  }
  return id;
}

// Expects an id that is already normalized, since the cache key is case-sensitive although the
// prefix comparison is not.
VuldoPopulationVisual VuldoPopulationAssetCatalogV01::FindLoaded(std::string_view normalized_id) {
  const std::string key(normalized_id);
  if (const auto it = found_by_id_.find(key); it != found_by_id_.end()) return it->second;
  VuldoPopulationVisual best;
  for (const VuldoPopulationVisual& visual : Visuals) {
    if (!visual || IsBlank(visual->SourcePrefix)) continue;
    if (!StartsWithIgnoreCase(normalized_id, visual->SourcePrefix)) continue;
    // With prefixes "AB" and "ABC" loaded, id "ABC01" takes "ABC". The tie on the stable id keeps
    // the choice from depending on the order in which visuals were appended.
    if (!best || visual->SourcePrefix.size() > best->SourcePrefix.size() ||
        (visual->SourcePrefix.size() == best->SourcePrefix.size() &&
         visual->StableVisualId < best->StableVisualId)) {
      best = visual;
    }
  }
  // Only hits are remembered; a miss is searched again next time, so it can find a visual appended
  // since.
  if (best) found_by_id_.emplace(key, best);
  return best;
}

VuldoPopulationVisual VuldoPopulationAssetCatalogV01::TryResolve(std::string_view source_record_id) {
  const std::string id = NormalizeGeneratedCitizenDirectionSource(source_record_id);
  // A loaded visual with even a short matching prefix wins here, and the resolver is then not
  // asked for a more specific one.
  if (VuldoPopulationVisual found = FindLoaded(id)) return found;
  if (!LazyVisualResolver) return nullptr;
  VuldoPopulationVisual made = LazyVisualResolver(id);
  if (!made) return nullptr;
  // The resolver may hand back a visual that is already held, reached through another id;
  // comparing stable ids keeps `Visuals` free of a second copy.
  const bool known = std::any_of(Visuals.begin(), Visuals.end(), [&](const VuldoPopulationVisual& v) {
    return v && v->StableVisualId == made->StableVisualId;
  });
  if (!known) {
    Visuals.push_back(made);
    // The new visual may have a longer prefix than one already cached for some id, so every cached
    // answer has to be searched again.
    found_by_id_.clear();
  }
  // Searching again applies the usual ranking and fills the cache. The fallback serves a visual
  // whose prefix is blank or does not begin this id.
  if (VuldoPopulationVisual found = FindLoaded(id)) return found;
  return made;
}

VuldoPopulationVisual VuldoPopulationAssetCatalogV01::Resolve(std::string_view source_record_id) {
  VuldoPopulationVisual visual = TryResolve(source_record_id);
  if (!visual) throw Invalid("Population visual unresolved: " + std::string(source_record_id));
  return visual;
}

// The reference points into a `std::map`, whose nodes stay put, so it remains valid while later
// lookups add records.
const VuldoSourceActorTemplateRecordV01& VuldoPopulationAssetCatalogV01::RequireActorTemplate(
    std::string_view stable_id) {
  if (IsBlank(stable_id)) {
    throw Error(ErrorKind::Argument, "Actor template identity is required.", "stableId");
  }
  if (const auto it = templates_.find(ToUpper(stable_id)); it != templates_.end()) return it->second;
  std::optional<VuldoSourceActorTemplateRecordV01> found;
  if (LazyActorTemplateResolver) found = LazyActorTemplateResolver(stable_id);
  if (!found) throw Invalid("Actor template exact route unresolved: " + std::string(stable_id));
  // Kept under the record's own id, which may differ from the request in case.
  auto& slot = templates_[ToUpper(found->StableId)];
  slot = std::move(*found);
  return slot;
}

const VuldoSourceActorTemplateRecordV01& VuldoPopulationAssetCatalogV01::RequireCreatureActorTemplate(
    std::int32_t original_class_type_id) {
  // The range is checked before the narrowing cast below: classes 1..24 become table keys 0..23,
  // and class 0 would otherwise wrap to 255.
  if (original_class_type_id < 1 || original_class_type_id > 24) {
    throw Error(ErrorKind::ArgumentOutOfRange, "Creature class type must be 1..24.", "originalClassTypeId");
  }
  const auto& movement = VuldoCreatureMovementAuthorityRegistryV01::Require(
      static_cast<std::uint8_t>(original_class_type_id - 1));
  const auto& found = RequireActorTemplate(movement.ActorTemplateId);
  // The movement row leads to the template, and the template must lead back to the same class. An
  // empty class type compares unequal, so it is rejected too.
  if (found.OriginalClassTypeId != original_class_type_id || found.ActorKind != CreatureKind) {
    throw Invalid("Creature actor template exact route disagrees with source class: " +
                  std::to_string(original_class_type_id));
  }
  return found;
}

// Stored under the requested id without looking at the record's own identity;
// `ResolveHumanoidCombatProfile` compares that with the actor.
const VuldoSourceHumanoidClassRecordV01& VuldoPopulationAssetCatalogV01::RequireHumanoidClass(
    std::int32_t original_class_id) {
  if (const auto it = classes_.find(original_class_id); it != classes_.end()) return it->second;
  std::optional<VuldoSourceHumanoidClassRecordV01> found;
  if (LazyHumanoidClassResolver) found = LazyHumanoidClassResolver(original_class_id);
  if (!found) throw Invalid("Humanoid class exact route unresolved: " + std::to_string(original_class_id));
  auto& slot = classes_[original_class_id];
  slot = std::move(*found);
  return slot;
}

const VuldoSourceHumanoidComponentRecordV01& VuldoPopulationAssetCatalogV01::RequireHumanoidComponent(
    std::string_view source_asset_id) {
  if (const auto it = components_.find(ToUpper(source_asset_id)); it != components_.end()) return it->second;
  std::optional<VuldoSourceHumanoidComponentRecordV01> found;
  if (LazyHumanoidComponentResolver) found = LazyHumanoidComponentResolver(source_asset_id);
  if (!found) {
    throw Invalid("Humanoid source component placement unresolved: " + std::string(source_asset_id));
  }
  // Keyed by the record's own id in upper case, as with the templates, so requests that differ
  // only in case share one entry.
  auto& slot = components_[ToUpper(found->SourceAssetId)];
  slot = std::move(*found);
  return slot;
}

VuldoActorProfileV01 VuldoPopulationAssetCatalogV01::ResolveActorProfile(
    const VuldoActorInstance& actor, std::string_view animation_registry_id) {
  // Fetched for both kinds of actor, so an unknown template fails here before a branch is chosen.
  const VuldoSourceActorTemplateRecordV01& actor_template = RequireActorTemplate(actor.ActorTemplateId);
  VuldoActorProfileV01 profile;
  profile.TemplateId = actor.ActorTemplateId;
  profile.AnimationRegistryId = std::string(animation_registry_id);
  if (actor.ActorKind == HumanoidClassKind) {
    const VuldoHumanoidCombatProfileV01 combat = ResolveHumanoidCombatProfile(actor);
    // Has to precede the cast to a byte below, where a level of 256 would silently become 0.
    if (combat.SourceActorLevel < 0 || combat.SourceActorLevel > std::numeric_limits<std::uint8_t>::max()) {
      throw Error(ErrorKind::Overflow, "Humanoid source level does not fit a byte.");
    }
    profile.MaximumHealth = combat.MaximumHealth;
    profile.SpeedRaw = combat.SpeedRaw;
    profile.DamageMinimumInclusive = combat.DamageMinimumInclusive;
    profile.DamageMaximumExclusive = combat.DamageMaximumExclusive;
    profile.OriginalDynamicActorType = 255;
    profile.SourceExperienceReward = combat.SourceExperienceReward;
    profile.LevelRaw = static_cast<std::uint8_t>(combat.SourceActorLevel);
    // Agility is index 3 and willpower index 2 of the generated attributes; these two lines depend
    // on that order.
    profile.AgilityRaw = combat.BoostedAttributesRaw[3];
    profile.WillpowerRaw = combat.BoostedAttributesRaw[2];
    profile.RaceId = combat.RaceId;
    return profile;
  }
  // A missing class type becomes 0, which lies outside 1..24 and so ends in the final throw.
  const std::int32_t class_type = actor_template.OriginalClassTypeId.value_or(0);
  if (actor.ActorKind == CreatureKind && class_type >= 1 && class_type <= 24) {
    const auto& movement =
        VuldoCreatureMovementAuthorityRegistryV01::Require(static_cast<std::uint8_t>(class_type - 1));
    // The row found by class number must name the template the actor asked for; otherwise speed
    // would come from one creature and health from another.
    if (!EqualsIgnoreCase(movement.ActorTemplateId, actor.ActorTemplateId)) {
      throw Invalid("Actor-template and movement-profile identities disagree: " + actor.ActorTemplateId);
    }
    // The combat table is keyed by the dynamic actor type from the movement row, not by the class
    // number.
    const auto& combat = VuldoCreatureCombatAuthorityRegistryV01::Require(movement.OriginalDynamicActorType);
    profile.SpeedRaw = movement.SpeedRaw;
    profile.MinimumHealth = actor_template.HitPoints.Minimum;
    profile.MaximumHealth = actor_template.HitPoints.Maximum;
    profile.DamageMinimumInclusive = actor_template.Damage.Minimum;
    profile.DamageMaximumExclusive = actor_template.Damage.Maximum;
    // Uses the template's maximum hit points, because no single spawn's health is known here.
    profile.SourceExperienceReward = VuldoCreatureExperienceAuthorityV01::ForSpawn(
        movement.OriginalDynamicActorType, actor_template.HitPoints.Maximum);
    profile.OriginalDynamicActorType = movement.OriginalDynamicActorType;
    profile.LevelRaw = combat.LevelRaw;
    profile.AgilityRaw = combat.AgilityRaw;
    profile.WillpowerRaw = actor_template.SourceWillpowerRaw;
    return profile;
  }
  throw Invalid("Actor record is neither a source creature nor a class-backed humanoid: " +
                actor.ActorTemplateId);
}

VuldoActorProfileV01 VuldoPopulationAssetCatalogV01::ResolveActorProfile(
    std::string_view actor_template_id, std::string_view animation_registry_id) {
  // A stand-alone creature actor, just complete enough for the creature branch. A template without
  // a class type in 1..24 therefore throws.
  VuldoActorInstance actor;
  actor.StableInstanceId = "SOURCE-CREATURE-PROFILE-" + std::string(actor_template_id);
  actor.ActorTemplateId = std::string(actor_template_id);
  actor.ActorKind = std::string(CreatureKind);
  return ResolveActorProfile(actor, animation_registry_id);
}

VuldoHumanoidCombatProfileV01 VuldoPopulationAssetCatalogV01::ResolveHumanoidCombatProfile(
    const VuldoActorInstance& actor) {
  namespace generator = VuldoHumanoidCombatProfileGeneratorV01;
  const VuldoSourceActorTemplateRecordV01& actor_template = RequireActorTemplate(actor.ActorTemplateId);
  const std::string& id = actor.ActorTemplateId;
  // Tests every optional that is dereferenced further down, so an incomplete actor gives a named
  // error instead of undefined behaviour.
  if (actor_template.ActorKind != HumanoidClassKind || !actor_template.OriginalClassId ||
      !actor_template.OriginalClassCode || !actor.OriginalClassId || !actor.OriginalClassCode ||
      !actor.SourceActorLevel || !actor.CombatGenerationRngPrestate) {
    throw Invalid("Humanoid actor generation inputs are incomplete: " + id);
  }
  const std::int32_t class_id = *actor.OriginalClassId;
  // The class code must agree in three places: the template, the actor, and the code derived from
  // the class id.
  if (*actor_template.OriginalClassId != class_id ||
      *actor_template.OriginalClassCode != *actor.OriginalClassCode ||
      *actor.OriginalClassCode != VuldoHumanoidPresentationResolverV01::FullClassCode(class_id)) {
    throw Invalid("Humanoid actor and source class registry disagree: " + id);
  }
  const VuldoSourceHumanoidClassRecordV01& class_record = RequireHumanoidClass(class_id);
  // The class record is held to the same identity, and its hit-die byte to the generator's own
  // table, before a result is built on either.
  if (class_record.StableId != id || class_record.FullClassCode != *actor.OriginalClassCode ||
      class_record.HitDieTableByte != generator::HitDieForClass(class_id)) {
    throw Invalid("Humanoid hit-die registry disagrees with the source constructor: " + id);
  }
  if (actor.CombatGenerationProfileId != VuldoHumanoidGenerationInputsV01::ProfileV02 &&
      actor.CombatGenerationProfileId != VuldoHumanoidGenerationInputsV01::ProfileV01) {
    throw Invalid("Humanoid actor selected an unexpected combat generator: " + id);
  }
  // Level and random state come from the actor record, not from a shared generator. The result is
  // not kept, so each call generates it again.
  return generator::Generate(actor.StableInstanceId, class_id, *actor.SourceActorLevel,
                             *actor.CombatGenerationRngPrestate, actor.SourceActorLevelAuthority,
                             actor.CombatGenerationProfileId);
}

VuldoHumanoidPresentationComponentBindingV01 VuldoPopulationAssetCatalogV01::BindComponent(
    std::string_view source_asset_id) {
  // A component needs two answers: its placement record, looked up by its full name, and its
  // visual, found by prefix through `Resolve`. Either one missing throws, so `Visual` is not null
  // below.
  const VuldoSourceHumanoidComponentRecordV01& record = RequireHumanoidComponent(source_asset_id);
  VuldoHumanoidPresentationComponentBindingV01 binding;
  binding.Visual = Resolve(source_asset_id);
  if (binding.Visual->Direction1.empty()) {
    throw Invalid("Humanoid component has no decoded frames: " + std::string(source_asset_id));
  }
  binding.SourceXOffset = record.SourceXOffset;
  binding.SourceYOffset = record.SourceYOffset;
  return binding;
}

VuldoHumanoidPresentationRuntimeBindingV01
VuldoPopulationAssetCatalogV01::ResolveHumanoidPresentationRuntimeBinding(const VuldoActorInstance& actor) {
  // The bundle is worked out afresh from the combat profile, and the actor's stored resolver id
  // and first walking file must then match it.
  const VuldoHumanoidPresentationBundleV01 bundle =
      VuldoHumanoidPresentationResolverV01::ResolveCombatBundle(ResolveHumanoidCombatProfile(actor));
  const std::string& id = actor.StableInstanceId;
  if (actor.PresentationResolverId != bundle.ResolverId ||
      !EqualsIgnoreCase(actor.PresentationSourceAssetId, bundle.WalkBodySourceAssets.front())) {
    throw Invalid("Humanoid actor and exact source presentation bundle disagree: " + id);
  }
  VuldoHumanoidPresentationRuntimeBindingV01 result;
  for (const std::string& file : bundle.WalkBodySourceAssets) {
    // Blank names are skipped here and caught by the count below: four files and one blank give
    // four directions, which throws.
    if (file.empty()) continue;
    result.WalkDirections.push_back(BindComponent(file));
  }
  if (result.WalkDirections.size() != 5 ||
      std::any_of(result.WalkDirections.begin(), result.WalkDirections.end(),
                  [](const auto& walk) { return FrameCount(walk.Visual) != 6; })) {
    throw Invalid("Humanoid walking bundle must contain five exact six-frame direction files: " + id);
  }
  result.AttackBody = BindComponent(bundle.AttackBodySourceAsset);
  if (FrameCount(result.AttackBody.Visual) != 3) {
    throw Invalid("Humanoid action body must contain exactly three source frames: " + id);
  }
  // An absent overlay is allowed and leaves the result's field empty; one that is named must
  // resolve and have the right frame count.
  if (bundle.AttackWeaponOverlaySourceAsset) {
    result.AttackWeaponOverlay = BindComponent(*bundle.AttackWeaponOverlaySourceAsset);
    if (FrameCount(result.AttackWeaponOverlay->Visual) != 3) {
      throw Invalid("Humanoid weapon overlay must contain three source frames.");
    }
  }
  if (bundle.ShieldOverlaySourceAsset) {
    result.ShieldOverlay = BindComponent(*bundle.ShieldOverlaySourceAsset);
    const std::size_t frames = FrameCount(result.ShieldOverlay->Visual);
    if (frames != 3 && frames != 9)
      throw Invalid("Humanoid shield overlay must contain three or nine source frames.");
  }
  // Uses `Resolve` rather than `BindComponent`, so the death image needs no placement record and
  // carries no offsets. All humanoids share this one source.
  result.DeathBody = Resolve(DeathBodySource);
  if (FrameCount(result.DeathBody) != 1)
    throw Invalid("Human death flat must contain exactly one source frame.");
  result.ResolverId = bundle.ResolverId;
  result.SourceAttackAction = ToUpper(EnumName(bundle.SourceAttackAction));
  result.AuthorityStatus = bundle.AuthorityStatus;
  return result;
}

// Nothing is cached here: each call asks the resolver again, and an unset resolver and a null
// answer end in the same error.
std::shared_ptr<const VuldoSourceEncounterRegistryV02> VuldoPopulationAssetCatalogV01::ReadEncounterRegistry()
    const {
  std::shared_ptr<const VuldoSourceEncounterRegistryV02> registry;
  if (LazyEncounterRegistryResolver) registry = LazyEncounterRegistryResolver();
  if (!registry) throw Invalid("Encounter registry exact source route is missing.");
  return registry;
}

}  // namespace vuldo
