/*
 * Draws a jagged line between two anchors by handing freshly randomised points to the LineRenderer
 * on the same object. Awake makes sure that renderer exists, and OnEnable, LateUpdate and
 * SetAnchors all redraw through Refresh. The anchors' positions are read during a redraw, so the
 * line stays put between redraws. When an anchor or the renderer is missing, Refresh returns
 * before touching the line.
 */
#include "engine/render/ArcLine.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/LineRenderer.h"

void ArcLine::SetAnchors(GameObject* start, const Vector3& startAt, GameObject* end, const Vector3& endAt) {
  startObject = start;
  startOffset = startAt;
  endObject = end;
  endOffset = endAt;
  Refresh();
}

bool ArcLine::TryGetEnds(Vector3& start, Vector3& end) const {
  const GameObject* a = startObject.Get();
  const GameObject* b = endObject.Get();
  if (!a || !b) return false;
  start = a->transform().position() + startOffset;
  end = b->transform().position() + endOffset;
  return true;
}

void ArcLine::Refresh() {
  LineRenderer* line = gameObject()->GetComponent<LineRenderer>();
  Vector3 start, end;
  if (!line || !TryGetEnds(start, end)) return;
  // At least one piece, which also keeps the division by `pieces` below from dividing by zero.
  const int pieces = std::max(1, segments);
  const Vector3 along = end - start;
  // Two sideways axes across the arc; any pair works for a straight up arc.
  Vector3 side = Vector3::Cross(along, Vector3::up());
  // The cross product vanishes when the arc runs along the up axis and could not be normalised.
  if (side.sqrMagnitude() < 1e-6f) side = Vector3::right();
  side = side.normalized();
  const Vector3 lift = Vector3::Cross(side, along).normalized();
  std::vector<Vector3> points;
  points.reserve(static_cast<size_t>(pieces) + 1);
  for (int i = 0; i <= pieces; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(pieces);
    Vector3 p = start + along * t;
    // The offset limit is a parabola, 0 at the ends and `jitter` at t = 0.5. With 8 segments and
    // jitter 0.6, point 1 has t = 0.125 and moves at most 0.2625 along each axis.
    if (i > 0 && i < pieces) {
      // Widest in the middle, pinned at both anchors.
      const float reach = jitter * 4.0f * t * (1.0f - t);
      p = p + side * Random::Range(-reach, reach) + lift * Random::Range(-reach, reach);
    }
    points.push_back(p);
  }
  line->useWorldSpace = true;
  line->SetPositions(std::move(points));
}

void ArcLine::Awake() {
  // An existing renderer keeps its own width and colours.
  if (gameObject()->GetComponent<LineRenderer>()) return;
  LineRenderer* line = gameObject()->AddComponent<LineRenderer>();
  line->startWidth = line->endWidth = width;
  line->startColor = line->endColor = color;
}

void ArcLine::OnEnable() {
  nextRefresh_ = 0.0f;
  Refresh();
}

void ArcLine::LateUpdate() {
  if (Time::time() < nextRefresh_) return;
  // Counted from now, so intervals missed in a slow frame are not made up. A zero or negative
  // interval redraws on every LateUpdate.
  nextRefresh_ = Time::time() + std::max(0.0f, refreshInterval);
  Refresh();
}

void ArcLine::DescribeType(Reflect::TypeBuilder<ArcLine>& t) {
  t.Base<Component>();
  t.Field("startObject", &ArcLine::startObject);
  t.Field("startOffset", &ArcLine::startOffset);
  t.Field("endObject", &ArcLine::endObject);
  t.Field("endOffset", &ArcLine::endOffset);
  t.Field("segments", &ArcLine::segments);
  t.Field("jitter", &ArcLine::jitter);
  t.Field("refreshInterval", &ArcLine::refreshInterval);
  t.Field("width", &ArcLine::width);
  t.Field("color", &ArcLine::color);
}

REGISTER_TYPE(ArcLine)
