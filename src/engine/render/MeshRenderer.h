#pragma once
// A mesh (from the MeshFilter on the same object) drawn with the renderer's
// materials: sub-mesh i with material i; extra materials draw the last
// sub-mesh again.
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Renderer.h"

class Mesh;

class MeshFilter : public Component {
 public:
  const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    instanced_ = false;
  }
  // This filter's own copy of the mesh, made on first use.
  std::shared_ptr<Mesh> mesh();
  void SetMesh(std::shared_ptr<Mesh> mesh) { SetSharedMesh(std::move(mesh)); }

  MeshFilter() = default;
  MeshFilter(const MeshFilter& other) : Component(other), mesh_(other.mesh_) {}

 private:
  std::shared_ptr<Mesh> mesh_;
  bool instanced_ = false;
};

class MeshRenderer : public Renderer {
 public:
  Bounds bounds() const override;
  void Collect(RenderCollector& collector) override;
};

// World-space box around a box in local space.
Bounds TransformBounds(const Matrix4x4& localToWorld, const Bounds& local);
