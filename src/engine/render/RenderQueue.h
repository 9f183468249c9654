#pragma once
// What one camera draws in one render: the view, the draw items its
// renderers produced, the lights and projectors. The render system fills it
// and hands it to the backend; everything in it lives until that call ends.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/LayerMask.h"
#include "engine/math/Color.h"
#include "engine/math/Geometry.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector4.h"
#include "engine/render/RenderTypes.h"

class GameObject;
class Material;
class Mesh;
class PropertySheet;
class RenderTexture;
class DrawList2D;

// Six planes (left, right, bottom, top, near, far) of a view-projection,
// normals pointing inwards.
struct Frustum {
  Vector4 planes[6];
  static Frustum FromMatrix(const Matrix4x4& viewProjection);
  bool Intersects(const Bounds& box) const;
};

struct CameraView {
  Matrix4x4 view;        // world to camera (camera looks along -Z, as OpenGL wants)
  Matrix4x4 projection;  // camera to OpenGL clip space
  Matrix4x4 viewProjection;
  Vector3 position;
  Vector3 forward;
  Vector3 up;
  Vector3 right;
  RectInt pixelRect;  // in the target
  int targetWidth = 0;
  int targetHeight = 0;
  bool orthographic = false;
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  LayerMask cullingMask = LayerMask::Everything();
  Frustum frustum;
};

struct DrawItem {
  std::shared_ptr<const Mesh> mesh;
  int subMesh = 0;
  std::shared_ptr<const Material> material;
  const PropertySheet* block = nullptr;      // the renderer's overrides
  const PropertySheet* slotBlock = nullptr;  // overrides of this material slot
  Matrix4x4 localToWorld;
  // Instanced drawing: one copy of the mesh per matrix (and colour).
  const std::vector<Matrix4x4>* instances = nullptr;
  const std::vector<Color>* instanceColors = nullptr;
  int layer = 0;
  int queue = 2000;
  float distance = 0.0f;  // from the camera, for sorting transparent items
  Bounds bounds;          // world box around what is drawn (projectors test it)
  std::string label;      // what drew it, for records
  const GameObject* object = nullptr;
};

struct LightData {
  LightType type = LightType::Directional;
  Vector3 position;
  Vector3 direction;  // the way the light travels
  Color color = Color::white();
  float intensity = 1.0f;
  float range = 10.0f;
  float spotAngle = 30.0f;
};

struct ProjectorData {
  std::shared_ptr<const Material> material;
  Matrix4x4 viewProjection;  // world to the projector's clip space
  LayerMask ignoreLayers;
  std::string label;
};

struct WorldOverlay {
  const DrawList2D* list = nullptr;
  Matrix4x4 localToWorld;
  int sortingOrder = 0;
};

// A full-screen effect of the camera (CameraEffects.h): over the opaque
// geometry (each surface once more, blended, before the transparent items)
// or as one blended quad over the camera's view after everything else.
struct ScreenEffectData {
  std::shared_ptr<const Material> material;  // its shader names the effect
  bool overGeometry = false;
};

struct CameraRender {
  std::string cameraName;
  CameraView view;
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color background;
  std::shared_ptr<RenderTexture> target;  // null: the screen
  std::vector<DrawItem> opaque;           // in queue order
  std::vector<DrawItem> transparent;      // back to front
  std::vector<LightData> lights;
  Color ambient;
  bool fog = false;
  Color fogColor;
  float fogStart = 0.0f;
  float fogEnd = 300.0f;
  std::vector<ProjectorData> projectors;
  std::vector<WorldOverlay> overlays;
  std::vector<ScreenEffectData> effects;  // in the order of the camera's components
  float time = 0.0f;

  // Storage for meshes and instance lists built for this render.
  std::vector<std::shared_ptr<Mesh>> ownedMeshes;
  std::vector<std::unique_ptr<std::vector<Matrix4x4>>> ownedMatrices;
  std::vector<std::unique_ptr<std::vector<Color>>> ownedColors;
};

// Given to renderers so they can add what they draw for one camera.
class RenderCollector {
 public:
  RenderCollector(CameraRender& render, bool needsGeometry) : render_(render), needsGeometry_(needsGeometry) {}
  const CameraView& view() const { return render_.view; }
  // False for backends that only record; renderers then skip building
  // meshes (particles, lines, terrain) and add items without one.
  bool needsGeometry() const { return needsGeometry_; }
  void Add(DrawItem item);
  std::shared_ptr<Mesh> NewMesh();
  std::vector<Matrix4x4>& NewMatrices();
  std::vector<Color>& NewColors();

 private:
  CameraRender& render_;
  bool needsGeometry_;
};
