#pragma once
// A mesh (from the MeshFilter on the same object) drawn with the renderer's
// materials: sub-mesh i with material i; extra materials draw the last
// sub-mesh again.
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"

class Mesh;
struct Color;
namespace Reflect {
template <class T>
class TypeBuilder;
}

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

  // Authored as a built-in shape ("primitive": "Cube"); a mesh that is none
  // of them reads as a cube.
  PrimitiveType primitive() const;
  void SetPrimitive(PrimitiveType type) { SetSharedMesh(Primitives::GetMesh(type)); }

  static void DescribeType(Reflect::TypeBuilder<MeshFilter>& t);

 private:
  std::shared_ptr<Mesh> mesh_;
  bool instanced_ = false;
};

class MeshRenderer : public Renderer {
 public:
  // Authored as a colour ("color": [r, g, b, a]): the renderer gets its own
  // copy of the default material in that colour.
  Color color() const;
  void SetColor(const Color& color);

  static void DescribeType(Reflect::TypeBuilder<MeshRenderer>& t);

  Bounds bounds() const override;
  void Collect(RenderCollector& collector) override;
};

// World-space box around a box in local space.
Bounds TransformBounds(const Matrix4x4& localToWorld, const Bounds& local);
