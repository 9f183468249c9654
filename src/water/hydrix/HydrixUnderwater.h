#pragma once
// The view below the water line: a small closed box of 2 x tileRadius
// columns a side that follows an observer (the main camera by default) over
// the grid, snapped to the columns and kept inside the grid. Its shader
// draws the water volume from the simulation's textures, and only while the
// observer is under the surface: above every column around it the box is
// not drawn at all.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/math/VectorInt.h"
#include "engine/reflect/TypeBuilder.h"

class Transform;

class Mesh;
class MeshFilter;
class MeshRenderer;
class MaterialPropertyBlock;

namespace HYDRIX {

class HydrixSimulation;

class HydrixUnderwater : public Component {
 public:
  Handle<HydrixSimulation> simulation;
  Handle<GameObject> observer;  // its transform is followed
  int tileRadius = 1;
  float groundOffset = 0.1f;
  float surfaceOffset = 0.01f;
  std::shared_ptr<Mesh> generatedMesh;
  bool dirty = true;

  HydrixUnderwater();
  ~HydrixUnderwater() override;

  HydrixSimulation* Simulation() const;
  void SetSimulation(HydrixSimulation* s);
  Transform* Observer() const;
  void SetObserver(Transform* t);
  int TileRadius() const { return tileRadius; }
  void SetTileRadius(int value);
  float GroundOffset() const { return groundOffset; }
  void SetGroundOffset(float v) { groundOffset = v; }
  float SurfaceOffset() const { return surfaceOffset; }
  void SetSurfaceOffset(float v) { surfaceOffset = v; }
  MeshFilter* CachedMeshFilter();
  MeshRenderer* CachedMeshRenderer();
  void MarkAsDirty() { dirty = true; }
  void Bind();

  // The box of (2R + 1)^2 points a side at spacing s: top, bottom, four walls.
  static void BuildMesh(Mesh& mesh, int tileRadius, const Vector3& s);
  // The box's corner in the simulation's local space for an observer at
  // local point p.
  static Vector3 Place(const Vector3& p, int tileRadius, const Vector3& s, Vector2Int count, const Vector3& m);
  // Whether a world point is above the water surface of every column its
  // shader's lookup can blend (false while the columns' data are the GPU's).
  static bool AboveTheWater(const HydrixSimulation& s, const Vector3& world);

  static HydrixUnderwater* Create(int layer, Transform* parent);
  static HydrixUnderwater* Create(int layer, Transform* parent, const Vector3& localPosition,
                                  const Quaternion& localRotation, const Vector3& localScale);

  static void DescribeType(Reflect::TypeBuilder<HydrixUnderwater>& t);

 protected:
  void OnEnable() override;
  void Update() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  void Register();
  Transform* Watcher() const;

  Handle<HydrixSimulation> registeredSimulation_;
  EventToken token_ = 0;
  Handle<MeshFilter> filter_;
  Handle<MeshRenderer> renderer_;
  std::unique_ptr<MaterialPropertyBlock> block_;
};

}  // namespace HYDRIX
