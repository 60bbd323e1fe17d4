/*
 * Removes a node in ordered steps, skipping null and a node already destroyed.
 */
#include "scene/actors/owned_objects.h"

#include "engine/scene/scene.h"

namespace vuldo {

void DestroyOwnedObject(engine::Node* value) {
  if (value == nullptr || value->IsDestroyed()) return;
  value->SetActive(false);
  value->SetParent(nullptr);
  value->GetScene().Destroy(*value);
}

}  // namespace vuldo
