// Cameras: the eyes of a scene, and the projections that creature wake-up, melee and picking rely on.
//
// A camera is a component. Its node's world pose places it (scale is ignored): it looks along the node's
// forward axis. Its projection is addressed by row and column as in OpenGL, row 3 being w: camera space looks
// down -z and clip space runs from -w to w on every axis. Until replaced, the projection is the perspective
// of the vertical field of view, the aspect and the two planes; the game then scales, shears and squeezes it,
// so everything below is derived from the matrix in force, never from the field of view.
//
// The viewport is a rectangle of the screen in normalized coordinates with its origin at the bottom left; its
// pixel rectangle comes from the scene's screen size, so all of this works with no window. The aspect follows
// the pixel rectangle until it is set.
//
// A live camera is listed by its scene (`Scene::Cameras`), by depth then serial number.
#pragma once

#include <array>
#include <memory>
#include <optional>

#include "engine/scene/component.h"
#include "engine/scene/math.h"

namespace vuldo::engine {

class Camera : public Component {
 public:
  Camera();

  // Vertical, in degrees.
  float FieldOfView() const { return field_of_view_; }
  void SetFieldOfView(float degrees) { field_of_view_ = degrees; }
  float NearPlane() const { return near_plane_; }
  void SetNearPlane(float distance) { near_plane_ = distance; }
  float FarPlane() const { return far_plane_; }
  void SetFarPlane(float distance) { far_plane_ = distance; }
  // Cameras draw in order of depth, lowest first.
  float Depth() const { return depth_; }
  void SetDepth(float depth);
  Color ClearColor() const { return clear_color_; }
  void SetClearColor(Color color) { clear_color_ = color; }
  bool IsMain() const { return main_; }
  void SetMain(bool main) { main_ = main; }

  // Normalized, origin bottom left; the whole screen by default.
  Rect Viewport() const { return viewport_; }
  void SetViewport(Rect viewport) { viewport_ = viewport; }
  // The viewport in pixels of the scene's screen, origin bottom left.
  Rect PixelRect() const;

  // Width over height: the pixel rectangle's until set.
  float Aspect() const;
  void SetAspect(float aspect) { aspect_ = aspect; }
  void ResetAspect() { aspect_.reset(); }

  // The projection in force: the replaced one, or the perspective of the current field of view, aspect and
  // planes.
  Mat4 Projection() const;
  void SetProjection(const Mat4& projection) { projection_ = projection; }
  void ResetProjection() { projection_.reset(); }
  bool HasReplacedProjection() const { return projection_.has_value(); }
  // One element of the projection in force; `SetProjectionAt` replaces the projection with the changed one.
  float ProjectionAt(int row, int column) const;
  void SetProjectionAt(int row, int column, float value);

  // World to camera space, which looks down -z as OpenGL expects.
  Mat4 WorldToCamera() const;

  // A world point to the viewport: x and y in 0..1 across the viewport, z the clip-space w, which is above 0
  // in front of the camera (for a perspective projection, the distance along the forward axis).
  Vec3 WorldToViewportPoint(Vec3 world) const;
  // The same in pixels of the screen, origin bottom left.
  Vec3 WorldToScreenPoint(Vec3 world) const;
  // The ray from the near plane through a viewport point (0..1) or a screen point (pixels, origin bottom
  // left).
  Ray ViewportPointToRay(Vec2 viewport) const;
  Ray ScreenPointToRay(Vec2 screen) const;

  // The six planes of the view volume, normals inward, in the order left, right, bottom, top, near, far.
  std::array<Plane, 6> FrustumPlanes() const;
  // The same planes of any world-to-clip matrix.
  static std::array<Plane, 6> FrustumPlanes(const Mat4& view_projection);
  // False when the box lies wholly outside one of the planes; boxes that straddle a plane count as inside.
  static bool IntersectsFrustum(const std::array<Plane, 6>& planes, const Bounds& bounds);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  std::unique_ptr<Component> Copy() const override { return std::make_unique<Camera>(*this); }

 private:
  Mat4 ViewProjection() const;

  float field_of_view_ = 60.0f;
  float near_plane_ = 0.3f;
  float far_plane_ = 1000.0f;
  float depth_ = 0.0f;
  Color clear_color_{0.0f, 0.0f, 0.0f, 1.0f};
  bool main_ = false;
  Rect viewport_{0.0f, 0.0f, 1.0f, 1.0f};
  std::optional<float> aspect_;
  std::optional<Mat4> projection_;
};

}  // namespace vuldo::engine
