/*
 * Generates the built-in shapes in code and hands out one shared mesh for each. Flat shapes are
 * assembled from quads or a grid, round ones by sweeping rings about the Y axis, and Builder turns
 * the collected arrays into a Mesh. The cylinder takes its side from the ring sweep and then adds
 * caps to the arrays. Because the results are shared, an edit to one shows on every object using
 * it; MeshFilter::mesh() gives a private copy.
 */
#include "engine/render/Primitives.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace {

// Collects one mesh. v, n and uv must stay the same length, since an index in t picks the same
// entry from all three.
struct Builder {
  std::vector<Vector3> v;
  std::vector<Vector3> n;
  std::vector<Vector2> uv;
  std::vector<uint32_t> t;

  // A quad a, b, c, d listed clockwise seen from the front.
  void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 normal) {
    // Taken before the corners are added, so it is the index of a. The second quad has base 4 and
    // yields 4, 5, 6 and 4, 6, 7.
    uint32_t base = static_cast<uint32_t>(v.size());
    v.insert(v.end(), {a, b, c, d});
    n.insert(n.end(), {normal, normal, normal, normal});
    uv.insert(uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    t.insert(t.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }

  std::shared_ptr<Mesh> Make(const char* name) {
    auto m = std::make_shared<Mesh>();
    m->SetName(name);
    // The order matters from here on: the format before the vertices, since SetVertices enforces
    // the 16-bit limit; the vertices before the triangles, since indices are checked against them;
    // normals and coordinates before the tangents computed from them.
    if (v.size() > 65536) m->SetIndexFormat(IndexFormat::UInt32);
    m->SetVertices(v);
    m->SetNormals(n);
    m->SetUVs(0, std::span<const Vector2>(uv));
    m->SetTriangles(std::span<const uint32_t>(t));
    m->RecalculateTangents();
    return m;
  }
};

// Uses 24 vertices instead of 8, because each corner needs a separate normal and texture
// coordinate for each of its three faces.
std::shared_ptr<Mesh> MakeCube() {
  Builder b;
  const float h = 0.5f;
  // Each face seen from outside: bottom-left, top-left, top-right, bottom-right.
  b.Quad({-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});  // front (-Z)
  b.Quad({h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});       // back (+Z)
  b.Quad({-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});  // left
  b.Quad({h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});       // right
  b.Quad({-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});       // top
  b.Quad({-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});  // bottom
  return b.Make("Cube");
}

std::shared_ptr<Mesh> MakeQuad() {
  Builder b;
  b.Quad({-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0, -1});
  return b.Make("Quad");
}

// A 10 by 10 unit grid facing up, with 11 x 11 = 121 vertices and 200 triangles. Texture
// coordinates start at the +X, +Z corner and reach (1, 1) at -X, -Z.
std::shared_ptr<Mesh> MakePlane() {
  Builder b;
  const int cells = 10;
  for (int z = 0; z <= cells; ++z)
    for (int x = 0; x <= cells; ++x) {
      b.v.emplace_back(5.0f - x, 0.0f, 5.0f - z);
      b.n.emplace_back(0.0f, 1.0f, 0.0f);
      b.uv.emplace_back(static_cast<float>(x) / cells, static_cast<float>(z) / cells);
    }
  for (int z = 0; z < cells; ++z)
    for (int x = 0; x < cells; ++x) {
      // Rows hold cells + 1 vertices, so the first cell has i = 0, r = 1, u = 11 and ur = 12.
      uint32_t i = static_cast<uint32_t>(z * (cells + 1) + x);
      uint32_t r = i + 1, u = i + cells + 1, ur = u + 1;
      // Vertices run towards -X and -Z, so these are clockwise from above.
      b.t.insert(b.t.end(), {i, ur, r, i, u, ur});
    }
  return b.Make("Plane");
}

// Rings of latitude from the bottom up; `ring` gives the radius, the height
// and the normal's height of ring i of `rings`.
std::shared_ptr<Mesh> MakeLathe(const char* name, int rings, int segments,
                                const std::function<void(int, float&, float&, float&)>& ring) {
  Builder b;
  for (int i = 0; i <= rings; ++i) {
    float radius, y, ny;
    ring(i, radius, y, ny);
    // The last column repeats the first position with u = 1 instead of 0; sharing the vertices
    // would squeeze the whole texture backwards into the final segment.
    for (int s = 0; s <= segments; ++s) {
      float a = 2.0f * Mathf::PI * s / segments;
      float ca = std::cos(a), sa = std::sin(a);
      b.v.emplace_back(radius * ca, y, radius * sa);
      // The horizontal part of a unit normal of height ny is sqrt(1 - ny * ny). The max guards
      // against rounding that pushes ny slightly past 1, which would give NaN.
      b.n.push_back(
          Vector3(ca * std::sqrt(std::max(0.0f, 1.0f - ny * ny)), ny, sa * std::sqrt(std::max(0.0f, 1.0f - ny * ny)))
              .normalized());
      b.uv.emplace_back(static_cast<float>(s) / segments, static_cast<float>(i) / rings);
    }
  }
  for (int i = 0; i < rings; ++i)
    for (int s = 0; s < segments; ++s) {
      // c is the vertex straight above a, one row of segments + 1 further on. With 24 segments,
      // ring 1 starts at a = 25 and c = 50.
      uint32_t a = static_cast<uint32_t>(i * (segments + 1) + s);
      uint32_t c = a + segments + 1;
      // The angle turns from +X towards +Z, anticlockwise seen from above,
      // so (a, c, c + 1) is clockwise seen from outside.
      b.t.insert(b.t.end(), {a, c, c + 1, a, c + 1, a + 1});
    }
  return b.Make(name);
}

std::shared_ptr<Mesh> MakeSphere() {
  const int rings = 16;
  return MakeLathe("Sphere", rings, 24, [&](int i, float& r, float& y, float& ny) {
    // Latitude runs from -90 degrees at ring 0 to +90 at ring 16; ring 8 is the equator, with
    // radius 0.5 and height 0.
    float phi = Mathf::PI * (static_cast<float>(i) / rings - 0.5f);
    r = 0.5f * std::cos(phi);
    y = 0.5f * std::sin(phi);
    ny = std::sin(phi);
  });
}

// A sphere cut at the equator with its halves moved 0.5 up and down, giving a total height of 2.
std::shared_ptr<Mesh> MakeCapsule() {
  const int capRings = 8;
  return MakeLathe("Capsule", 2 * capRings + 1, 24, [&](int i, float& r, float& y, float& ny) {
    bool top = i > capRings;
    // The equator is used twice: rings 8 and 9 both get k = 8, at heights -0.5 and +0.5, and the
    // strip between them is the straight wall.
    int k = top ? i - 1 : i;
    float phi = Mathf::PI * (static_cast<float>(k) / (2 * capRings) - 0.5f);
    r = 0.5f * std::cos(phi);
    y = 0.5f * std::sin(phi) + (top ? 0.5f : -0.5f);
    ny = std::sin(phi);
  });
}

std::shared_ptr<Mesh> MakeCylinder() {
  std::shared_ptr<Mesh> side = MakeLathe("Cylinder", 1, 24, [](int i, float& r, float& y, float& ny) {
    r = 0.5f;
    y = i == 0 ? -1.0f : 1.0f;
    ny = 0.0f;
  });
  // Caps.
  std::vector<Vector3> v = side->vertices();
  std::vector<Vector3> n = side->normals();
  std::vector<Vector2> uv = side->uv();
  std::vector<uint32_t> t = side->triangles();
  for (int cap = 0; cap < 2; ++cap) {
    float y = cap == 0 ? -1.0f : 1.0f;
    // The side has 2 x 25 = 50 vertices, so the centres land at 50 and 76, each followed by its 25
    // rim vertices.
    uint32_t centre = static_cast<uint32_t>(v.size());
    v.emplace_back(0.0f, y, 0.0f);
    // y is exactly -1 or 1 here, so it also serves as the normal's height.
    n.emplace_back(0.0f, y, 0.0f);
    uv.emplace_back(0.5f, 0.5f);
    for (int s = 0; s <= 24; ++s) {
      float a = 2.0f * Mathf::PI * s / 24;
      v.emplace_back(0.5f * std::cos(a), y, 0.5f * std::sin(a));
      n.emplace_back(0.0f, y, 0.0f);
      // Maps the cap onto the largest circle that fits in the texture.
      uv.emplace_back(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a));
    }
    for (uint32_t s = 0; s < 24; ++s) {
      uint32_t a = centre + 1 + s, b = a + 1;
      // The rim runs anticlockwise seen from above, so the top swaps a and b to be clockwise from
      // its front, while the bottom, seen from below, does not.
      if (cap == 1)
        t.insert(t.end(), {centre, b, a});
      else
        t.insert(t.end(), {centre, a, b});
    }
  }
  auto m = std::make_shared<Mesh>();
  m->SetName("Cylinder");
  m->SetVertices(v);
  m->SetNormals(n);
  m->SetUVs(0, std::span<const Vector2>(uv));
  m->SetTriangles(std::span<const uint32_t>(t));
  return m;
}

}  // namespace

namespace Primitives {

// The first call builds all six shapes, and C++ makes that initialisation happen once even with
// several threads. MeshFilter::primitive() relies on getting the same pointers back each time.
std::shared_ptr<Mesh> GetMesh(PrimitiveType type) {
  static const std::shared_ptr<Mesh> cube = MakeCube(), quad = MakeQuad(), plane = MakePlane(), sphere = MakeSphere(),
                                     capsule = MakeCapsule(), cylinder = MakeCylinder();
  switch (type) {
    case PrimitiveType::Cube: return cube;
    case PrimitiveType::Quad: return quad;
    case PrimitiveType::Plane: return plane;
    case PrimitiveType::Sphere: return sphere;
    case PrimitiveType::Capsule: return capsule;
    case PrimitiveType::Cylinder: return cylinder;
  }
  // Reached only by a value outside the enumerators.
  return cube;
}

// Spans 0 to 1 instead of being centred, so each corner's x and y equal its texture coordinates.
std::shared_ptr<Mesh> FullScreenQuad() {
  static const std::shared_ptr<Mesh> quad = [] {
    Builder b;
    b.Quad({0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, -1});
    return b.Make("FullScreenQuad");
  }();
  return quad;
}

// An empty name is replaced by the name of the type. Both components are needed, since the
// renderer looks up its mesh through the filter on the same object.
GameObject* Create(PrimitiveType type, std::string name) {
  if (name.empty()) name = Reflect::EnumName(type);
  GameObject* g = GameObject::Create(std::move(name));
  g->AddComponent<MeshFilter>()->SetSharedMesh(GetMesh(type));
  g->AddComponent<MeshRenderer>()->SetSharedMaterial(DefaultMaterial());
  return g;
}

}  // namespace Primitives
