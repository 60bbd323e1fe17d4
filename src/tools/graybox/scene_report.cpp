/*
 * Writes a node tree and the build counts as JSON text through one streaming writer. Write opens
 * the outer object, puts the counts in first, then hands the same writer to WriteNode, which
 * recurses along the child and sibling links. All calls share one output position, so each Begin
 * needs its End before the next name is written.
 */
#include "tools/graybox/scene_report.h"

#include "base/json/serialize.h"
#include "engine/collision/body.h"
#include "engine/collision/collider.h"
#include "engine/render/renderer.h"
#include "engine/scene/camera.h"
#include "tools/graybox/graybox_components.h"

namespace vuldo::VuldoGrayboxSceneReport {
namespace {

constexpr json::WriteOptions kReport{.Names = json::KeyCase::Unchanged};

// The engine's own components by a short name; trigger boxes say so.
std::string EngineName(const engine::Component& component) {
  // The first cast that matches decides the name, and a type not listed here ends up as
  // "Component".
  if (dynamic_cast<const engine::Body*>(&component)) return "Body";
  if (const auto* box = dynamic_cast<const engine::BoxCollider*>(&component))
    return box->IsTrigger() ? "BoxCollider(trigger)" : "BoxCollider";
  // Unlike a box, a mesh collider gets the same name whether or not it is a trigger.
  if (dynamic_cast<const engine::MeshCollider*>(&component)) return "MeshCollider";
  if (dynamic_cast<const engine::Renderer*>(&component)) return "Renderer";
  if (dynamic_cast<const engine::Camera*>(&component)) return "Camera";
  return "Component";
}

}  // namespace

void WriteNode(json::Writer& w, const engine::Node& node) {
  w.BeginObject();
  w.Name("Name");
  w.String(node.Name());
  // Active appears only when it is false, so a reader must take a missing entry as true.
  if (!node.ActiveSelf()) {
    w.Name("Active");
    w.Bool(false);
  }
  const engine::Vec3 p = node.LocalPosition();
  w.Name("Position");
  w.BeginArray();
  for (const float value : {p.x, p.y, p.z}) w.Float(value);
  w.EndArray();
  if (!node.Components().empty()) {
    w.Name("Components");
    w.BeginArray();
    for (const auto& component : node.Components()) {
      // Deriving from VuldoGrayboxInspectable gives a component the object form; the others become
      // a plain string, so readers of this array must accept both.
      if (const auto* inspectable = dynamic_cast<const VuldoGrayboxInspectable*>(component.get())) {
        w.BeginObject();
        w.Name("Type");
        w.String(inspectable->InspectName());
        w.Name("State");
        // The State name is already out, so WriteState has to add exactly one value.
        inspectable->WriteState(w);
        w.EndObject();
      } else {
        w.String(EngineName(*component));
      }
    }
    w.EndArray();
  }
  if (node.FirstChild() != nullptr) {
    w.Name("Children");
    w.BeginArray();
    for (const engine::Node* child = node.FirstChild(); child != nullptr; child = child->NextSibling())
      WriteNode(w, *child);
    w.EndArray();
  }
  w.EndObject();
}

std::string Write(const VuldoGrayboxReadinessCounts& counts, const engine::Node* root) {
  std::string text;
  json::StringSink sink(text);
  json::Writer w(sink, kReport);
  w.BeginObject();
  w.Name("Counts");
  json::WriteValue(w, counts);
  w.Name("Root");
  if (root != nullptr)
    WriteNode(w, *root);
  else
    w.Null();
  w.EndObject();
  // Must run before the return, while the writer can still complete the text.
  w.Finish();
  return text;
}

}  // namespace vuldo::VuldoGrayboxSceneReport
