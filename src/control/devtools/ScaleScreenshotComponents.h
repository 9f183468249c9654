#pragma once
// Resizes chosen interface widgets by one factor for screenshots at another
// size: the first check stores each widget's unscaled placement, size, font
// size and outline distances; every later check sets them to the stored
// values times `scale`. `Clear` makes the widgets' current state the new
// unscaled base. Authoring only: nothing happens in play.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"

class RectTransform;
class Shadow;
class Text;

class ScaleScreenshotComponents : public ::Component {
 public:
  struct Component {
    Handle<RectTransform> transform;
    Handle<Text> label;
    std::vector<Handle<Shadow>> outlines;
    static void DescribeType(Reflect::TypeBuilder<Component>& t);
  };
  struct StoredValue {
    Vector2 position;
    Vector2 size;
    int fontSize = 0;
    std::vector<Vector2> effectDistance;
    static void DescribeType(Reflect::TypeBuilder<StoredValue>& t);
  };

  std::vector<Component> components;
  std::vector<StoredValue> storedValues;
  float scale = 1.0f;

  void Clear();

  static void DescribeType(Reflect::TypeBuilder<ScaleScreenshotComponents>& t);

 protected:
  void OnValidate() override;
};
