#pragma once
// Draws the graphic once more under itself, offset and in one colour.
#include "engine/math/Vector2.h"
#include "engine/ui/Graphic.h"

class Shadow : public BaseMeshEffect {
 public:
  Color effectColor{0.0f, 0.0f, 0.0f, 0.5f};
  Vector2 effectDistance{1.0f, -1.0f};
  bool useGraphicAlpha = true;

  void ModifyMesh(UiMesh& mesh) override;
  static void DescribeType(Reflect::TypeBuilder<Shadow>& t);

 protected:
  // Adds copies of vertices [0, count) of the mesh, offset by `offset`, and
  // puts them under everything already there.
  void AddCopyBelow(UiMesh& mesh, size_t count, Vector2 offset) const;
};

// The same copy at the four diagonal offsets, framing the graphic.
class Outline : public Shadow {
 public:
  void ModifyMesh(UiMesh& mesh) override;
  static void DescribeType(Reflect::TypeBuilder<Outline>& t);
};
