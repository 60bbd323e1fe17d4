/*
 * Turns a press or a look of the player into one action on, or one name for, what lies before the
 * eye. A press becomes a ray, and finders try it in a fixed order: a palace front about the eye,
 * an entrance on the ray, a boat, the passages and then the targets of a sphere sweep, and last
 * what lies near the ray or at the feet. Where a finder returns an optional, a held value ends the
 * press, even when it is false, and an empty one hands the press on. Handlers record the attempt
 * through `BeginInteraction` before they ask the host or the scene object to act. A look follows a
 * thin ray, takes the first thing it can name and leaves that record alone.
 */
#include "gameplay/body/aim.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "base/containers/enum_names.h"
#include "base/error.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "engine/collision/collision_world.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "gameplay/body/eye.h"
#include "gameplay/body/inspection_names.h"
#include "gameplay/interactions/product_route.h"
#include "maps/model/building_access.h"
#include "rules/play/player_state.h"
#include "scene/actors/actor_runtime.h"
#include "scene/actors/citizen_runtime.h"
#include "scene/actors/interaction_runtime.h"
#include "scene/actors/population_billboard.h"
#include "scene/actors/quests/quest_actor_binding.h"
#include "scene/builder/door_set.h"
#include "scene/builder/prism_generator.h"
#include "scene/builder/standard_pieces.h"
#include "scene/builder/transition_runtime.h"
#include "scene/builder/wilderness_gate.h"

namespace vuldo {

namespace {

namespace Names = VuldoInspectionNamesV01;

// The local z scale by which an entrance proxy is known as a palace's. `IsPalaceEntranceProxy`
// allows 0.001 either way, so 0.3995 passes and 0.402 does not. A palace proxy built with another
// depth would no longer be found by an eye that stands inside it.
constexpr float kPalaceDepthScale = 0.4f;

// `HandleInteraction` puts these names in upper case and records them as the kind of the press, so
// a changed name changes that record too.
std::string_view InteractionKindName(VuldoPopulationInteractionKind kind) {
  switch (kind) {
    case VuldoPopulationInteractionKind::Container:
      return "Container";
    case VuldoPopulationInteractionKind::FixedItem:
      return "FixedItem";
    case VuldoPopulationInteractionKind::ServiceNpc:
      return "ServiceNpc";
    case VuldoPopulationInteractionKind::TriggerHook:
      return "TriggerHook";
    case VuldoPopulationInteractionKind::CitizenNpc:
      return "CitizenNpc";
    case VuldoPopulationInteractionKind::QuestItemAnchor:
      return "QuestItemAnchor";
  }
  // Reached by a value outside the listed kinds. The switch has no default, so a compiler that
  // warns of missing cases can point out a newly added kind.
  return "Container";
}

// The name serves twice: in upper case behind "UNIVERSAL_" as the recorded kind of a press, and as
// it stands in the lookup of a route's inspection name. A change here reaches both.
std::string_view RouteKindName(VuldoUniversalProductRouteKindV02 kind) {
  switch (kind) {
    case VuldoUniversalProductRouteKindV02::Interaction:
      return "Interaction";
    case VuldoUniversalProductRouteKindV02::Service:
      return "Service";
    case VuldoUniversalProductRouteKindV02::Dialogue:
      return "Dialogue";
    case VuldoUniversalProductRouteKindV02::Quest:
      return "Quest";
    case VuldoUniversalProductRouteKindV02::Cinematic:
      return "Cinematic";
    case VuldoUniversalProductRouteKindV02::Campaign:
      return "Campaign";
  }
  return "Interaction";
}

// A hit names a collider, which may sit on a node below the one that carries the component. A
// const collider still yields a component that can be changed, so finders that hold const hits can
// act on its owner.
template <typename T>
T* InParents(const engine::Collider& collider) {
  return collider.GetNode().GetComponentInParent<T>();
}

// An actor without a foundation state is not dead here, in step with `IsAlive`.
bool IsDeadLootedActor(const VuldoPopulationActorRuntime& actor) {
  const auto& state = actor.FoundationState();
  return state != nullptr && !state->Alive() && state->CorpseLooted;
}

// Without a foundation state an actor counts as living, so it is not taken for remains:
// `HoldsNothing` is false for it and `FindRemainsUnderfoot` passes it by.
bool IsAlive(const VuldoPopulationActorRuntime& actor) {
  return actor.FoundationState() == nullptr || actor.FoundationState()->Alive();
}

// A creature that the press can do nothing with: a living one whose body cannot be searched and that no
// quest asks to capture or rescue, or remains that hold nothing, searched already or not. It gives way to
// what lies beyond it, beside it or at the player's feet, so that a foe or an empty body in front of a pile,
// a door or a lever does not take the press from it.
bool GivesWay(const VuldoPopulationActorRuntime& actor, bool steal_mode, bool holds_nothing) {
  // The dead are settled here, and `holds_nothing` matters for them alone. In steal mode remains
  // do not give way even when they hold nothing, while the living do, by the next line.
  if (!IsAlive(actor)) return !steal_mode && holds_nothing;
  if (steal_mode) return true;
  const auto* binding = actor.GetNode().GetComponent<VuldoQuestActorProductBindingV01>();
  return binding == nullptr || !binding->TakenAlive();
}

// The first of the interaction's colliders (its own and its active children's) that is enabled and active.
const engine::Collider* HasEnabledInteractionCollider(const VuldoPopulationInteractionRuntime& interaction) {
  // A null result means that nothing of the interaction can be touched at present; the surface and
  // underfoot searches then leave it out.
  std::vector<engine::Collider*> colliders;
  interaction.GetNode().GetComponentsInChildren(colliders, engine::Inactive::Skip);
  for (const engine::Collider* candidate : colliders)
    if (candidate->Enabled() && candidate->GetNode().ActiveInHierarchy()) return candidate;
  return nullptr;
}

// Whether the player can see the collider from the view at `view` looking along `direction`: the view stands
// inside it with its middle ahead or underfoot, or its nearest part to the line of sight lies ahead, within
// 45 degrees of it. A citizen at the player's back or shoulder may touch the eye's sweep, but the player does
// not see it; nor one whose body holds the view while its picture, which stands upright at its middle, lies
// behind the view. A keeper the player stands on, middle to middle, is still found.
bool LiesInView(const engine::Collider& collider, engine::Vec3 view, engine::Vec3 direction) {
  const engine::Vec3 to_middle = collider.WorldBounds().Center() - view;
  const float along = glm::dot(direction, to_middle);
  // The point of the line of sight level with the collider's middle. With the middle behind the
  // view, `along` is negative and the point stays at the view itself; if the view is then inside
  // the bounds, the offset comes out as zero and the floor test below decides.
  const engine::Vec3 sight_point = view + direction * std::max(0.0f, along);
  const engine::Vec3 offset = collider.ClosestPointOnBounds(sight_point) - view;
  const float ahead = glm::dot(direction, offset);
  const float aside = glm::length(offset - direction * ahead);
  // Measured across the floor, so that looking up or down while standing on a keeper still finds it.
  if (glm::dot(offset, offset) <= 1e-8f)
    return direction.x * to_middle.x + direction.z * to_middle.z >= -1e-4f;
  // Comparing the two lengths gives the 45 degrees without an angle. A nearest part 2 ahead and 1
  // aside passes; one 1 ahead and 2 aside fails.
  return ahead > 0.0f && aside <= ahead;
}

// Whether the player sees the most of what stands as high as `eye` beside the line of sight: its middle lies
// ahead of the camera, between the view's left and right edges. A person at the view's edge, shown as a
// sliver, is not taken for the one the player means to talk to. What stands lower, or holds the view, counts
// as seen.
bool SeenBeside(const engine::Camera& camera, const engine::Bounds& bounds, engine::Vec3 eye) {
  // With the eye at 1.7, a box from 0 to 0.5 is below eye height and passes without a look at the
  // screen, while one from 0 to 1.8 goes on to the test of its middle.
  if (eye.y < bounds.Min.y || bounds.Max.y < eye.y || bounds.Contains(camera.GetNode().Position()))
    return true;
  // The view's width runs from 0 to 1, so a middle at 0.95 counts as seen and one at 1.05 does
  // not. The height on the screen is not tested.
  const engine::Vec3 middle = camera.WorldToViewportPoint(bounds.Center());
  return middle.z > 0.0f && middle.x >= 0.0f && middle.x <= 1.0f;
}

// A keeper's, a guest's or a ruler's upright body, which stops the player's body. E finds the person by his
// picture's box, which stands where the picture stands, so that remains or a pile before him still come
// first.
bool IsPersonBody(const engine::Collider& collider) {
  // The interaction is asked for on the collider's own node, not on its parents. A capsule whose
  // interaction sits on a node above it is therefore not a person's body here and stays in the
  // sweep.
  return collider.Kind() == engine::ColliderKind::Capsule &&
         collider.GetNode().GetComponent<VuldoPopulationInteractionRuntime>() != nullptr;
}

bool IsPalaceEntranceProxy(const VuldoBuildingEntranceInteractionProxyV01& proxy) {
  return std::abs(proxy.GetNode().LocalScale().z - kPalaceDepthScale) <= 0.001f;
}

}  // namespace

// The walks along the ray and the sweep that look for passages use this to tell a wall from a
// person, a creature or a pile: a solid collider of these does not end the walk, so the passage
// behind it can still be found.
bool IsPopulationObject(const engine::Node& node) {
  return node.GetComponentInParent<VuldoPopulationInteractionRuntime>() != nullptr ||
         node.GetComponentInParent<VuldoPopulationActorRuntime>() != nullptr ||
         node.GetComponentInParent<VuldoCitizenRuntimeV01>() != nullptr;
}

VuldoPlayerAimV01::VuldoPlayerAimV01(VuldoGameStartGameplayAdapterV06& adapter,
                                     IVuldoInteractionHostV01& host)
    : adapter_(adapter), host_(host) {}

// The registry is kept by pointer and read at later name lookups, so it must live as long as names
// are asked for.
void VuldoPlayerAimV01::BindInspectionRegistry(const VuldoGlobalRpgRegistryV01* registry) {
  RequireArgument(registry != nullptr, "registry");
  registry_ = registry;
}

std::string VuldoPlayerAimV01::ActorDisplayName(std::string_view actor_template_id, std::int32_t class_id,
                                                std::string_view stable_id) const {
  return Names::ActorName(actor_template_id, class_id, stable_id, registry_);
}

// Without a screen point the ray starts at the body's eye and follows the camera's forward; with
// one it is the pointer's ray. No result comes back without a camera, which is why the finders
// that run after it may dereference `ViewCamera()` unchecked. A caller that reaches them without
// this step needs a check of its own.
std::optional<VuldoPlayerAimV01::Aim> VuldoPlayerAimV01::ResolveAim(
    std::optional<engine::Vec2> screen) const {
  const engine::Camera* camera = adapter_.Rig().ViewCamera();
  if (camera == nullptr) return std::nullopt;
  if (!screen) return Aim{BodyEyePoint(*camera), engine::Normalized(camera->GetNode().Forward())};
  const engine::Rect rect = camera->PixelRect();
  // The right and far edges are outside: in a view 800 wide that starts at 0, x = 0 is taken and x
  // = 800 is not.
  if (screen->x < rect.X || screen->x >= rect.X + rect.Width || screen->y < rect.Y ||
      screen->y >= rect.Y + rect.Height)
    return std::nullopt;
  const engine::Ray ray = PointerRay(*camera, *screen);
  return Aim{ray.Origin, engine::Normalized(ray.Direction)};
}

// A missing player record counts as not swimming, so then the host's suppression alone decides.
bool VuldoPlayerAimV01::PlayerCanAct() const {
  IVuldoPlayerBodyHostV01& body = adapter_.Host();
  const VuldoPlayerStateV01* player = body.PlayerRecord();
  // A swimmer who has climbed out stands at the pool's edge with the eye at the floor's height and no water
  // drawn, though the body is still in the wet cell until the next step: the player sees the floor and what
  // lies on it, and acts on it.
  const bool swimming = player != nullptr && player->Wet && !adapter_.DryExitReady();
  return !body.PlayerActionsSuppressed() && !swimming;
}

// Rays and sweeps start within or near the player's own body. Without this test the rig's
// colliders could be the first hit and take or block the press.
bool VuldoPlayerAimV01::BelongsToOperator(const engine::Collider& collider) const {
  return collider.GetNode().IsDescendantOf(adapter_.Rig().GetNode());
}

// Counts attempts, not successes: the callers record before the answer is known, so a refused
// press is recorded as well. One press can count more than once, as when a palace entrance refuses
// and a later finder takes the press.
void VuldoPlayerAimV01::BeginInteraction(std::string kind, std::string_view id) {
  // Tested before the increment, as overflow of a signed integer is undefined. The check comes
  // ahead of the three changes, so a refusal leaves the counter, the kind and the id as they were.
  RequireOperation(interaction_transaction_ < std::numeric_limits<std::int64_t>::max(),
                   "ARITHMETIC_OVERFLOW");
  ++interaction_transaction_;
  last_kind_ = std::move(kind);
  last_id_ = std::string(id);
}

// A fixed item, for example, is recorded as "FIXEDITEM" with its stable instance id; the record
// does not show whether the press was a theft.
bool VuldoPlayerAimV01::HandleInteraction(VuldoPopulationInteractionRuntime& interaction, bool steal_mode) {
  BeginInteraction(ToUpper(InteractionKindName(interaction.Kind)), interaction.StableInstanceId);
  return steal_mode ? host_.HandleStealInteraction(interaction) : host_.HandleInteraction(interaction);
}

bool VuldoPlayerAimV01::HandleTransition(VuldoMapTransitionRuntimeV01& transition,
                                         const engine::Collider& hit, bool steal_mode) {
  // The proxy that was hit is handed over before activation is tried. A hit on a collider of the
  // transition without a proxy selects none.
  if (const auto* proxy = InParents<VuldoBuildingEntranceInteractionProxyV01>(hit))
    transition.SelectInteractionApproach(proxy);
  BeginInteraction("TRANSITION", transition.Binding().TransitionId);
  const engine::Collider* body = &adapter_.CharacterController();
  const auto& access = transition.Binding().BuildingAccess;
  // Read once, so that the access policy and the lockpick authorization below judge by the same
  // minute. It may be empty, and is then passed on empty.
  const std::optional<std::int64_t> minute = host_.CurrentWorldMinute();
  // In steal mode a transition without building access, or one whose policy does not allow a
  // lockpick now, falls through to the plain activation at the end, as an ordinary press would.
  if (steal_mode && access && VuldoBuildingAccessPolicyRuntimeV01::CanAttemptLockpick(*access, minute)) {
    if (!host_.TryLockpickBuildingTransition(transition)) return false;
    // Armed after the lock has yielded and directly before the activation that is to use it. If
    // that activation fails it is cleared again, or a later plain press could pass on the strength
    // of this lockpick.
    transition.ArmOneShotBuildingLockpickAuthorization(minute);
    if (transition.TryActivateFromInteraction(body)) return true;
    transition.ClearOneShotBuildingLockpickAuthorization();
    return false;
  }
  return transition.TryActivateFromInteraction(body);
}

// Finds a palace front by overlap round the eye instead of by a hit ahead, since an eye inside the
// box may have no face of it before it. At most 32 overlapping colliders are looked at. False
// means either that none fitted or that the transition refused, and `TryInteract` goes on in both
// cases.
bool VuldoPlayerAimV01::TryHandleContainingPalaceEntrance(engine::Vec3 origin, engine::Vec3 direction,
                                                          bool steal_mode) {
  engine::CollisionWorld& world = engine::CollisionWorld::Of(adapter_.Rig().GetScene());
  std::array<engine::Collider*, 32> overlaps{};
  const std::size_t count =
      world.OverlapSphere(origin, InteractionRadius, overlaps, engine::Triggers::Include);
  for (std::size_t i = 0; i < count; ++i) {
    engine::Collider& collider = *overlaps[i];
    if (BelongsToOperator(collider)) continue;
    auto* proxy = InParents<VuldoBuildingEntranceInteractionProxyV01>(collider);
    auto* transition = InParents<VuldoMapTransitionRuntimeV01>(collider);
    if (proxy == nullptr || transition == nullptr || !IsPalaceEntranceProxy(*proxy)) continue;
    // The look direction that leads in, in the proxy's own space: a north front is entered along
    // +z, an east front along -x. An unknown direction leaves the vector at zero, which the length
    // test below drops. For a unit vector, the limit of 0.25 admits looks within about 75 degrees
    // of it.
    engine::Vec3 facing{0.0f};
    if (proxy->Direction == "N") facing = {0, 0, 1};
    if (proxy->Direction == "E") facing = {-1, 0, 0};
    if (proxy->Direction == "S") facing = {0, 0, -1};
    if (proxy->Direction == "W") facing = {1, 0, 0};
    facing = proxy->GetNode().TransformDirection(facing);
    if (glm::dot(facing, facing) < 1e-10f || glm::dot(facing, direction) < 0.25f) continue;
    const engine::Bounds bounds = collider.WorldBounds();
    const engine::Vec3 e = bounds.Extents();
    // How far along the look the box ends: its middle's distance plus its half sizes projected on
    // the direction. Looking along z at a middle 1 ahead with a half depth of 0.2 gives 1.2. A
    // solid hit at 1.0 then stands before the far side and rules the entrance out; one at 1.2 does
    // not.
    const float far = glm::dot(direction, bounds.Center() - origin) + std::abs(direction.x) * e.x +
                      std::abs(direction.y) * e.y + std::abs(direction.z) * e.z;
    hits_.clear();
    world.RaycastAll(engine::Ray{origin, direction}, InteractionRange, engine::Triggers::Ignore, hits_);
    // Takes the first hit in the list that is not the player's own, so the comparison below
    // depends on the hits being ordered nearest first. Triggers were left out of this ray, so they
    // do not block.
    const auto solid = std::find_if(hits_.begin(), hits_.end(), [this](const engine::RayHit& hit) {
      return !BelongsToOperator(*hit.Collider);
    });
    if (solid != hits_.end() && solid->Distance + 0.001f < std::max(0.0f, far)) continue;
    return HandleTransition(*transition, collider, steal_mode);
  }
  return false;
}

// The result is the place in the door set, the same number that `OpenDoor` passes to the host and
// `InspectionName` uses to read the door. A door whose collider is gone is passed over but keeps
// its place, so the indexes of the others do not shift. -1 stands for no door, no door set or no
// map.
std::int32_t VuldoPlayerAimV01::DoorIndexOf(const engine::Collider& collider) const {
  const NormalizedMapPrismGenerator* generator = adapter_.Host().MapGenerator();
  const NormalizedMapDoorSet* doors = generator != nullptr ? DoorSetOf(*generator) : nullptr;
  if (doors == nullptr) return -1;
  for (std::size_t i = 0; i < doors->Doors().size(); ++i) {
    const engine::BoxCollider* door = doors->Doors()[i].Collider.Get();
    if (door != nullptr && (door == &collider || collider.GetNode().IsDescendantOf(door->GetNode())))
      return static_cast<std::int32_t>(i);
  }
  return -1;
}

// The order of the finders decides who wins when several things are in reach, so moving a step
// changes what a press does. False covers both a press that found nothing and one that was
// refused.
bool VuldoPlayerAimV01::TryInteract(bool steal_mode, std::optional<engine::Vec2> screen_position) {
  if (!PlayerCanAct() || adapter_.OnBoat()) return false;
  const auto aim = ResolveAim(screen_position);
  if (!aim) return false;
  const engine::Ray ray{aim->Origin, aim->Direction};

  if (TryHandleContainingPalaceEntrance(ray.Origin, ray.Direction, steal_mode)) return true;
  // A refusal ends the press here too. Otherwise the sweep would meet the same entrance again and
  // try it a second time.
  if (const auto entered = TryBuildingEntranceOnRay(ray, steal_mode)) return *entered;
  if (!steal_mode && TryBoardBoat(ray)) return true;
  const SweptHits swept = SweepNearestFirst(ray);
  if (const auto passed = TryTransitionOrGate(swept, steal_mode)) return *passed;
  // `TryTargets` leaves here the first creature that gave way. It is addressed only after the
  // search near the ray and at the feet has also come up empty.
  VuldoPopulationActorRuntime* foe = nullptr;
  if (const auto handled = TryTargets(swept, ray, steal_mode, foe)) return *handled;
  if (const auto handled = TryNearbyOrUnderfoot(ray, steal_mode)) return *handled;
  // Nothing lay beyond the creature: it takes the press after all, and refuses it.
  if (foe != nullptr) return AddressActor(*foe, steal_mode);
  return false;
}

// Needs both a transition and an entrance proxy above the collider; a transition without a proxy
// is left to the sweep. The thin ray goes first, so an entrance aimed at directly wins over things
// that the wider sweep merely brushes.
std::optional<bool> VuldoPlayerAimV01::TryBuildingEntranceOnRay(const engine::Ray& ray, bool steal_mode) {
  hits_.clear();
  engine::CollisionWorld::Of(adapter_.Rig().GetScene())
      .RaycastAll(ray, InteractionRange, engine::Triggers::Include, hits_);
  for (const engine::RayHit& hit : hits_) {
    if (BelongsToOperator(*hit.Collider)) continue;
    auto* transition = InParents<VuldoMapTransitionRuntimeV01>(*hit.Collider);
    if (transition != nullptr &&
        InParents<VuldoBuildingEntranceInteractionProxyV01>(*hit.Collider) != nullptr)
      return HandleTransition(*transition, *hit.Collider, steal_mode);
    // Comes after the entrance test, so a solid entrance is still taken. A wall at 1 hides an
    // entrance at 2, while a trigger or a person at 1 does not. This relies on the hits being
    // ordered nearest first.
    if (!hit.Collider->IsTrigger() && !IsPopulationObject(hit.Collider->GetNode())) break;
  }
  return std::nullopt;
}

// Nothing is recorded when no boat is boarded, so the finders that follow start without a stray
// entry.
bool VuldoPlayerAimV01::TryBoardBoat(const engine::Ray& ray) {
  const auto anchor =
      adapter_.Boats().TryBoardBoat(adapter_.Host().MapGenerator(),
                                    adapter_.CurrentMapWetTraversal() != nullptr, ray.Origin, ray.Direction);
  if (!anchor) return false;
  BeginInteraction("BOAT", *anchor);
  return true;
}

// Collects what a sphere moved along the ray touches, drops what the player cannot see, and sorts
// the rest for both `TryTransitionOrGate` and `TryTargets`. It needs a view camera, which
// `ResolveAim` has already made sure of.
VuldoPlayerAimV01::SweptHits VuldoPlayerAimV01::SweepNearestFirst(const engine::Ray& ray) const {
  std::vector<engine::RayHit> swept;
  engine::CollisionWorld::Of(adapter_.Rig().GetScene())
      .SphereCastAll(ray, InteractionRadius, InteractionRange, engine::Triggers::Include, swept);
  const engine::Camera& camera = *adapter_.Rig().ViewCamera();
  const engine::Vec3 view = camera.GetNode().Position();
  SweptHits sorted;
  for (const engine::RayHit& hit : swept) {
    if (BelongsToOperator(*hit.Collider) || IsPersonBody(*hit.Collider)) continue;
    const auto* proxy = InParents<VuldoBuildingEntranceInteractionProxyV01>(*hit.Collider);
    // A palace box that already touches the eye was judged by `TryHandleContainingPalaceEntrance`.
    // Kept here, it would come first at distance zero and take the press even from a player who
    // looks away from the front.
    if (hit.Distance == 0.0f && proxy != nullptr && IsPalaceEntranceProxy(*proxy)) continue;
    SweptHit swept_hit{hit};
    // Zero means that the sphere touched the collider at its start, so the distance says nothing
    // of the order among such hits. A cast of the thin ray gives an entry distance to rank them
    // by.
    if (hit.Distance == 0.0f) {
      const auto entry = hit.Collider->Raycast(ray, InteractionRange);
      if (entry) swept_hit.Entry = entry->Distance;
      // The sweep starts inside what touches the eye; what the ray does not meet counts only when in view.
      if (!entry && !LiesInView(*hit.Collider, view, ray.Direction)) continue;
      // What stands as high as the eye stands beside the ray; what lies lower, as remains or a pile at the
      // feet, lies before the eye, which looks over it.
      const engine::Bounds bounds = hit.Collider->WorldBounds();
      swept_hit.Beside = !entry && bounds.Min.y <= ray.Origin.y && ray.Origin.y <= bounds.Max.y;
      if (swept_hit.Beside && !SeenBeside(camera, bounds, ray.Origin)) continue;
    }
    sorted.push_back(swept_hit);
  }
  // Two colliders that both touch the eye, entered by the ray at 0.9 and 0.4, come out with the
  // 0.4 first; both precede a collider met at 0.1 along the sweep. Full ties keep the sweep's
  // order.
  std::stable_sort(sorted.begin(), sorted.end(), [](const SweptHit& a, const SweptHit& b) {
    return a.Hit.Distance != b.Hit.Distance ? a.Hit.Distance < b.Hit.Distance : a.Entry < b.Entry;
  });
  return sorted;
}

// Runs over the whole sweep before any target is tried, so a passage behind a person or a trigger
// takes the press ahead of them. What stands beside the ray is left to the second pass of
// `TryTargets`.
std::optional<bool> VuldoPlayerAimV01::TryTransitionOrGate(const SweptHits& swept, bool steal_mode) {
  for (const auto& [hit, entry, beside] : swept) {
    if (beside) continue;
    if (const auto passed = TryPassage(*hit.Collider, steal_mode)) return *passed;
    // Other solid things end the search, so a passage behind a wall or a closed door is not
    // reached through it.
    if (!hit.Collider->IsTrigger() && !IsPopulationObject(hit.Collider->GetNode())) break;
  }
  return std::nullopt;
}

std::optional<bool> VuldoPlayerAimV01::TryPassage(const engine::Collider& collider, bool steal_mode) {
  if (auto* transition = InParents<VuldoMapTransitionRuntimeV01>(collider))
    return HandleTransition(*transition, collider, steal_mode);
  if (auto* gate = InParents<VuldoWildernessGateRuntimeV01>(collider)) {
    // Returns a held false, not an empty result: a theft aimed at a gate ends the press here, with
    // nothing recorded.
    if (steal_mode) return false;
    BeginInteraction("WILDERNESS_GATE", gate->GateId);
    return gate->TryActivateFromInteraction(&adapter_.CharacterController());
  }
  return std::nullopt;
}

// Two passes: first what lies on the line of sight, then what stands beside it, so that a thing
// aimed at wins over a nearer one at the shoulder. `foe` receives the first creature that gives
// way and is kept if already set.
std::optional<bool> VuldoPlayerAimV01::TryTargets(const SweptHits& swept, const engine::Ray& ray,
                                                  bool steal_mode, VuldoPopulationActorRuntime*& foe) {
  for (const auto& [hit, entry, beside] : swept) {
    const engine::Collider& collider = *hit.Collider;
    // Asked before `beside`, so a creature at the shoulder can also become the one addressed in
    // the end. Going on from here also keeps its solid body from ending the pass.
    if (auto* actor = GivingWay(collider, steal_mode)) {
      if (foe == nullptr) foe = actor;
      continue;
    }
    if (beside) continue;
    if (const auto handled = TryTarget(collider, ray, steal_mode)) return *handled;
    // A solid thing that took nothing hides what lies beyond it. This ends the first pass alone;
    // what stands beside the ray still gets its turn.
    if (!collider.IsTrigger()) break;
  }
  for (const auto& [hit, entry, beside] : swept) {
    if (!beside || GivingWay(*hit.Collider, steal_mode) != nullptr) continue;
    // Passages are tried again here because `TryTransitionOrGate` skipped those beside the ray.
    if (const auto passed = TryPassage(*hit.Collider, steal_mode)) return *passed;
    if (const auto handled = TryTarget(*hit.Collider, ray, steal_mode)) return *handled;
  }
  return std::nullopt;
}

std::optional<bool> VuldoPlayerAimV01::TryTarget(const engine::Collider& collider, const engine::Ray& ray,
                                                 bool steal_mode) {
  if (const auto handled = TryPopulationTarget(collider, steal_mode)) return *handled;
  if (auto* transition = InParents<VuldoMapTransitionRuntimeV01>(collider))
    return HandleTransition(*transition, collider, steal_mode);
  // Door indexes come from the map's generator; without one there can be no door to open.
  if (adapter_.Host().MapGenerator() == nullptr) return std::nullopt;
  const std::int32_t door = DoorIndexOf(collider);
  if (door >= 0) return OpenDoor(door, ray.Origin, steal_mode);
  return std::nullopt;
}

// A route goes before an interaction, and an interaction before a creature. An interaction that is
// not available does not end the search: the creature that may share the node is tried next.
std::optional<bool> VuldoPlayerAimV01::TryPopulationTarget(const engine::Collider& collider,
                                                           bool steal_mode) {
  if (auto* route = InParents<VuldoUniversalProductRouteV02>(collider)) {
    BeginInteraction("UNIVERSAL_" + ToUpper(RouteKindName(route->RouteKind)), route->StableId);
    return host_.HandleUniversalProductRoute(*route);
  }
  if (auto* interaction = InParents<VuldoPopulationInteractionRuntime>(collider);
      interaction != nullptr && interaction->InteractionAvailable())
    return HandleInteraction(*interaction, steal_mode);
  auto* actor = InParents<VuldoPopulationActorRuntime>(collider);
  if (actor == nullptr) return std::nullopt;
  return AddressActor(*actor, steal_mode);
}

// Keeps to the order of `TryPopulationTarget`, so a creature is set aside only where that method
// would have come down to `AddressActor`. A change of order in one must be made in the other, or a
// creature with a route or an open interaction would be passed over.
VuldoPopulationActorRuntime* VuldoPlayerAimV01::GivingWay(const engine::Collider& collider,
                                                          bool steal_mode) const {
  if (InParents<VuldoUniversalProductRouteV02>(collider) != nullptr) return nullptr;
  if (const auto* interaction = InParents<VuldoPopulationInteractionRuntime>(collider);
      interaction != nullptr && interaction->InteractionAvailable())
    return nullptr;
  auto* actor = InParents<VuldoPopulationActorRuntime>(collider);
  return actor != nullptr && GivesWay(*actor, steal_mode, HoldsNothing(*actor)) ? actor : nullptr;
}

// Remains already looted answer without the host; it is asked about unsearched remains alone. The
// living are not said to hold nothing, whatever they carry.
bool VuldoPlayerAimV01::HoldsNothing(const VuldoPopulationActorRuntime& actor) const {
  return !IsAlive(actor) && (IsDeadLootedActor(actor) || host_.RemainsHoldNothing(actor));
}

// The record tells the living from the dead, but the call depends on the mode: in steal mode a
// living creature also goes to `InteractWithCorpse`, though it is recorded as "ACTOR".
bool VuldoPlayerAimV01::AddressActor(VuldoPopulationActorRuntime& actor, bool steal_mode) {
  BeginInteraction(IsAlive(actor) ? "ACTOR" : "CORPSE", actor.StableInstanceId());
  return steal_mode ? host_.InteractWithCorpse(actor) : host_.InteractWithActor(actor);
}

bool VuldoPlayerAimV01::OpenDoor(std::int32_t door, engine::Vec3 origin, bool steal_mode) {
  BeginInteraction("DOOR", std::to_string(door));
  if (steal_mode) {
    const VuldoTheftTransactionReceiptV01 receipt = host_.TryLockpickDoorFromReview(door, origin);
    // Any outcome but an unlocked door ends the press, and the result tells whether the theft was
    // committed. An unlocked door goes on to be opened by the same press.
    if (receipt.Outcome != VuldoTheftOutcomeKindV01::Unlocked) return receipt.Committed;
  }
  return host_.TryOpenDoorFromReview(door, origin);
}

// The last resort of a press: first available interactions close to the ray, from the eye and then
// from the view, and after those what lies on the floor at the feet.
std::optional<bool> VuldoPlayerAimV01::TryNearbyOrUnderfoot(const engine::Ray& ray, bool steal_mode) {
  if (const auto found = FindInteractionSurface(ray.Origin, ray.Direction))
    return HandleInteraction(**found, steal_mode);
  // What the body has walked into may stand behind its eye but before the view, filling the view: the
  // search looks once more from the view's own point.
  const engine::Camera& view = *adapter_.Rig().ViewCamera();
  // Skipped when both points are the same, as the search would repeat itself.
  if (const engine::Vec3 from = view.GetNode().Position(); from != ray.Origin)
    if (const auto found = FindInteractionSurface(from, ray.Direction))
      return HandleInteraction(**found, steal_mode);
  const engine::Vec3 feet = adapter_.Rig().GetNode().Position();
  const engine::Vec3 eye = BodyEyePoint(view);
  // The pile's distance becomes the limit for the remains, which must be strictly nearer. With a
  // pile at 0.5, remains at 0.4 are searched first and remains at 0.5 are not. In steal mode
  // nearer remains win even when they hold nothing.
  const auto pile = FindUnderfoot(feet, eye);
  // A creature's remains lie on the floor as a pile does; the nearer of the two is searched, unless the
  // remains hold nothing.
  if (auto* remains =
          FindRemainsUnderfoot(feet, eye, pile ? UnderfootDistance(**pile, feet) : UnderfootReach);
      remains != nullptr && !(pile && !steal_mode && HoldsNothing(*remains)))
    return AddressActor(*remains, steal_mode);
  if (pile) return HandleInteraction(**pile, steal_mode);
  return std::nullopt;
}

// Measured across the floor to the middle of the bounds, so height matters for the limits alone: a
// middle 0.3 to one side and 0.4 ahead is 0.5 away. No value means another floor level.
std::optional<float> VuldoPlayerAimV01::UnderfootDistance(const engine::Collider& collider,
                                                          engine::Vec3 feet) {
  const engine::Vec3 across = collider.WorldBounds().Center() - feet;
  // On the floor about the feet, not on a ledge overhead nor on a floor below.
  if (across.y < -UnderfootRise || across.y > UnderfootRise) return std::nullopt;
  return std::sqrt(across.x * across.x + across.z * across.z);
}

float VuldoPlayerAimV01::UnderfootDistance(const VuldoPopulationInteractionRuntime& pile, engine::Vec3 feet) {
  const engine::Collider* collider = HasEnabledInteractionCollider(pile);
  const std::optional<float> distance =
      collider != nullptr ? UnderfootDistance(*collider, feet) : std::nullopt;
  // Where the pile offers no distance, the plain reach serves as the limit for the remains.
  return distance.value_or(UnderfootReach);
}

// An eye inside the bounds has no direction to cast along, so that case counts as in sight before
// a ray is made.
bool VuldoPlayerAimV01::InSightUnderfoot(const engine::Collider& collider, const engine::Node& target,
                                         engine::Vec3 eye) {
  const engine::Vec3 sight = collider.ClosestPointOnBounds(eye) - eye;
  return glm::dot(sight, sight) <= 1e-8f || HasClearLineOfSight(eye, target, sight);
}

// Looks at items lying free and at containers that vanish when looted; a container that stays is
// left to the aimed searches. Of those in reach and in sight the nearest wins, and at equal
// distance the later in the scene's list.
std::optional<VuldoPopulationInteractionRuntime*> VuldoPlayerAimV01::FindUnderfoot(engine::Vec3 feet,
                                                                                   engine::Vec3 eye) {
  std::vector<VuldoPopulationInteractionRuntime*> interactions;
  adapter_.Rig().GetScene().FindComponents(interactions, engine::Inactive::Skip);
  VuldoPopulationInteractionRuntime* best = nullptr;
  float best_distance = std::numeric_limits<float>::max();
  for (VuldoPopulationInteractionRuntime* interaction : interactions) {
    const bool lies_on_floor =
        interaction->Kind == VuldoPopulationInteractionKind::FixedItem ||
        (interaction->Kind == VuldoPopulationInteractionKind::Container && interaction->HideWhenLooted);
    if (!lies_on_floor || !interaction->InteractionAvailable()) continue;
    const engine::Collider* collider = HasEnabledInteractionCollider(*interaction);
    if (collider == nullptr) continue;
    const std::optional<float> distance = UnderfootDistance(*collider, feet);
    // The cheap distance test stands before the ray of the sight test, so that rays are cast only
    // for a pile that could become the best.
    if (!distance || *distance > best_distance) continue;
    // What the view draws at its foot for the player's feet is taken there, though the body has walked on
    // past the reach.
    const auto* billboard = interaction->GetNode().GetComponentInChildren<VuldoPopulationBillboardRuntime>();
    const bool drawn_at_foot = billboard != nullptr && billboard->HeldAtFoot();
    if ((*distance > UnderfootReach && !drawn_at_foot) ||
        !InSightUnderfoot(*collider, interaction->GetNode(), eye))
      continue;
    best = interaction;
    best_distance = *distance;
  }
  if (best == nullptr) return std::nullopt;
  return best;
}

// Goes through the colliders of each creature's remains and keeps the creature whose collider lies
// nearest. `reach` is an open limit: a collider exactly that far away is not taken.
VuldoPopulationActorRuntime* VuldoPlayerAimV01::FindRemainsUnderfoot(engine::Vec3 feet, engine::Vec3 eye,
                                                                     float reach) {
  std::vector<VuldoPopulationActorRuntime*> actors;
  adapter_.Rig().GetScene().FindComponents(actors, engine::Inactive::Skip);
  VuldoPopulationActorRuntime* best = nullptr;
  float best_distance = reach;
  for (VuldoPopulationActorRuntime* actor : actors) {
    // Only remains not yet searched: searched ones hold nothing more.
    if (IsAlive(*actor) || IsDeadLootedActor(*actor)) continue;
    std::vector<engine::Collider*> colliders;
    actor->GetNode().GetComponentsInChildren(colliders, engine::Inactive::Skip);
    for (const engine::Collider* collider : colliders) {
      if (!collider->Enabled() || !collider->GetNode().ActiveInHierarchy()) continue;
      const std::optional<float> distance = UnderfootDistance(*collider, feet);
      if (!distance || *distance >= best_distance || !InSightUnderfoot(*collider, actor->GetNode(), eye))
        continue;
      best = actor;
      best_distance = *distance;
    }
  }
  return best;
}

// Measures how near the interaction comes to the ray. For a ray from the origin along z, and a box
// with its middle at (0.5, 0, 2) and half sizes of 0.25, the ray point is (0, 0, 2) if the range
// extends that far, the closest point (0.25, 0, 2), the lateral distance 0.25 and the forward
// distance 2. The forward distance is not clamped, so a middle behind comes out negative and the
// caller can drop it.
std::optional<InteractionSurfaceCandidate> VuldoPlayerAimV01::SurfaceCandidate(
    VuldoPopulationInteractionRuntime& interaction, engine::Vec3 origin, engine::Vec3 direction) const {
  const engine::Collider* collider = HasEnabledInteractionCollider(interaction);
  if (collider == nullptr) return std::nullopt;
  const engine::Vec3 centre = collider->WorldBounds().Center();
  const float forward = glm::dot(direction, centre - origin);
  const engine::Vec3 ray_point = origin + direction * std::clamp(forward, 0.0f, InteractionRange);
  const engine::Vec3 closest = collider->ClosestPointOnBounds(ray_point);
  return InteractionSurfaceCandidate{&interaction, closest - origin, glm::length(closest - ray_point),
                                     forward};
}

bool VuldoPlayerAimV01::HasClearLineOfSight(engine::Vec3 origin, const engine::Node& target,
                                            engine::Vec3 delta) {
  std::vector<engine::RayHit> hits;
  const float length = glm::length(delta);
  engine::CollisionWorld::Of(adapter_.Rig().GetScene())
      .RaycastAll(engine::Ray{origin, engine::Normalized(delta)}, length + 0.01f, engine::Triggers::Include,
                  hits);
  for (const engine::RayHit& hit : hits) {
    const engine::Node& node = hit.Collider->GetNode();
    if (BelongsToOperator(*hit.Collider)) continue;
    // Either may be the parent: the collider can sit below the target's node, or the target can be
    // a part of the thing that was hit.
    if (node.IsDescendantOf(target) || target.IsDescendantOf(node)) return true;
    // A living creature's body hides nothing, nor remains that hold nothing: the pile beside or beyond is
    // in sight.
    if (const auto* actor = InParents<VuldoPopulationActorRuntime>(*hit.Collider))
      if (IsAlive(*actor) || HoldsNothing(*actor)) continue;
    // A trigger has no body to hide anything behind, so the search goes past it.
    if (hit.Collider->IsTrigger()) continue;
    return false;
  }
  return true;
}

// Helps a press that missed narrowly: takes the nearest available interaction whose bounds come
// within the assist radius of the ray. `origin` may be the body's eye or the view, while the test
// of what is in view uses the camera in both cases.
std::optional<VuldoPopulationInteractionRuntime*> VuldoPlayerAimV01::FindInteractionSurface(
    engine::Vec3 origin, engine::Vec3 direction) {
  std::vector<VuldoPopulationInteractionRuntime*> interactions;
  adapter_.Rig().GetScene().FindComponents(interactions, engine::Inactive::Skip);
  const engine::Camera& camera = *adapter_.Rig().ViewCamera();
  const engine::Vec3 view = camera.GetNode().Position();
  std::optional<InteractionSurfaceCandidate> best;
  for (VuldoPopulationInteractionRuntime* interaction : interactions) {
    if (!interaction->InteractionAvailable()) continue;
    const auto candidate = SurfaceCandidate(*interaction, origin, direction);
    if (!candidate || candidate->ForwardDistance <= 0.0f ||
        glm::length(candidate->Delta) > InteractionRange ||
        candidate->LateralDistance > InteractionSurfaceAssistRadius)
      continue;
    // Can be dereferenced, since `SurfaceCandidate` gives no candidate for an interaction without
    // such a collider.
    const engine::Collider& collider = *HasEnabledInteractionCollider(*interaction);
    if (!LiesInView(collider, view, direction) || !SeenBeside(camera, collider.WorldBounds(), origin))
      continue;
    // Left to the end because it casts a ray; the tests above have thinned out the candidates by
    // then.
    if (!HasClearLineOfSight(origin, interaction->GetNode(), candidate->Delta)) continue;
    const float distance = glm::length(candidate->Delta);
    // The nearer one wins; at exactly equal distance, the one closer to the ray. If that is equal
    // too, the first found stays.
    if (!best || distance < glm::length(best->Delta) ||
        (distance == glm::length(best->Delta) && candidate->LateralDistance < best->LateralDistance))
      best = candidate;
  }
  if (!best) return std::nullopt;
  return best->Value;
}

// A key is named as such before its item id is looked at. The fallback serves a blank id as well
// as an id for which the host has no name or a blank one.
std::string VuldoPlayerAimV01::ItemInspectionSemantic(const VuldoPopulationInteractionRuntime& interaction,
                                                      std::string fallback) const {
  if (interaction.DoorKeyId >= 0) return "key";
  if (!IsBlank(interaction.ItemId))
    if (auto name = host_.ItemSourceName(interaction.ItemId); name && !IsBlank(*name)) return *name;
  return fallback;
}

// Gives the words for what was hit. `framed` tells the caller to set them into a sentence, and is
// false for a door, whose text is a whole message already. `applies` is false when the collider
// has no name to give. An interaction is named whether or not it is available, and ahead of a
// creature or a route on the same node.
std::string VuldoPlayerAimV01::InspectionName(const engine::Collider& collider, bool& framed, bool& applies) {
  framed = true;
  applies = true;
  if (const auto* interaction = InParents<VuldoPopulationInteractionRuntime>(collider)) {
    switch (interaction->Kind) {
      case VuldoPopulationInteractionKind::Container:
        return interaction->IsSourceClosedChest() ? "chest" : "container";
      case VuldoPopulationInteractionKind::FixedItem:
        return ItemInspectionSemantic(*interaction, "item");
      case VuldoPopulationInteractionKind::ServiceNpc:
        return std::string(
            Names::ServiceInspectionSemantic(interaction->SemanticRole, interaction->ServiceFamily));
      case VuldoPopulationInteractionKind::CitizenNpc:
        return "citizen";
      case VuldoPopulationInteractionKind::QuestItemAnchor:
        return ItemInspectionSemantic(*interaction, "quest item");
      default:
        return "object";
    }
  }
  if (InParents<VuldoCitizenRuntimeV01>(collider) != nullptr) return "citizen";
  if (const auto* actor = InParents<VuldoPopulationActorRuntime>(collider))
    return Names::ActorName(actor->Simulation.ActorTemplateId, actor->Simulation.SourceOriginalClassId,
                            actor->StableInstanceId(), registry_);
  if (const auto* transition = InParents<VuldoMapTransitionRuntimeV01>(collider)) {
    const auto& access = transition->Binding().BuildingAccess;
    return access ? std::string(Names::BuildingInspectionSemantic(access->BuildingFamily)) : "passage";
  }
  if (const auto* route = InParents<VuldoUniversalProductRouteV02>(collider))
    return std::string(
        Names::RouteInspectionSemantic(RouteKindName(route->RouteKind), EnumName(route->InteractionKind)));
  if (adapter_.Host().MapGenerator() != nullptr) {
    const std::int32_t door = DoorIndexOf(collider);
    if (door >= 0) {
      framed = false;
      // A door index of zero or more means that the door set was found, so its pointer needs no
      // further test.
      const auto& doors = DoorSetOf(*adapter_.Host().MapGenerator())->Doors();
      const auto message = host_.InspectDoorState(doors[static_cast<std::size_t>(door)].DoorId);
      return message ? *message : "It is unlocked.";
    }
  }
  applies = false;
  return {};
}

// The last message is cleared before any check, so a look that fails leaves an empty text and not
// the name of the thing seen before.
bool VuldoPlayerAimV01::TryInspect(std::optional<engine::Vec2> screen_position) {
  last_inspection_.clear();
  if (!PlayerCanAct()) return false;
  const auto aim = ResolveAim(screen_position);
  if (!aim) return false;
  std::vector<engine::RayHit> hits;
  engine::CollisionWorld::Of(adapter_.Rig().GetScene())
      .RaycastAll(engine::Ray{aim->Origin, aim->Direction}, InteractionRange, engine::Triggers::Include,
                  hits);
  for (const engine::RayHit& hit : hits) {
    if (BelongsToOperator(*hit.Collider)) continue;
    bool framed = true;
    bool applies = true;
    std::string name = InspectionName(*hit.Collider, framed, applies);
    if (!applies) {
      // A trigger without a name is looked through, but a solid thing without one, such as a wall,
      // ends the look with nothing seen.
      if (hit.Collider->IsTrigger()) continue;
      return false;
    }
    last_inspection_ = framed ? Names::SeenMessage(name) : std::move(name);
    return true;
  }
  return false;
}

}  // namespace vuldo
