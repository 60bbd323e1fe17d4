// Renderers: the components that draw a mesh with a material for each of its submeshes.
//
// A renderer draws while it is live and has a mesh. It has an enabled flag (the component's), a sorting
// order, and its world bounds, which are valid on an inactive node too. There are no shadows, probes or
// per-renderer property blocks.
//
// A builder marks the renderers that will never move as unmoving. The scene's drawing then merges those by
// material into chunks of 16 × 16 cells, and rebuilds a chunk once before the next draw when one of its
// members changes activity, pose, mesh or material; the nodes stay as they are. A renderer flagged to face
// the camera's yaw turns about its own vertical axis toward each camera as it is drawn, which leaves its node
// untouched; such a renderer is never merged.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/render/material.h"
#include "engine/scene/component.h"
#include "engine/scene/math.h"
#include "engine/scene/mesh.h"

namespace vuldo::engine {

class SceneDrawing;

class Renderer : public Component {
 public:
  Renderer();
  Renderer(const Renderer& other);
  ~Renderer() override;

  const std::shared_ptr<Mesh>& GetMesh() const { return mesh_; }
  void SetMesh(std::shared_ptr<Mesh> mesh);
  // One for each submesh; a submesh without a material is not drawn.
  const std::vector<std::shared_ptr<Material>>& Materials() const { return materials_; }
  void SetMaterials(std::vector<std::shared_ptr<Material>> materials);
  // The first material, or null.
  const std::shared_ptr<Material>& GetMaterial() const;
  void SetMaterial(std::shared_ptr<Material> material) { SetMaterials({std::move(material)}); }
  void SetMaterial(std::size_t submesh, std::shared_ptr<Material> material);

  // Within one queue, a lower order draws first; each order also adds a step of depth bias.
  int SortingOrder() const { return sorting_order_; }
  void SetSortingOrder(int order);
  bool Unmoving() const { return unmoving_; }
  void SetUnmoving(bool unmoving);
  bool FacesCameraYaw() const { return faces_camera_yaw_; }
  void SetFacesCameraYaw(bool faces);
  // Its mesh is an upright box whose four sides are drawn with no holes toward every eye outside it, so what
  // lies wholly behind them is not drawn (`occlusion.h`). It counts only while it is merged into a chunk,
  // every submesh has an opaque material, and its node turns it by quarter turns alone.
  bool Occluder() const { return occluder_; }
  void SetOccluder(bool occluder);

  // The mesh's bounds through the node's transform; zero without a mesh.
  Bounds WorldBounds() const;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  std::unique_ptr<Component> Copy() const override { return std::make_unique<Renderer>(*this); }

 private:
  friend class SceneDrawing;

  void Changed();

  std::shared_ptr<Mesh> mesh_;
  std::vector<std::shared_ptr<Material>> materials_;
  int sorting_order_ = 0;
  bool unmoving_ = false;
  bool faces_camera_yaw_ = false;
  bool occluder_ = false;
  SceneDrawing* drawing_ = nullptr;
  // Disabled, and taken out of the drawing with the others that left before the next draw.
  bool leaving_ = false;
  // Enabled, and taken into the drawing with the others that came before the next draw.
  bool arriving_ = false;
  // Of a renderer drawn one by one, its place among the drawing's kept candidates.
  std::uint32_t loose_entry_ = 0;
  // The drawing that took it ahead of its map's showing, and its place among those taken.
  SceneDrawing* ahead_ = nullptr;
  std::uint32_t ahead_entry_ = 0;
};

}  // namespace vuldo::engine
