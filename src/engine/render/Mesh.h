#pragma once
// Geometry: vertex streams (positions, normals, tangents, colours, up to
// four texture coordinate channels of 2 to 4 components) and sub-meshes of
// indices. Triangles are clockwise seen from their front (left-handed).
// 16-bit indices limit a mesh to 65,536 vertices; switch to 32-bit
// indices for more. Bounds are kept by RecalculateBounds or set by hand
// (an enlarged box keeps a mesh that a shader moves from being culled).
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"

enum class IndexFormat { UInt16 = 0, UInt32 = 1 };
enum class MeshTopology { Triangles = 0, Quads = 2, Lines = 3, LineStrip = 4, Points = 5 };

struct SubMeshDescriptor {
  MeshTopology topology = MeshTopology::Triangles;
  std::vector<uint32_t> indices;
};

class Mesh {
 public:
  Mesh();
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  IndexFormat indexFormat() const { return indexFormat_; }
  void SetIndexFormat(IndexFormat format);

  int vertexCount() const { return static_cast<int>(vertices_.size()); }
  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<Vector3>& normals() const { return normals_; }
  const std::vector<Vector4>& tangents() const { return tangents_; }
  const std::vector<Color>& colors() const { return colors_; }
  // Channel 0..3 as 4-vectors; `uvDimension` tells how many components were given.
  const std::vector<Vector4>& uvs(int channel) const;
  int uvDimension(int channel) const;
  std::vector<Vector2> uv() const;

  // Setting vertices keeps the other streams only while their length
  // matches; draw-time streams of another length are ignored.
  void SetVertices(std::span<const Vector3> vertices);
  void SetNormals(std::span<const Vector3> normals);
  void SetTangents(std::span<const Vector4> tangents);
  void SetColors(std::span<const Color> colors);
  void SetUVs(int channel, std::span<const Vector2> uvs);
  void SetUVs(int channel, std::span<const Vector3> uvs);
  void SetUVs(int channel, std::span<const Vector4> uvs);

  int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
  void SetSubMeshCount(int count);
  const SubMeshDescriptor& subMesh(int index) const;
  // Triangle list of one sub-mesh; indices must name existing vertices.
  void SetTriangles(std::span<const uint32_t> triangles, int subMesh = 0, bool calculateBounds = true);
  void SetTriangles(std::span<const int> triangles, int subMesh = 0, bool calculateBounds = true);
  void SetIndices(std::span<const uint32_t> indices, MeshTopology topology, int subMesh = 0,
                  bool calculateBounds = true);
  // Every sub-mesh's triangles in order.
  std::vector<uint32_t> triangles() const;
  std::vector<uint32_t> GetTriangles(int subMesh) const;
  std::vector<uint32_t> GetIndices(int subMesh) const { return subMesh_(subMesh).indices; }

  const Bounds& bounds() const { return bounds_; }
  void SetBounds(const Bounds& b) { bounds_ = b; }
  void RecalculateBounds();
  // Area-weighted face normals summed per vertex (shared vertices smooth).
  void RecalculateNormals();
  void RecalculateTangents();

  // Everything gone; keepVertexLayout is accepted and ignored.
  void Clear(bool keepVertexLayout = true);
  void MarkDynamic() { dynamic_ = true; }
  bool isDynamic() const { return dynamic_; }
  bool isReadable() const { return true; }

  // Identity for caches; never reused in the process.
  uint64_t uniqueId() const { return uniqueId_; }
  // Grows whenever anything changes.
  uint64_t version() const { return version_; }

 private:
  const SubMeshDescriptor& subMesh_(int index) const;
  void CheckIndices(std::span<const uint32_t> indices) const;
  void Changed() { ++version_; }

  std::string name_;
  IndexFormat indexFormat_ = IndexFormat::UInt16;
  std::vector<Vector3> vertices_;
  std::vector<Vector3> normals_;
  std::vector<Vector4> tangents_;
  std::vector<Color> colors_;
  std::vector<Vector4> uvs_[4];
  int uvDimensions_[4] = {2, 2, 2, 2};
  std::vector<SubMeshDescriptor> subMeshes_;
  Bounds bounds_;
  bool dynamic_ = false;
  uint64_t uniqueId_;
  uint64_t version_ = 1;
};
