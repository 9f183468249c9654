/*
 * Turns point lists into camera-facing strips. LineRenderer takes its points from its user, while
 * TrailRenderer records and expires its own in LateUpdate. In Collect both give every point a
 * width, a colour and a 0 to 1 position along the strip, then share AddStrip to submit the draw
 * item. Both take their bounds from PointBounds.
 */
#include "engine/render/LineRenderer.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Ribbon.h"

namespace {
Bounds PointBounds(const std::vector<Vector3>& points, float pad) {
  Bounds b;
  if (points.empty()) return b;
  // Starts the box at the first point; growing the default box instead could take in a place no
  // point is at.
  b = Bounds(points[0], Vector3::zero());
  for (const Vector3& p : points) b.Encapsulate(p);
  b.Expand(pad);
  return b;
}

void AddStrip(Renderer& r, RenderCollector& c, std::vector<RibbonPoint>& points, bool loop) {
  auto material = r.sharedMaterial();
  // One point has no direction to build a strip along, and without a material there is nothing to
  // draw with.
  if (!material || points.size() < 2) return;
  DrawItem item;
  if (c.needsGeometry()) {
    auto mesh = c.NewMesh();
    Ribbon::Build(*mesh, points, c.view().position, loop);
    item.mesh = mesh;
  }
  item.material = material;
  item.layer = r.gameObject()->layer();
  item.queue = material->renderQueue();
  // The middle point stands for the whole strip's distance: index 2 of 5 points, index 1 of 2.
  item.distance = (points[points.size() / 2].position - c.view().position).magnitude();
  item.bounds = r.bounds();
  item.label = r.gameObject()->name();
  item.object = r.gameObject();
  c.Add(std::move(item));
}
}  // namespace

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) throw std::out_of_range("No line position with that index.");
  return positions_[static_cast<size_t>(index)];
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
  if (index < 0 || index >= positionCount()) throw std::out_of_range("No line position with that index.");
  positions_[static_cast<size_t>(index)] = position;
}

std::vector<Vector3> LineRenderer::WorldPoints() const {
  if (useWorldSpace) return positions_;
  std::vector<Vector3> out;
  for (const Vector3& p : positions_) out.push_back(transform().TransformPoint(p));
  return out;
}

Bounds LineRenderer::bounds() const {
  // Pads by the wider end, so the thickest part of the line sets the margin.
  return PointBounds(WorldPoints(), std::max(startWidth, endWidth) * widthMultiplier);
}

void LineRenderer::Collect(RenderCollector& collector) {
  std::vector<Vector3> world = WorldPoints();
  std::vector<RibbonPoint> points;
  const size_t n = world.size();
  for (size_t i = 0; i < n; ++i) {
    // Spreads by index, not by length: 5 points get 0, 0.25, 0.5, 0.75 and 1 however far apart
    // they are. A single point takes 0 instead of dividing by zero.
    float t = n > 1 ? static_cast<float>(i) / (n - 1) : 0.0f;
    points.push_back(
        {world[i], Mathf::Lerp(startWidth, endWidth, t) * widthMultiplier, Color::Lerp(startColor, endColor, t), t});
  }
  AddStrip(*this, collector, points, loop);
}

void TrailRenderer::LateUpdate() {
  const float now = Time::time();
  // Expiry comes before dropping a new point, so a resting object whose last point has just aged
  // out gets a fresh one in the same frame.
  std::erase_if(points_, [&](const Point& p) { return now - p.born > time; });
  if (emitting) {
    Vector3 here = transform().position();
    // The empty test must stay first, because back() on an empty vector is undefined.
    if (points_.empty() || (points_.back().position - here).magnitude() >= minVertexDistance)
      points_.push_back({here, now});
  }
  // Waits until emitting is off and the last point has expired, so the tail fades out before the
  // object goes.
  if (autodestruct && points_.empty() && !emitting) Object::Destroy(gameObject());
}

Bounds TrailRenderer::bounds() const {
  std::vector<Vector3> p;
  for (const Point& q : points_) p.push_back(q.position);
  return PointBounds(p, std::max(startWidth, endWidth));
}

void TrailRenderer::Collect(RenderCollector& collector) {
  const float now = Time::time();
  std::vector<RibbonPoint> points;
  for (const Point& p : points_) {
    // With time 5, a point 1 s old gets 0.2, and the default widths 1 and 0 make it 0.8 wide. A
    // lifetime of zero or less counts as fully aged and avoids the division.
    float age = time > 0.0f ? Mathf::Clamp01((now - p.born) / time) : 1.0f;
    // The newest point is the start of the trail.
    points.push_back({p.position, Mathf::Lerp(startWidth, endWidth, age), Color::Lerp(startColor, endColor, age), age});
  }
  AddStrip(*this, collector, points, false);
}

void TrailRenderer::DescribeType(Reflect::TypeBuilder<TrailRenderer>& t) {
  t.Base<Component>();
  t.Field("time", &TrailRenderer::time);
  t.Field("startWidth", &TrailRenderer::startWidth);
  t.Field("endWidth", &TrailRenderer::endWidth);
  t.Field("startColor", &TrailRenderer::startColor);
  t.Field("endColor", &TrailRenderer::endColor);
  t.Field("minVertexDistance", &TrailRenderer::minVertexDistance);
  t.Field("emitting", &TrailRenderer::emitting);
  t.Field("autodestruct", &TrailRenderer::autodestruct);
}

REGISTER_TYPE(TrailRenderer)
