// A component whose interface hook runs a test's callable.
#pragma once

#include <functional>
#include <utility>

#include "engine/interface/interface_pass.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"

namespace vuldo::engine::testing {

class InterfaceHook : public Component {
 public:
  // Asks for the interface phase in its schedule; a component that leaves the flag out gets no
  // OnInterfacePass call.
  explicit InterfaceHook(std::function<void(InterfacePass&)> call)
      : Component(ComponentSchedule{.InterfacePass = true}), call_(std::move(call)) {}

 protected:
  void OnInterfacePass() override { call_(GetScene().System<InterfacePass>()); }

 private:
  std::function<void(InterfacePass&)> call_;
};

// Each call makes its own root node, so a test can disable or destroy one hook without touching
// the others.
inline InterfaceHook& AddInterfaceHook(Scene& scene, std::function<void(InterfacePass&)> call) {
  return scene.CreateNode("interface").AddComponent<InterfaceHook>(std::move(call));
}

}  // namespace vuldo::engine::testing
