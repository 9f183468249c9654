#pragma once
// Draws a block of tiles over the terrain after its camera has rendered,
// coloured by a yes/no grid (whether a footprint may stand there, say), as a
// square or a disc. A diagnostic: only what is authored on it is shown.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/math/VectorInt.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Camera.h"
#include "engine/ui/AssetRef.h"

namespace City {

class WorldBehaviour;

class TileOverlay : public Component, public CameraRenderCallbacks {
 public:
  REFLECT_NESTED_ENUM(OverlayType, int, Square = 0, Circle = 1)

  bool isVisible = false;
  float offsetY = 0.2f;  // not read by the drawing
  Handle<WorldBehaviour> world;
  Vector3 start;   // not read
  Vector3 stop;    // not read
  int xCoord = 0;  // the tile of cell [0, 0]
  int yCoord = 0;
  OverlayType overlayType = OverlayType::Square;
  AssetRef<Material> lineMaterial;
  Color okColor{0.0f, 1.0f, 0.0f, 0.5f};
  Color notOkColor{1.0f, 0.0f, 0.0f, 0.5f};
  Color highlightColor{1.0f, 0.0f, 1.0f, 0.5f};
  Color currentColor;
  std::vector<std::vector<int>> tiles;  // [i][j] over width i and height j; nonzero is ok
  Vector2Int highlightTile{-1, -1};

  static float Distance(int aX, int aY, int bX, int bY);

  void OnPostRender(Camera& camera) override;

  static void DescribeType(Reflect::TypeBuilder<TileOverlay>& t);

 protected:
  void Start() override { currentColor = okColor; }
};

}  // namespace City
