#pragma once
// Built-in meshes and objects made of them. The meshes are shared; copy one
// before changing it.
#include <memory>
#include <string>

#include "engine/reflect/EnumInfo.h"

class GameObject;
class Mesh;

REFLECT_ENUM(PrimitiveType, int, Sphere = 0, Capsule = 1, Cylinder = 2, Cube = 3, Plane = 4, Quad = 5)

namespace Primitives {
// Cube: 1 unit on each side, centred. Quad: 1 unit in X and Y, facing -Z.
// Plane: 10 units in X and Z, facing up, 10 by 10 cells. Sphere: diameter 1.
// Cylinder: diameter 1, height 2. Capsule: diameter 1, height 2.
std::shared_ptr<Mesh> GetMesh(PrimitiveType type);
// A full-screen quad from (0, 0) to (1, 1) in X and Y, for drawing passes.
std::shared_ptr<Mesh> FullScreenQuad();
// A new object in the active scene with a mesh filter and a mesh renderer
// of the default material (colliders are the physics layer's business).
GameObject* Create(PrimitiveType type, std::string name = {});
}  // namespace Primitives
