/*
 * Declares two renderers that draw strips through the same bounds and submission code but differ
 * in who owns the points. A line keeps the positions it is given until they are replaced; a trail
 * fills its list from its object's movement and empties it by age.
 */
#pragma once
// Camera-facing lines through points, and trails that follow their object.
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Renderer.h"

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

class LineRenderer : public Renderer {
 public:
  // When false, positions are in the object's space and go through its transform each time bounds
  // or geometry are needed.
  bool useWorldSpace = true;
  bool loop = false;
  float startWidth = 1.0f;
  float endWidth = 1.0f;
  float widthMultiplier = 1.0f;
  Color startColor = Color::white();
  Color endColor = Color::white();

  int positionCount() const { return static_cast<int>(positions_.size()); }
  // A negative count empties the line; shrinking drops positions from the end.
  void SetPositionCount(int count) { positions_.resize(static_cast<size_t>(count < 0 ? 0 : count)); }
  Vector3 GetPosition(int index) const;
  void SetPosition(int index, const Vector3& position);
  void SetPositions(std::vector<Vector3> positions) { positions_ = std::move(positions); }
  const std::vector<Vector3>& positions() const { return positions_; }

  Bounds bounds() const override;
  void Collect(RenderCollector& collector) override;

 private:
  std::vector<Vector3> WorldPoints() const;
  std::vector<Vector3> positions_;
};

// Leaves a strip behind its moving object; points live `time` seconds.
class TrailRenderer : public Renderer {
 public:
  float time = 5.0f;
  float startWidth = 1.0f;
  float endWidth = 0.0f;
  Color startColor = Color::white();
  Color endColor{1, 1, 1, 0};
  // Distance from the last dropped point, not from the last frame, so slow movement still adds up
  // to a new one.
  float minVertexDistance = 0.1f;
  bool emitting = true;
  bool autodestruct = false;

  void Clear() { points_.clear(); }
  // Authored like the other renderers (wind streaks carry one).
  static void DescribeType(Reflect::TypeBuilder<TrailRenderer>& t);
  int positionCount() const { return static_cast<int>(points_.size()); }

  Bounds bounds() const override;
  void Collect(RenderCollector& collector) override;

 protected:
  void LateUpdate() override;

 private:
  struct Point {
    Vector3 position;
    float born;
  };
  // Oldest first: LateUpdate appends, and its erase keeps the order.
  std::vector<Point> points_;
};
