/*
 * Holds mesh geometry as parallel vertex streams plus one index list per sub-mesh, and derives
 * bounds, normals and tangents from them. The stream and index setters copy their input and raise
 * the version, so a cache can compare id and version to notice stale data. Indices are checked
 * against the vertices present at that moment, so vertices must go in before triangles. Normals
 * and tangents are computed from the output of GetTriangles, and tangents also need normals and
 * channel 0 coordinates set beforehand.
 */
#include "engine/render/Mesh.h"

#include <atomic>
#include <stdexcept>

namespace {
// Counts from 1, so 0 is not handed out as an id. The counter is atomic, so meshes built on
// different threads still get different ids.
uint64_t NextMeshId() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1);
}
// uvs() returns a reference, so a bad channel needs an empty vector that outlives the call.
const std::vector<Vector4> kNoUvs;
}  // namespace

Mesh::Mesh() : uniqueId_(NextMeshId()) { subMeshes_.resize(1); }

// A copy is a new mesh to any cache: it takes a fresh id, and its version starts again at 1
// because version_ is left to its default.
Mesh::Mesh(const Mesh& other)
    : name_(other.name_),
      indexFormat_(other.indexFormat_),
      vertices_(other.vertices_),
      normals_(other.normals_),
      tangents_(other.tangents_),
      colors_(other.colors_),
      subMeshes_(other.subMeshes_),
      bounds_(other.bounds_),
      dynamic_(other.dynamic_),
      uniqueId_(NextMeshId()) {
  for (int i = 0; i < 4; ++i) {
    uvs_[i] = other.uvs_[i];
    uvDimensions_[i] = other.uvDimensions_[i];
  }
}

void Mesh::SetIndexFormat(IndexFormat format) {
  // 65536 vertices are still allowed because the highest index is then 65535, the largest 16-bit
  // value. The throw comes before the assignment, so a refused change leaves the mesh as it was.
  if (format == IndexFormat::UInt16 && vertices_.size() > 65536)
    throw std::invalid_argument("A mesh with more than 65536 vertices needs 32-bit indices.");
  indexFormat_ = format;
  Changed();
}

const std::vector<Vector4>& Mesh::uvs(int channel) const {
  if (channel < 0 || channel > 3) return kNoUvs;
  return uvs_[channel];
}

int Mesh::uvDimension(int channel) const { return channel >= 0 && channel < 4 ? uvDimensions_[channel] : 0; }

std::vector<Vector2> Mesh::uv() const {
  std::vector<Vector2> out;
  out.reserve(uvs_[0].size());
  for (const Vector4& v : uvs_[0]) out.emplace_back(v.x, v.y);
  return out;
}

// Replaces positions only; other streams, indices and bounds stay as they are. For more than 65536
// vertices, call SetIndexFormat(UInt32) first or this throws.
void Mesh::SetVertices(std::span<const Vector3> vertices) {
  if (indexFormat_ == IndexFormat::UInt16 && vertices.size() > 65536)
    throw std::invalid_argument("A mesh with more than 65536 vertices needs 32-bit indices.");
  vertices_.assign(vertices.begin(), vertices.end());
  Changed();
}

void Mesh::SetNormals(std::span<const Vector3> normals) {
  normals_.assign(normals.begin(), normals.end());
  Changed();
}

void Mesh::SetTangents(std::span<const Vector4> tangents) {
  tangents_.assign(tangents.begin(), tangents.end());
  Changed();
}

void Mesh::SetColors(std::span<const Color> colors) {
  colors_.assign(colors.begin(), colors.end());
  Changed();
}

void Mesh::SetUVs(int channel, std::span<const Vector2> uvs) {
  if (channel < 0 || channel > 3) throw std::out_of_range("Texture coordinate channels are 0 to 3.");
  uvs_[channel].clear();
  // Channels are stored as 4-vectors whatever the input, so missing components become 0 and
  // uvDimensions_ remembers that only two were given.
  for (const Vector2& v : uvs) uvs_[channel].emplace_back(v.x, v.y, 0.0f, 0.0f);
  uvDimensions_[channel] = 2;
  Changed();
}

void Mesh::SetUVs(int channel, std::span<const Vector3> uvs) {
  if (channel < 0 || channel > 3) throw std::out_of_range("Texture coordinate channels are 0 to 3.");
  uvs_[channel].clear();
  for (const Vector3& v : uvs) uvs_[channel].emplace_back(v.x, v.y, v.z, 0.0f);
  uvDimensions_[channel] = 3;
  Changed();
}

void Mesh::SetUVs(int channel, std::span<const Vector4> uvs) {
  if (channel < 0 || channel > 3) throw std::out_of_range("Texture coordinate channels are 0 to 3.");
  uvs_[channel].assign(uvs.begin(), uvs.end());
  uvDimensions_[channel] = 4;
  Changed();
}

void Mesh::SetSubMeshCount(int count) {
  if (count < 0) throw std::invalid_argument("A mesh cannot have a negative number of sub-meshes.");
  subMeshes_.resize(static_cast<size_t>(count));
  Changed();
}

const SubMeshDescriptor& Mesh::subMesh_(int index) const {
  if (index < 0 || index >= subMeshCount()) throw std::out_of_range("No such sub-mesh.");
  return subMeshes_[static_cast<size_t>(index)];
}

const SubMeshDescriptor& Mesh::subMesh(int index) const { return subMesh_(index); }

void Mesh::CheckIndices(std::span<const uint32_t> indices) const {
  for (uint32_t i : indices)
    if (i >= vertices_.size()) throw std::out_of_range("Mesh indices must name existing vertices.");
}

// Grows the sub-mesh list on demand: writing sub-mesh 3 of a one-part mesh makes four, with 1 and
// 2 left as empty triangle lists. With calculateBounds set, bounds set by hand are overwritten.
void Mesh::SetIndices(std::span<const uint32_t> indices, MeshTopology topology, int subMesh, bool calculateBounds) {
  if (subMesh < 0) throw std::out_of_range("No such sub-mesh.");
  // Checked before anything is resized or assigned, so a bad index throws with the mesh unchanged.
  CheckIndices(indices);
  if (subMesh >= subMeshCount()) subMeshes_.resize(static_cast<size_t>(subMesh) + 1);
  SubMeshDescriptor& d = subMeshes_[static_cast<size_t>(subMesh)];
  d.topology = topology;
  d.indices.assign(indices.begin(), indices.end());
  if (calculateBounds) RecalculateBounds();
  Changed();
}

void Mesh::SetTriangles(std::span<const uint32_t> triangles, int subMesh, bool calculateBounds) {
  if (triangles.size() % 3 != 0) throw std::invalid_argument("Triangle lists hold three indices per triangle.");
  SetIndices(triangles, MeshTopology::Triangles, subMesh, calculateBounds);
}

void Mesh::SetTriangles(std::span<const int> triangles, int subMesh, bool calculateBounds) {
  std::vector<uint32_t> converted;
  converted.reserve(triangles.size());
  for (int i : triangles) {
    // Must come before the cast, which would turn -1 into 4294967295.
    if (i < 0) throw std::out_of_range("Mesh indices must name existing vertices.");
    converted.push_back(static_cast<uint32_t>(i));
  }
  SetTriangles(std::span<const uint32_t>(converted), subMesh, calculateBounds);
}

std::vector<uint32_t> Mesh::triangles() const {
  std::vector<uint32_t> out;
  for (int i = 0; i < subMeshCount(); ++i) {
    auto t = GetTriangles(i);
    out.insert(out.end(), t.begin(), t.end());
  }
  return out;
}

// Returns triangle lists as they are and splits quads; lines, strips and points give an empty
// result, so they add nothing to normals or tangents.
std::vector<uint32_t> Mesh::GetTriangles(int subMesh) const {
  const SubMeshDescriptor& d = subMesh_(subMesh);
  if (d.topology == MeshTopology::Triangles) return d.indices;
  std::vector<uint32_t> out;
  if (d.topology == MeshTopology::Quads)
    for (size_t q = 0; q + 3 < d.indices.size(); q += 4) {
      const uint32_t* i = &d.indices[q];
      // Quad 0, 1, 2, 3 becomes 0, 1, 2 and 2, 3, 0, which keeps its winding. The loop condition
      // drops an incomplete quad at the end, so six indices yield one quad.
      out.insert(out.end(), {i[0], i[1], i[2], i[2], i[3], i[0]});
    }
  return out;
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = Bounds();
    return;
  }
  // Starting from a real vertex instead of zero keeps the origin out of the box when the mesh lies
  // away from it.
  Vector3 mn = vertices_[0], mx = vertices_[0];
  for (const Vector3& v : vertices_) {
    mn = Vector3::Min(mn, v);
    mx = Vector3::Max(mx, v);
  }
  bounds_.SetMinMax(mn, mx);
}

void Mesh::RecalculateNormals() {
  std::vector<Vector3> n(vertices_.size());
  for (int s = 0; s < subMeshCount(); ++s) {
    std::vector<uint32_t> tris = GetTriangles(s);
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
      const Vector3& a = vertices_[tris[i]];
      const Vector3& b = vertices_[tris[i + 1]];
      const Vector3& c = vertices_[tris[i + 2]];
      // Left unnormalised on purpose: its length is twice the triangle's area, which is what
      // weights the sum. For (0,0,0), (0,1,0), (1,0,0), clockwise seen from -Z, it is (0,0,-1).
      Vector3 face = Vector3::Cross(b - a, c - a);
      n[tris[i]] += face;
      n[tris[i + 1]] += face;
      n[tris[i + 2]] += face;
    }
  }
  for (Vector3& v : n) v = v.normalized();
  normals_ = std::move(n);
  Changed();
}

void Mesh::RecalculateTangents() {
  const size_t count = vertices_.size();
  std::vector<Vector3> tan(count), bit(count);
  const std::vector<Vector4>& uv = uvs_[0];
  // Without matching coordinates and normals there is nothing to derive from, so existing tangents
  // and the version stay untouched.
  if (uv.size() != count || normals_.size() != count) return;
  for (int s = 0; s < subMeshCount(); ++s) {
    std::vector<uint32_t> tris = GetTriangles(s);
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
      uint32_t i0 = tris[i], i1 = tris[i + 1], i2 = tris[i + 2];
      Vector3 e1 = vertices_[i1] - vertices_[i0], e2 = vertices_[i2] - vertices_[i0];
      float du1 = uv[i1].x - uv[i0].x, dv1 = uv[i1].y - uv[i0].y;
      float du2 = uv[i2].x - uv[i0].x, dv2 = uv[i2].y - uv[i0].y;
      float det = du1 * dv2 - du2 * dv1;
      // A triangle whose texture coordinates cover no area has no defined tangent direction, and
      // dividing by its determinant would blow up.
      if (std::fabs(det) < 1e-12f) continue;
      float r = 1.0f / det;
      // Solves e1 = du1*t + dv1*b and e2 = du2*t + dv2*b. With edges (0,1,0) and (1,1,0) and the
      // same coordinate deltas, det is -1, t is (1,0,0) and b is (0,1,0).
      Vector3 t = (e1 * dv2 - e2 * dv1) * r;
      Vector3 b = (e2 * du1 - e1 * du2) * r;
      for (uint32_t k : {i0, i1, i2}) {
        tan[k] += t;
        bit[k] += b;
      }
    }
  }
  // The fallback for vertices that no usable triangle reaches; the loop below overwrites the rest.
  tangents_.assign(count, Vector4(1, 0, 0, 1));
  for (size_t k = 0; k < count; ++k) {
    const Vector3& n = normals_[k];
    // Removes the part along the normal, so the tangent lies in the surface even where several
    // faces were averaged.
    Vector3 t = (tan[k] - n * Vector3::Dot(n, tan[k])).normalized();
    if (t.sqrMagnitude() == 0.0f) continue;
    // Records whether cross(n, t) points against the accumulated bitangent. With n (0,0,-1), t
    // (1,0,0) and b (0,1,0) the cross product is (0,-1,0), so w is -1.
    float w = Vector3::Dot(Vector3::Cross(n, t), bit[k]) < 0.0f ? -1.0f : 1.0f;
    tangents_[k] = Vector4(t, w);
  }
  Changed();
}

// Returns to one empty triangle sub-mesh, as after construction, but keeps the name, index format,
// coordinate dimensions, dynamic flag and id.
void Mesh::Clear(bool) {
  vertices_.clear();
  normals_.clear();
  tangents_.clear();
  colors_.clear();
  for (auto& u : uvs_) u.clear();
  subMeshes_.assign(1, SubMeshDescriptor{});
  bounds_ = Bounds();
  Changed();
}
