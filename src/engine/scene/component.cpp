#include "engine/scene/component.h"

#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace vuldo::engine {

Component::Component(ComponentSchedule schedule) : schedule_(schedule) {}

Component::Component(const Component& other) : schedule_(other.schedule_), enabled_(other.enabled_) {}

Component::~Component() {
  if (anchor_) anchor_->Alive = false;
}

Scene& Component::GetScene() const { return node_->GetScene(); }

const std::shared_ptr<detail::LifeAnchor>& Component::Anchor() {
  if (!anchor_) anchor_ = std::make_shared<detail::LifeAnchor>(detail::LifeAnchor{!destroyed_, serial_});
  return anchor_;
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (node_ != nullptr) node_->GetScene().Reconcile(*this);
}

}  // namespace vuldo::engine
