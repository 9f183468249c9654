/*
 * Adjusts vectors, cameras, colours and transforms in place and answers questions about the
 * transform hierarchy. Many vector operations come in pairs: one changes its argument, and its
 * past-tense partner applies it to a copy taken by value and returns that. The per-axis transform
 * setters all end in three templates that read a local triple, replace one component and write the
 * whole triple back. The functions share no state of their own.
 */
#include "foundation/util/Extensions.h"

#include <cmath>
#include <deque>

#include "engine/math/Quaternion.h"
#include "foundation/util/Helpers.h"
#include "foundation/util/StringExtensions.h"

namespace Extensions {

void Clamp(Vector2& v, Vector2 min, Vector2 max) { v = Helpers::Clamp(v, min, max); }
void Clamp(Vector3& v, const Vector3& min, const Vector3& max) { v = Helpers::Clamp(v, min, max); }
void Clamp(Vector2& v, const Rect& rect) { Clamp(v, rect.min(), rect.max()); }
void Clamp(Vector3& v, const Bounds& box) { Clamp(v, box.min(), box.max()); }
Vector2 Clamped(Vector2 v, Vector2 min, Vector2 max) {
  Clamp(v, min, max);
  return v;
}
Vector3 Clamped(Vector3 v, const Vector3& min, const Vector3& max) {
  Clamp(v, min, max);
  return v;
}
Vector2 Clamped(Vector2 v, const Rect& rect) {
  Clamp(v, rect);
  return v;
}
Vector3 Clamped(Vector3 v, const Bounds& box) {
  Clamp(v, box);
  return v;
}

// Adds to the present length and keeps the direction: (3, 4) extended by 2 becomes (4.2, 5.6),
// whose length is 7. A negative length shortens the vector.
void Extend(Vector2& v, float length) { v = v + v.normalized() * length; }
void Extend(Vector3& v, float length) { v = v + v.normalized() * length; }
Vector2 Extended(Vector2 v, float length) {
  Extend(v, length);
  return v;
}
Vector3 Extended(Vector3 v, float length) {
  Extend(v, length);
  return v;
}
// Replaces the length instead of adding to it: (3, 4) resized to 10 becomes (6, 8). A negative
// length reverses the direction.
void Resize(Vector2& v, float length) { v = v.normalized() * length; }
void Resize(Vector3& v, float length) { v = v.normalized() * length; }
Vector2 Resized(Vector2 v, float length) {
  Resize(v, length);
  return v;
}
Vector3 Resized(Vector3 v, float length) {
  Resize(v, length);
  return v;
}

// The angle is in degrees, and a positive one turns x towards y: (1, 0) by 90 gives (0, 1). Both
// new components are computed before v is overwritten, so the second still uses the old x.
void Rotate(Vector2& v, float angle) {
  float r = angle * Mathf::Deg2Rad, c = std::cos(r), s = std::sin(r);
  v = {v.x * c - v.y * s, v.x * s + v.y * c};
}
Vector2 Rotated(Vector2 v, float angle) {
  Rotate(v, angle);
  return v;
}
// The axis is normalized here, so callers may pass one of another length.
void Rotate(Vector3& v, float angle, const Vector3& axis) { v = Quaternion::AngleAxis(angle, axis.normalized()) * v; }
Vector3 Rotated(Vector3 v, float angle, const Vector3& axis) {
  Rotate(v, angle, axis);
  return v;
}

// Scales each component by 1 minus the size of the matching axis component, so the sign of the
// axis does not matter. With axis (0, 1, 0), (3, 4, 5) becomes (3, 0, 5).
void Flatten(Vector3& v, const Vector3& axis, bool normalize) {
  v = {v.x * (1.0f - std::fabs(axis.x)), v.y * (1.0f - std::fabs(axis.y)), v.z * (1.0f - std::fabs(axis.z))};
  if (normalize) v = v.normalized();
}
Vector3 Flattened(Vector3 v, const Vector3& axis, bool normalize) {
  Flatten(v, axis, normalize);
  return v;
}

Vector2 Scale(const Transform& transform, Vector2 v) {
  Vector3 s = transform.lossyScale();
  return {v.x * s.x, v.y * s.y};
}
Vector3 Scale(const Transform& transform, const Vector3& v) { return Vector3::Scale(v, transform.lossyScale()); }

float Component(const Vector3& v, const Vector3& axis, bool isSigned) {
  // Weighting by the absolute axis leaves the signs of v in w, so the dot product with the
  // original axis can tell the direction. For v = (3, -4, 0) and axis (0, 1, 0), w is (0, -4, 0):
  // the result is -4 when signed and 4 otherwise.
  Vector3 w = Vector3::Scale(v, Abs(axis));
  float length = w.magnitude();
  return isSigned && Vector3::Dot(axis, w) < 0.0f ? -length : length;
}

// Compares signed values, not sizes: (-9, 2, 1) gives 2.
float LargestComponent(const Vector3& v) {
  float best = v.x;
  if (v.y > best) best = v.y;
  if (v.z > best) best = v.z;
  return best;
}

Vector3 TransformDirection(const Vector3& localVector, const Vector3& forward, const Vector3& up) {
  Vector3 f = forward.normalized();
  // An up vector shorter than about 1e-5 has no usable direction, so the world's up stands in. The
  // limit is compared with the squared length.
  Vector3 u = up.sqrMagnitude() < 9.9999994e-11f ? Vector3::up() : up.normalized();
  Vector3 right = Vector3::Cross(u, f).normalized();
  // Up is rebuilt from forward and right, because the given one need not be at right angles to
  // forward. The order of both cross products fixes the handedness: up y and forward z give right
  // x.
  Vector3 upPrime = Vector3::Cross(f, right).normalized();
  return right * localVector.x + upPrime * localVector.y + f * localVector.z;
}

void ShowLayer(Camera& camera, int layer) {
  // The mask has 32 bits, and a shift by a negative count or by 32 and more is undefined, so such
  // layers are ignored.
  if (layer < 0 || layer > 31) return;
  camera.cullingMask = LayerMask(static_cast<int32_t>(static_cast<uint32_t>(camera.cullingMask.value) | (1u << layer)));
}

void HideLayer(Camera& camera, int layer) {
  // Same range rule as in ShowLayer; here the layer's bit is cleared and the others stay.
  if (layer < 0 || layer > 31) return;
  camera.cullingMask =
      LayerMask(static_cast<int32_t>(static_cast<uint32_t>(camera.cullingMask.value) & ~(1u << layer)));
}

// A grey shade pulls the colour towards black or white, the harder the further it lies from middle
// grey: 0.25 goes halfway to black, 0.75 halfway to white, and 0.5 changes nothing. Another shade
// pulls towards itself by its own luminance.
void Tone(Color& color, const Color& shade) {
  const float l = 0.299f * shade.r + 0.587f * shade.g + 0.114f * shade.b;
  const bool grey = Mathf::Approximately(shade.r, shade.g) && Mathf::Approximately(shade.g, shade.b);
  Color target;
  float factor;
  if (grey) {
    float t = l < 0.5f ? 0.0f : 1.0f;
    target = {t, t, t};
    factor = l < 0.5f ? Mathf::Clamp01(1.0f - 2.0f * l) : Mathf::Clamp01(2.0f * (l - 0.5f));
  } else {
    target = shade;
    factor = Mathf::Clamp01(l);
  }
  color.r += (target.r - color.r) * factor;
  color.g += (target.g - color.g) * factor;
  color.b += (target.b - color.b) * factor;
  // Alpha pivots on 0.5 too: a shade alpha of 0.25 halves the colour's alpha, 0.5 keeps it, and
  // 0.75 moves it halfway to 1.
  if (shade.a < 0.5f)
    color.a = Mathf::Clamp01(2.0f * shade.a) * color.a;
  else
    color.a = color.a + Mathf::Clamp01(2.0f * (shade.a - 0.5f)) * (1.0f - color.a);
}

// Multiplies channel by channel, so a white shade changes nothing and a black one gives black.
void Shade(Color& color, const Color& shade, bool keepAlpha) {
  color.r *= shade.r;
  color.g *= shade.g;
  color.b *= shade.b;
  if (!keepAlpha) color.a *= shade.a;
}

namespace {
template <int I>
void SetLocalPositionComponent(Transform& t, float value) {
  Vector3 p = t.localPosition();
  p[I] = value;
  t.SetLocalPosition(p);
}
template <int I>
void SetLocalEulerComponent(Transform& t, float value) {
  Vector3 e = t.localEulerAngles();
  e[I] = value;
  t.SetLocalEulerAngles(e);
}
template <int I>
void SetLocalScaleComponent(Transform& t, float value) {
  Vector3 s = t.localScale();
  s[I] = value;
  t.SetLocalScale(s);
}
}  // namespace

// These setters work on local values, relative to the parent, though their names do not say so.
void SetPositionX(Transform& t, float value) { SetLocalPositionComponent<0>(t, value); }
void SetPositionY(Transform& t, float value) { SetLocalPositionComponent<1>(t, value); }
void SetPositionZ(Transform& t, float value) { SetLocalPositionComponent<2>(t, value); }
void SetRotationX(Transform& t, float value) { SetLocalEulerComponent<0>(t, value); }
void SetRotationY(Transform& t, float value) { SetLocalEulerComponent<1>(t, value); }
void SetRotationZ(Transform& t, float value) { SetLocalEulerComponent<2>(t, value); }
void SetScaleX(Transform& t, float value) { SetLocalScaleComponent<0>(t, value); }
void SetScaleY(Transform& t, float value) { SetLocalScaleComponent<1>(t, value); }
void SetScaleZ(Transform& t, float value) { SetLocalScaleComponent<2>(t, value); }

void SetPosition(Transform& t, Axis axis, float value) {
  switch (axis) {
    case Axis::X: SetPositionX(t, value); break;
    case Axis::Y: SetPositionY(t, value); break;
    case Axis::Z: SetPositionZ(t, value); break;
  }
}
void SetRotation(Transform& t, Axis axis, float value) {
  switch (axis) {
    case Axis::X: SetRotationX(t, value); break;
    case Axis::Y: SetRotationY(t, value); break;
    case Axis::Z: SetRotationZ(t, value); break;
  }
}
void SetScale(Transform& t, Axis axis, float value) {
  switch (axis) {
    case Axis::X: SetScaleX(t, value); break;
    case Axis::Y: SetScaleY(t, value); break;
    case Axis::Z: SetScaleZ(t, value); break;
  }
}

bool HasParent(const Transform& transform, const Transform& other) {
  // Starts at the parent, so a transform does not count as its own parent, while an ancestor at
  // whatever height does. Identity is compared by address, not by name.
  for (const Transform* p = transform.parent(); p; p = p->parent())
    if (p == &other) return true;
  return false;
}

bool HasChild(const Transform& transform, const Transform& other, bool recursive) {
  for (int i = 0; i < transform.childCount(); ++i) {
    const Transform& child = transform.GetChild(i);
    if (&child == &other) return true;
    // Searches one child's whole branch before moving to the next child.
    if (recursive && HasChild(child, other, true)) return true;
  }
  return false;
}

// Looks at direct children only and keeps their order.
std::vector<Transform*> GetActiveChildren(const Transform& transform) {
  std::vector<Transform*> out;
  for (int i = 0; i < transform.childCount(); ++i) {
    Transform& child = transform.GetChild(i);
    if (child.gameObject()->activeSelf()) out.push_back(&child);
  }
  return out;
}

int GetActiveChildCount(const Transform& parent) {
  int n = 0;
  for (int i = 0; i < parent.childCount(); ++i)
    if (parent.GetChild(i).gameObject()->activeSelf()) ++n;
  return n;
}

bool TryGetChild(const Transform& parent, int i, Transform*& child) {
  // The output is written in both cases, so a failed call leaves null and not an old pointer.
  child = i >= 0 && i < parent.childCount() ? &parent.GetChild(i) : nullptr;
  return child != nullptr;
}

// Searches level by level, so a match nearer to the parent wins over a deeper one. The parent
// itself is tested first and can be the result. Part of a name is enough: "arm" also finds
// "Forearm".
Transform* FindChildByName(Transform& parent, std::string_view name) {
  std::deque<Transform*> open{&parent};
  while (!open.empty()) {
    Transform* t = open.front();
    open.pop_front();
    if (StringExtensions::ContainsIgnoreCase(t->gameObject()->name(), name)) return t;
    for (int i = 0; i < t->childCount(); ++i) open.push_back(&t->GetChild(i));
  }
  return nullptr;
}

void DestroyChildren(Transform& parent) {
  // Counting up relies on Destroy leaving the child list as it is during the loop; if children
  // left at once, every second one would be skipped.
  for (int i = 0; i < parent.childCount(); ++i) Object::Destroy(parent.GetChild(i).gameObject());
}

void DestroyChildrenImmediate(Transform& parent) {
  // Goes from last to first, so that removing a child at once does not shift the ones still to be
  // visited.
  for (int i = parent.childCount() - 1; i >= 0; --i) Object::DestroyImmediate(parent.GetChild(i).gameObject());
}

}  // namespace Extensions
