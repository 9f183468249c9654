#pragma once
// The water's visible surface: a grid mesh with one vertex per column (at
// height 1) and optional skirts down the four borders (height 0 at the
// ground), drawn by the renderer's materials from the simulation's data
// textures. The mesh is built only when the grid changes; each frame and
// each step only the grid's variables are bound.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/VectorInt.h"
#include "engine/reflect/TypeBuilder.h"

class Mesh;
class MeshFilter;
class MeshRenderer;
class MaterialPropertyBlock;
class Transform;

namespace HYDRIX {

class HydrixSimulation;

class HydrixSurface : public Component {
 public:
  Handle<HydrixSimulation> simulation;
  bool edge = true;
  Vector3Int pointCount;
  Vector3 pointSize;
  Vector3 pointMin;
  std::shared_ptr<Mesh> generatedMesh;
  bool dirty = false;

  HydrixSurface();
  ~HydrixSurface() override;

  HydrixSimulation* Simulation() const;
  void SetSimulation(HydrixSimulation* s);
  bool Edge() const { return edge; }
  void SetEdge(bool v) { edge = v; }
  MeshFilter* CachedMeshFilter();
  MeshRenderer* CachedMeshRenderer();
  void MarkAsDirty() { dirty = true; }
  void Bind();

  // The grid mesh of nx x nz points at spacing s from m (skirts with edge).
  static void BuildMesh(Mesh& mesh, int nx, int nz, const Vector3& s, const Vector3& m, bool edge);

  static HydrixSurface* Create(int layer, Transform* parent);
  static HydrixSurface* Create(int layer, Transform* parent, const Vector3& localPosition,
                               const Quaternion& localRotation, const Vector3& localScale);

  static void DescribeType(Reflect::TypeBuilder<HydrixSurface>& t);

 protected:
  void Update() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  void Register();
  void ReleaseMesh();

  Handle<HydrixSimulation> registeredSimulation_;
  EventToken token_ = 0;
  Handle<MeshFilter> filter_;
  Handle<MeshRenderer> renderer_;
  std::unique_ptr<MaterialPropertyBlock> block_;
};

}  // namespace HYDRIX
