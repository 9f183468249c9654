#pragma once
// The root of a tree of interface elements, drawn as one. A screen canvas
// covers the screen: its rectangle is the screen divided by its scale factor
// and one of its units is scaleFactor pixels. A world canvas is an element
// placed in the scene. A canvas inside another draws with its parent unless
// it overrides the sorting, when it draws by its own order.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector2.h"
#include "engine/reflect/EnumInfo.h"

namespace Reflect {
template <class T>
class TypeBuilder;
}

// Screen-space camera canvases are drawn like overlays, over the scene.
REFLECT_ENUM(RenderMode, int, ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2)

class Camera;

class Canvas final : public Component {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;
  bool overrideSorting = false;
  float referencePixelsPerUnit = 100.0f;
  float planeDistance = 100.0f;
  // Sees a world canvas for pointer rays (none: the main camera).
  Handle<Camera> worldCamera;

  float scaleFactor() const { return scaleFactor_; }
  // Screen canvases only; a canvas scaler sets it every frame.
  void SetScaleFactor(float value);

  // No enabled canvas above it.
  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  // The mode it draws in (a nested canvas takes its root's).
  RenderMode effectiveRenderMode() const;
  // Draws by its own sorting order (a root, or a nested canvas overriding it).
  bool drawsSeparately() const { return isRootCanvas() || overrideSorting; }
  int effectiveSortingOrder() const;
  // The camera pointer rays of a world canvas come from (its root's), or null.
  Camera* eventCamera() const;

  // The nearest enabled canvas at or above the object.
  static Canvas* Of(const GameObject* g);
  // Every enabled canvas of the current engine, in the order they were enabled.
  static std::vector<Canvas*> ActiveCanvases();

  // Sizes and places a root screen canvas over a screen of that many pixels.
  void PlaceOnScreen(Vector2 screenSize);

  static void DescribeType(Reflect::TypeBuilder<Canvas>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  float scaleFactor_ = 1.0f;
};
