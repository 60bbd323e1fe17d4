/*
 * Swaps the materials of a renderer between normal, rain and snow versions as the weather changes.
 * BindSlot records the three materials of one material slot, and Apply then picks one for each
 * recorded slot and hands the renderer a new material list only if something differs. The first
 * BindSlot also enters the surface in a list kept by its scene, through which CollectBelow finds
 * the surfaces under a node. The list holds plain pointers, so each surface knows its place there
 * and clears it when destroyed.
 */
#include "scene/presentation/weather_surface.h"

#include <algorithm>
#include <optional>

#include "base/error.h"
#include "base/memory/fetch_ahead.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace vuldo {

// The weather surfaces of a scene, in the order in which they joined. A surface leaves its place empty as it
// is destroyed, and keeps nothing of its own there: a handle would keep each surface's anchor, and the
// anchors of a map left would lie among the holes of its freed blocks until the list was next read. The empty
// places go the next time the list is read, or when it has doubled since the last time they went.
class WeatherSurfaceList : public engine::SceneSystem {
 public:
  explicit WeatherSurfaceList(engine::Scene&) {}

  void Add(VuldoWeatherSurfaceRuntimeV01& surface) {
    // This must come before the place is taken, because Forget moves surfaces and shortens the
    // list.
    if (surfaces_.size() >= forget_at_) Forget();
    surface.list_ = this;
    surface.list_place_ = surfaces_.size();
    surfaces_.push_back(&surface);
    ++joined_;
  }
  // The place is emptied and not erased, since erasing would shift the later surfaces away from
  // the places they remember.
  void Leave(std::size_t place) { surfaces_[place] = nullptr; }

  // Counts joins and does not fall when a surface leaves, so an unchanged number means that no
  // surface has joined since.
  std::uint64_t Joined() const { return joined_; }

  void CollectBelow(const engine::Node& root, std::vector<VuldoWeatherSurfaceRuntimeV01*>& out) {
    // Needed for more than tidiness: the loop below uses each pointer without a null check.
    Forget();
    // A surface destroyed but not yet freed keeps its place until it is freed; it is no longer found.
    for (VuldoWeatherSurfaceRuntimeV01* surface : surfaces_)
      if (!surface->IsDestroyed() && surface->GetNode().IsDescendantOf(root)) out.push_back(surface);
  }

 private:
  // Closes the gaps in place and keeps the order: A, empty, B becomes A, B, and B's place goes
  // from 2 to 1. `kept` never passes the item being read, so no unread entry is overwritten. Each
  // moved surface must get its new place, or its destructor would clear another's.
  void Forget() {
    std::size_t kept = 0;
    for (VuldoWeatherSurfaceRuntimeV01* surface : surfaces_) {
      if (surface == nullptr) continue;
      surface->list_place_ = kept;
      surfaces_[kept++] = surface;
    }
    surfaces_.resize(kept);
    // With 1500 surfaces left the next clearing by Add waits for 3000 places, with 200 for 1024,
    // so its cost stays small when spread over the joins.
    forget_at_ = std::max<std::size_t>(2 * surfaces_.size(), 1024);
  }

  std::vector<VuldoWeatherSurfaceRuntimeV01*> surfaces_;
  std::size_t forget_at_ = 1024;
  std::uint64_t joined_ = 0;
};

VuldoWeatherSurfaceRuntimeV01::~VuldoWeatherSurfaceRuntimeV01() {
  // A surface that never bound a slot has no list to leave.
  if (list_ != nullptr) list_->Leave(list_place_);
}

std::string_view WeatherSurfaceState(VuldoOriginalWeatherVisualV01 visual) {
  switch (visual) {
    case VuldoOriginalWeatherVisualV01::Rain:
      return "RAIN";
    case VuldoOriginalWeatherVisualV01::Snow:
    case VuldoOriginalWeatherVisualV01::SnowCoveredOvercast:
      return "SNOW";
    default:
      return "NORMAL";
  }
}

// Null clears the target, and the next BindSlot then looks for a renderer on the surface's own
// node. Recorded slots stay, but a new target shows their materials only after the next BindSlot
// or Apply.
void VuldoWeatherSurfaceRuntimeV01::SetTargetRenderer(engine::Renderer* renderer) {
  target_ = renderer != nullptr ? engine::Handle<engine::Renderer>(*renderer) : nullptr;
}

void VuldoWeatherSurfaceRuntimeV01::BindSlot(std::int32_t material_slot, std::string normal_identity,
                                             std::string rain_identity, std::string snow_identity,
                                             std::shared_ptr<engine::Material> normal_material,
                                             std::shared_ptr<engine::Material> rain_material,
                                             std::shared_ptr<engine::Material> snow_material) {
  if (list_ == nullptr) GetScene().System<WeatherSurfaceList>().Add(*this);
  // A target set beforehand is kept; the node's own renderer is used only when there is none or
  // the handle no longer leads to one.
  if (target_.Get() == nullptr) SetTargetRenderer(GetNode().GetComponent<engine::Renderer>());
  engine::Renderer* renderer = target_.Get();
  RequireOperation(renderer != nullptr, "WEATHER_SURFACE_RENDERER_REQUIRED");
  // With two materials, slots 0 and 1 pass while -1 and 2 are refused, before any record changes.
  RequireInRange(material_slot >= 0 && std::size_t(material_slot) < renderer->Materials().size(),
                 "materialSlot", "WEATHER_SURFACE_MATERIAL_SLOT_INVALID");
  VuldoWeatherSurfaceMaterialSlotV01 record{material_slot,
                                            std::move(normal_identity),
                                            std::move(rain_identity),
                                            std::move(snow_identity),
                                            std::move(normal_material),
                                            std::move(rain_material),
                                            std::move(snow_material)};
  bool replaced = false;
  // One record for each material slot: binding a slot again replaces its record, so Apply never
  // finds two that want different materials in the same place.
  for (VuldoWeatherSurfaceMaterialSlotV01& slot : slots_)
    if (slot.MaterialSlot == material_slot) {
      slot = std::move(record);
      replaced = true;
      break;
    }
  if (!replaced) slots_.push_back(std::move(record));
  // Clear maps to "NORMAL", so binding puts every recorded slot back to its normal material, even
  // during rain; the current weather has to be applied again afterwards.
  Apply(VuldoOriginalWeatherVisualV01::Clear);
}

void VuldoWeatherSurfaceRuntimeV01::FetchAhead() const { vuldo::FetchAhead(this, sizeof(*this)); }

// Reads target_ and slots_ from the surface itself, so it pays off after FetchAhead has brought
// the surface in. Only the first slot record is fetched.
void VuldoWeatherSurfaceRuntimeV01::FetchSlotsAhead() const {
  target_.FetchAhead();
  if (!slots_.empty()) vuldo::FetchAhead(slots_.data(), sizeof(VuldoWeatherSurfaceMaterialSlotV01));
}

void VuldoWeatherSurfaceRuntimeV01::Apply(VuldoOriginalWeatherVisualV01 visual) {
  engine::Renderer* renderer = target_.Get();
  // Without a renderer or slots the call changes nothing, and active_state_ keeps its earlier
  // value.
  if (renderer == nullptr || slots_.empty()) return;
  const std::string_view state = WeatherSurfaceState(visual);
  // The renderer's materials are copied only once a slot differs: a weather seen again costs no copy.
  std::optional<std::vector<std::shared_ptr<engine::Material>>> materials;
  for (const VuldoWeatherSurfaceMaterialSlotV01& slot : slots_) {
    const std::shared_ptr<engine::Material>& wanted = state == "RAIN"   ? slot.RainMaterial
                                                      : state == "SNOW" ? slot.SnowMaterial
                                                                        : slot.NormalMaterial;
    const std::vector<std::shared_ptr<engine::Material>>& current =
        materials ? *materials : renderer->Materials();
    // A slot without a material for this weather keeps what it shows. The size is tested again
    // because the renderer's list may have become shorter since the binding.
    if (wanted == nullptr || std::size_t(slot.MaterialSlot) >= current.size()) continue;
    if (current[slot.MaterialSlot] == wanted) continue;
    if (!materials) materials = renderer->Materials();
    (*materials)[slot.MaterialSlot] = wanted;
  }
  // All changes go over in one call, so with three slots of which two differ the count rises by
  // one.
  if (materials) {
    renderer->SetMaterials(std::move(*materials));
    ++material_mutation_count_;
  }
  active_state_ = std::string(state);
}

bool VuldoWeatherSurfaceRuntimeV01::TryResolveCounterparts(std::string_view normal_identity,
                                                           std::string& rain_identity,
                                                           std::string& snow_identity) {
  VuldoWeatherSurfaceCounterpartsV01::Counterparts counterparts;
  const bool found =
      VuldoWeatherSurfaceCounterpartsV01::TryResolveCounterparts(normal_identity, counterparts);
  // Both outputs are overwritten even when nothing was found, so callers must go by the result.
  rain_identity = std::move(counterparts.Rain);
  snow_identity = std::move(counterparts.Snow);
  return found;
}

void VuldoWeatherSurfaceRuntimeV01::CollectBelow(const engine::Node& root,
                                                 std::vector<VuldoWeatherSurfaceRuntimeV01*>& out) {
  // Looks for the list without making one: a scene where no surface was bound adds nothing. `out`
  // is appended to, not cleared.
  if (auto* list = root.GetScene().FindSystem<WeatherSurfaceList>()) list->CollectBelow(root, out);
}

std::uint64_t VuldoWeatherSurfaceRuntimeV01::JoinedSoFar(const engine::Scene& scene) {
  const auto* list = scene.FindSystem<WeatherSurfaceList>();
  return list != nullptr ? list->Joined() : 0;
}

}  // namespace vuldo
