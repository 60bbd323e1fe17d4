/*
 * Converts between world, viewport and screen positions, and derives picking rays and culling
 * planes, from one matrix: the projection in force times the view of the node's pose. No derived
 * value is cached, so a moved node, a new viewport or a resized screen shows at the next call.
 * Queries that read the pose or the screen need the camera to be on a node.
 */
#include "engine/scene/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "base/error.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace vuldo::engine {

Camera::Camera() = default;

void Camera::SetDepth(float depth) {
  depth_ = depth;
  // Only a live camera is listed by the scene, so only then can a new depth upset the order.
  if (IsLive()) GetScene().SortCameras();
}

Rect Camera::PixelRect() const {
  const ScreenSize screen = GetScene().Screen();
  const float width = static_cast<float>(screen.Width);
  const float height = static_cast<float>(screen.Height);
  return {viewport_.X * width, viewport_.Y * height, viewport_.Width * width, viewport_.Height * height};
}

float Camera::Aspect() const {
  if (aspect_) return *aspect_;
  const Rect pixels = PixelRect();
  return pixels.Height > 0.0f ? pixels.Width / pixels.Height : 1.0f;
}

Mat4 Camera::Projection() const {
  if (projection_) return *projection_;
  return glm::perspective(glm::radians(field_of_view_), Aspect(), near_plane_, far_plane_);
}

float Camera::ProjectionAt(int row, int column) const {
  RequireInRange(row >= 0 && row < 4, "row");
  RequireInRange(column >= 0 && column < 4, "column");
  return Projection()[column][row];
}

// Stores the edited matrix as a replacement, so later changes to field of view, aspect or planes
// have no effect on it until ResetProjection.
void Camera::SetProjectionAt(int row, int column, float value) {
  RequireInRange(row >= 0 && row < 4, "row");
  RequireInRange(column >= 0 && column < 4, "column");
  Mat4 projection = Projection();
  projection[column][row] = value;
  projection_ = projection;
}

Mat4 Camera::WorldToCamera() const {
  const Node& node = GetNode();
  const Mat4 pose = TranslationRotationScale(node.Position(), node.Rotation(), Vec3(1.0f));
  Mat4 flip(1.0f);
  // The node looks along +z, the projection down -z. For an unrotated node at the origin, a point
  // at z = 5 lands at -5, and the default perspective gives it w = 5.
  flip[2][2] = -1.0f;
  return flip * glm::inverse(pose);
}

Mat4 Camera::ViewProjection() const { return Projection() * WorldToCamera(); }

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
  const glm::dvec4 clip = glm::dmat4(ViewProjection()) * glm::dvec4(glm::dvec3(world), 1.0);
  // A point level with the eye cannot be divided by w. Points behind it get a negative z and
  // mirrored x and y, so test z before using them.
  if (clip.w == 0.0) return {0.5f, 0.5f, 0.0f};
  return {static_cast<float>((clip.x / clip.w + 1.0) * 0.5),
          static_cast<float>((clip.y / clip.w + 1.0) * 0.5), static_cast<float>(clip.w)};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const Vec3 viewport = WorldToViewportPoint(world);
  const Rect pixels = PixelRect();
  return {pixels.X + viewport.x * pixels.Width, pixels.Y + viewport.y * pixels.Height, viewport.z};
}

Ray Camera::ViewportPointToRay(Vec2 viewport) const {
  const glm::dmat4 inverse = glm::inverse(glm::dmat4(ViewProjection()));
  const double x = viewport.x * 2.0 - 1.0;
  const double y = viewport.y * 2.0 - 1.0;
  // Unprojecting both depth ends makes the ray follow sheared or replaced projections too.
  const glm::dvec4 near_point = inverse * glm::dvec4(x, y, -1.0, 1.0);
  const glm::dvec4 far_point = inverse * glm::dvec4(x, y, 1.0, 1.0);
  const glm::dvec3 origin = glm::dvec3(near_point) / near_point.w;
  const glm::dvec3 end = glm::dvec3(far_point) / far_point.w;
  return {Vec3(origin), Vec3(Normalized(end - origin))};
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
  const Rect pixels = PixelRect();
  const float x = pixels.Width != 0.0f ? (screen.x - pixels.X) / pixels.Width : 0.5f;
  const float y = pixels.Height != 0.0f ? (screen.y - pixels.Y) / pixels.Height : 0.5f;
  return ViewportPointToRay({x, y});
}

std::array<Plane, 6> Camera::FrustumPlanes() const { return FrustumPlanes(ViewProjection()); }

std::array<Plane, 6> Camera::FrustumPlanes(const Mat4& view_projection) {
  const glm::dmat4 m(view_projection);
  const auto row = [&m](int r) { return glm::dvec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
  const glm::dvec4 w = row(3);
  // Clipping keeps -w <= x <= w, that is w + x >= 0 and w - x >= 0, hence row 3 plus or minus each
  // other row.
  const glm::dvec4 rows[6] = {w + row(0), w - row(0), w + row(1), w - row(1), w + row(2), w - row(2)};
  std::array<Plane, 6> planes;
  for (int i = 0; i < 6; ++i) {
    const double length = glm::length(glm::dvec3(rows[i]));
    const glm::dvec4 plane = length > 0.0 ? rows[i] / length : rows[i];
    planes[i] = {Vec3(glm::dvec3(plane)), static_cast<float>(plane.w)};
  }
  return planes;
}

bool Camera::IntersectsFrustum(const std::array<Plane, 6>& planes, const Bounds& bounds) {
  for (const Plane& plane : planes) {
    // The corner farthest along the normal decides for the whole box: with normal +x and distance
    // 0, a box from x = -3 to -1 is tested at -1 and rejected.
    const Vec3 farthest{plane.Normal.x >= 0.0f ? bounds.Max.x : bounds.Min.x,
                        plane.Normal.y >= 0.0f ? bounds.Max.y : bounds.Min.y,
                        plane.Normal.z >= 0.0f ? bounds.Max.z : bounds.Min.z};
    if (plane.SignedDistance(farthest) < 0.0f) return false;
  }
  return true;
}

void Camera::OnEnabled() { GetScene().RegisterCamera(*this); }

void Camera::OnDisabled() { GetScene().UnregisterCamera(*this); }

}  // namespace vuldo::engine
