/*
 * Turns a camera's fields and its object's transform into a pixel rectangle, matrices and
 * conversions between world, viewport and screen points. The values build on each other: the
 * target size gives the pixel rectangle, that gives the aspect, and that shapes the projection
 * used by the point conversions. Screen conversions go through viewport space. Nothing is cached,
 * so a changed field counts from the next call. Rendering and the list of cameras are left to the
 * RenderSystem.
 */
#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"

int Camera::targetWidth() const {
  if (targetTexture) return targetTexture->width();
  return RenderSystem::Of().screenWidth();
}

int Camera::targetHeight() const {
  if (targetTexture) return targetTexture->height();
  return RenderSystem::Of().screenHeight();
}

// Clamps the edges, not the size, so a rectangle reaching outside the target is cut off there.
// With x -0.25 and width 1 on a target 800 pixels wide, the edges become 0 and 0.75 and the result
// is 600 wide.
Rect Camera::pixelRect() const {
  float w = static_cast<float>(targetWidth()), h = static_cast<float>(targetHeight());
  float x0 = Mathf::Clamp01(rect.x), y0 = Mathf::Clamp01(rect.y);
  float x1 = Mathf::Clamp01(rect.xMax()), y1 = Mathf::Clamp01(rect.yMax());
  return Rect(x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h);
}

// Rounding happens only here; pixelRect keeps fractions, which the point conversions use.
int Camera::pixelWidth() const { return Mathf::RoundToInt(pixelRect().width); }
int Camera::pixelHeight() const { return Mathf::RoundToInt(pixelRect().height); }

// Zero or a negative override counts as unset. A rectangle without height gives 1 in place of a
// division by zero.
float Camera::aspect() const {
  if (aspectOverride_ > 0.0f) return aspectOverride_;
  Rect r = pixelRect();
  return r.height > 0.0f ? r.width / r.height : 1.0f;
}

// The pose is built with unit scale, so scaling the object does not distort the view. The flip
// comes after the inverse: a point 5 units ahead is at z 5 in the object's space and at -5 in
// camera space.
Matrix4x4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  Matrix4x4 pose = Matrix4x4::TRS(t.position(), t.rotation(), Vector3::one());
  return Matrix4x4::Scale(Vector3(1, 1, -1)) * pose.inverse();
}

// An override wins over both modes and ignores the aspect. In orthographic mode, size 5 with
// aspect 2 shows 20 by 10 world units.
Matrix4x4 Camera::projectionMatrix() const {
  if (hasProjectionOverride_) return projectionOverride_;
  if (orthographic) {
    float h = orthographicSize, w = h * aspect();
    return Matrix4x4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
  }
  return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

// z is taken from camera space before the projection, so it stays a distance in world units. A
// point behind the camera still gets an x and y; only its negative z tells it apart.
Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  Vector4 view = worldToCameraMatrix() * Vector4(world, 1.0f);
  Vector4 clip = projectionMatrix() * view;
  float w = clip.w != 0.0f ? clip.w : 1e-20f;
  return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, -view.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
  Rect r = pixelRect();
  return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

// A rectangle without width or height maps to 0 on that axis.
Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
  Rect r = pixelRect();
  return {r.width != 0.0f ? (s.x - r.x) / r.width : 0.0f, r.height != 0.0f ? (s.y - r.y) / r.height : 0.0f, s.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

// Unprojects the viewport position onto the near and far planes, then moves along the line between
// them until the depth along the forward axis equals v.z. This works for perspective and
// orthographic views alike.
Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
  // The point at distance z in front of the camera under the viewport point.
  Matrix4x4 inverse = (projectionMatrix() * worldToCameraMatrix()).inverse();
  float nx = v.x * 2.0f - 1.0f, ny = v.y * 2.0f - 1.0f;
  Vector3 nearPoint = inverse.MultiplyPoint(Vector3(nx, ny, -1.0f));
  Vector3 farPoint = inverse.MultiplyPoint(Vector3(nx, ny, 1.0f));
  Vector3 fwd = transform().forward();
  Vector3 eye = transform().position();
  float dn = Vector3::Dot(nearPoint - eye, fwd), df = Vector3::Dot(farPoint - eye, fwd);
  if (df == dn) return nearPoint;
  // With the planes at depths 1 and 101, a z of 26 gives t 0.25. The interpolation is unclamped,
  // so depths outside the two planes work too.
  float t = (v.z - dn) / (df - dn);
  return Vector3::LerpUnclamped(nearPoint, farPoint, t);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

// Distances along the ray count from the near plane, not from the eye.
Ray Camera::ViewportPointToRay(const Vector3& v) const {
  Matrix4x4 inverse = (projectionMatrix() * worldToCameraMatrix()).inverse();
  float nx = v.x * 2.0f - 1.0f, ny = v.y * 2.0f - 1.0f;
  Vector3 nearPoint = inverse.MultiplyPoint(Vector3(nx, ny, -1.0f));
  Vector3 farPoint = inverse.MultiplyPoint(Vector3(nx, ny, 1.0f));
  return Ray(nearPoint, farPoint - nearPoint);
}

Ray Camera::ScreenPointToRay(const Vector3& s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }

void Camera::Render() { RenderSystem::Of().RenderCameraNow(*this); }

Camera* Camera::main() { return RenderSystem::Of().mainCamera(); }
std::vector<Camera*> Camera::allCameras() { return RenderSystem::Of().cameras(); }
Camera* Camera::current() { return RenderSystem::Of().currentCamera(); }

void Camera::OnEnable() { RenderSystem::Of().Register(this); }
void Camera::OnDisable() {
  // Uses Find because the render system may be absent by now, and then there is no list to leave.
  if (auto* rs = RenderSystem::Find()) rs->Unregister(this);
}

// The target texture and the aspect and projection overrides are not described, so code that works
// through this description does not see them.
void Camera::DescribeType(Reflect::TypeBuilder<Camera>& t) {
  t.Base<Component>();
  t.Field("fieldOfView", &Camera::fieldOfView);
  t.Field("orthographic", &Camera::orthographic);
  t.Field("orthographicSize", &Camera::orthographicSize);
  t.Field("nearClipPlane", &Camera::nearClipPlane);
  t.Field("farClipPlane", &Camera::farClipPlane);
  t.Field("rect", &Camera::rect);
  t.Field("depth", &Camera::depth);
  t.Field("clearFlags", &Camera::clearFlags);
  t.Field("backgroundColor", &Camera::backgroundColor);
  t.Field("cullingMask", &Camera::cullingMask);
  t.Method("Render", &Camera::Render);
}
REGISTER_TYPE(Camera)

REFLECT_INSTANTIATE(Camera)
