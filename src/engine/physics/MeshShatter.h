#pragma once
// Breaks the mesh of its object into pieces at a point. Each of `cuts`
// planes through the point (in random directions drawn from the game's
// generator, so a seeded run breaks alike) splits every piece so far in
// two, and the cut faces are closed. Every piece becomes a copy of the
// object (its components included) showing its part of the mesh, with a
// convex mesh collider of that part in place of the object's other colliders
// and, with a rigid body, its share of the mass by its volume;
// the object itself is destroyed. Pieces are one generation older and stop
// shattering once they reach `generationLimit`.
//
// After a split `OnPostSplit` is raised with the pieces, and when
// `sendPostSplitMessage` is set every component of the object that is an
// IPostSplitListener hears of them too.
//
// A plane through a corner can leave that corner alone on its side, and
// two planes at a small angle a flake between them; such a bare point or
// flake (thinner than a two-hundredth of the object), and a sliver of less
// than a hundredth of its volume, is no piece and is dropped, its mass
// going to the others.
//
// The split is exact for convex meshes; the cut face of a concave one is
// closed as if its cut were convex.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

class Mesh;
namespace Reflect {
template <class T>
class TypeBuilder;
}

// Told of the pieces its object broke into.
class IPostSplitListener {
 public:
  virtual ~IPostSplitListener() = default;
  virtual void PostSplit(const std::vector<GameObject*>& pieces) = 0;
};

// A mesh as plain arrays, for splitting.
struct MeshPiece {
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;  // empty or one per position
  std::vector<Vector2> uvs;      // empty or one per position
  std::vector<std::vector<uint32_t>> subMeshes;

  static MeshPiece FromMesh(const Mesh& mesh);
  std::shared_ptr<Mesh> ToMesh(const std::string& name) const;
  bool empty() const;
  // Signed volume by the divergence theorem: positive for a closed mesh
  // whose faces point out.
  float Volume() const;
};

namespace MeshSplitting {
// The parts of `piece` on the side the normal points to (front) and on the
// other; each closed where the plane cut it.
void Split(const MeshPiece& piece, const Vector3& planePoint, const Vector3& planeNormal, MeshPiece& front,
           MeshPiece& back);
}  // namespace MeshSplitting

class MeshShatter : public Component {
 public:
  int cuts = 3;
  int generationLimit = 2;
  int generation = 1;
  bool sendPostSplitMessage = false;
  Event<const std::vector<GameObject*>&> OnPostSplit;

  // False, with nothing changed, when the object has reached the generation
  // limit or has no mesh to break.
  bool Shatter(const Vector3& point);
  bool IsLastGeneration() const { return generation >= generationLimit; }

  static void DescribeType(Reflect::TypeBuilder<MeshShatter>& t);
};
