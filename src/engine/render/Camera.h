#pragma once
// A camera component: renders the scene as seen from its object (looking
// along the object's forward axis) into its target texture or the screen.
// Cameras render each frame in order of depth (lower first). Screen points
// are pixels from the bottom-left corner of the camera's target; viewport
// points run 0..1 over the camera's rect; the z of either is the distance
// in front of the camera in world units.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/LayerMask.h"
#include "engine/math/Color.h"
#include "engine/math/Geometry.h"
#include "engine/math/Matrix4x4.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/RenderList.h"
#include "engine/render/RenderTypes.h"

class RenderTexture;

class Camera : public Component {
 public:
  RenderListPlace renderListPlace;  // where the render system lists it

  float fieldOfView = 60.0f;  // vertical, degrees
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view's height in world units
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  Rect rect{0, 0, 1, 1};  // viewport rectangle in the target, 0..1
  float depth = 0.0f;
  // Skybox clears to the background colour too: the sky is that colour.
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.19215687f, 0.3019608f, 0.4745098f, 0.0f};
  LayerMask cullingMask = LayerMask::Everything();
  std::shared_ptr<RenderTexture> targetTexture;

  // Width / height of the pixel rect unless set.
  float aspect() const;
  void SetAspect(float aspect) { aspectOverride_ = aspect; }
  void ResetAspect() { aspectOverride_ = 0.0f; }

  // The camera's viewport in pixels of its target.
  Rect pixelRect() const;
  int pixelWidth() const;
  int pixelHeight() const;
  // Size of the target: the texture or the screen.
  int targetWidth() const;
  int targetHeight() const;

  // World to camera space (the camera looks along -Z there, as OpenGL wants).
  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 cameraToWorldMatrix() const { return worldToCameraMatrix().inverse(); }
  Matrix4x4 projectionMatrix() const;
  void SetProjectionMatrix(const Matrix4x4& m) {
    projectionOverride_ = m;
    hasProjectionOverride_ = true;
  }
  void ResetProjectionMatrix() { hasProjectionOverride_ = false; }

  Vector3 WorldToScreenPoint(const Vector3& world) const;
  Vector3 WorldToViewportPoint(const Vector3& world) const;
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
  Vector3 ScreenToViewportPoint(const Vector3& screen) const;
  Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
  // From the near plane through the point.
  Ray ScreenPointToRay(const Vector3& screen) const;
  Ray ViewportPointToRay(const Vector3& viewport) const;

  // Renders once now into the target texture (or the screen).
  void Render();

  // The first enabled camera tagged "MainCamera"; null when none.
  static Camera* main();
  // Enabled cameras, in the order they were enabled.
  static std::vector<Camera*> allCameras();
  static int allCamerasCount() { return static_cast<int>(allCameras().size()); }
  // The camera rendering right now (in pre- and post-render callbacks).
  static Camera* current();

  static void DescribeType(Reflect::TypeBuilder<Camera>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  float aspectOverride_ = 0.0f;
  Matrix4x4 projectionOverride_;
  bool hasProjectionOverride_ = false;
};

// Implemented by components on a camera's object that draw around its
// render (overlays: immediate lines and quads after the scene).
class CameraRenderCallbacks {
 public:
  virtual ~CameraRenderCallbacks() = default;
  virtual void OnPreRender(Camera& camera) {}
  virtual void OnPostRender(Camera& camera) {}
};

REFLECT_EXTERN(Camera)
