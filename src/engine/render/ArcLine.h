#pragma once
// A jagged electric arc between two anchored points: each end is an object
// and an offset from it (in world axes), read afresh every frame, so the arc
// follows both anchors. It draws through the LineRenderer of its own object
// (added at creation when missing, with `width` and `color`), a straight run of `segments` pieces whose inner points
// jump sideways by up to `jitter` units, redrawn every `refreshInterval` seconds. An arc with an anchor gone keeps its
// last points.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

class LineRenderer;
namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

class ArcLine : public Component {
 public:
  Handle<GameObject> startObject;
  Vector3 startOffset;
  Handle<GameObject> endObject;
  Vector3 endOffset;
  int segments = 8;
  float jitter = 0.6f;            // units, at the middle of the arc
  float refreshInterval = 0.05f;  // seconds of game time
  float width = 0.3f;
  Color color{0.7f, 0.85f, 1.0f, 1.0f};

  void SetAnchors(GameObject* start, const Vector3& startAt, GameObject* end, const Vector3& endAt);
  // The two ends in world space; false when an anchor is gone.
  bool TryGetEnds(Vector3& start, Vector3& end) const;
  // Redraws now.
  void Refresh();

  static void DescribeType(Reflect::TypeBuilder<ArcLine>& t);

 protected:
  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;

 private:
  float nextRefresh_ = 0.0f;
};
