#pragma once
// Operations on vectors, rectangles, boxes, colours, flag enumerations and
// the engine's scene objects, transforms and components. Each in-place
// vector operation has a copying twin (Clamp / Clamped, ...).
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/math/Color.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/EnumInfo.h"
#include "engine/reflect/TypeName.h"
#include "engine/render/Camera.h"
#include "engine/scene/Templates.h"
#include "engine/ui/RectTransform.h"
#include "foundation/rules/Enumerations.h"
#include "foundation/util/Margin.h"
#include "foundation/util/OperationErrors.h"

REFLECT_ENUM(Axis, int, X = 0, Y = 1, Z = 2)

namespace Extensions {

// ---- Vectors -------------------------------------------------------------

void Clamp(Vector2& v, Vector2 min, Vector2 max);
void Clamp(Vector3& v, const Vector3& min, const Vector3& max);
void Clamp(Vector2& v, const Rect& rect);
void Clamp(Vector3& v, const Bounds& box);
Vector2 Clamped(Vector2 v, Vector2 min, Vector2 max);
Vector3 Clamped(Vector3 v, const Vector3& min, const Vector3& max);
Vector2 Clamped(Vector2 v, const Rect& rect);
Vector3 Clamped(Vector3 v, const Bounds& box);

// v + normalized(v) * length (the zero vector stays zero).
void Extend(Vector2& v, float length);
void Extend(Vector3& v, float length);
Vector2 Extended(Vector2 v, float length);
Vector3 Extended(Vector3 v, float length);
// normalized(v) * length (zero for a vector not longer than 1e-5).
void Resize(Vector2& v, float length);
void Resize(Vector3& v, float length);
Vector2 Resized(Vector2 v, float length);
Vector3 Resized(Vector3 v, float length);
// Counter-clockwise by angle degrees about z.
void Rotate(Vector2& v, float angle);
Vector2 Rotated(Vector2 v, float angle);
// About the axis, in the 2D sense: (1, 0, 0) by 90 about (0, 0, 1) is (0, 1, 0).
void Rotate(Vector3& v, float angle, const Vector3& axis);
Vector3 Rotated(Vector3 v, float angle, const Vector3& axis);
// Each component times (1 - |axis component|), then normalized if asked.
void Flatten(Vector3& v, const Vector3& axis, bool normalize);
Vector3 Flattened(Vector3 v, const Vector3& axis, bool normalize);

inline Vector3 ToVector3(Vector2 v) { return {v.x, 0.0f, v.y}; }
inline Vector2 Abs(Vector2 v) { return {std::fabs(v.x), std::fabs(v.y)}; }
inline Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
Vector2 Scale(const Transform& transform, Vector2 v);
Vector3 Scale(const Transform& transform, const Vector3& v);
// Length of v along the axis, negated when signed and pointing against it.
float Component(const Vector3& v, const Vector3& axis, bool isSigned);
inline float Volume(const Vector3& v) { return v.x * v.y * v.z; }
inline float Sum(const Vector3& v) { return v.x + v.y + v.z; }
inline float Average(const Vector3& v) { return (v.x + v.y + v.z) * 0.33333334f; }
float LargestComponent(const Vector3& v);
// A local vector expressed in the frame of forward and up (world up when up
// is zero).
Vector3 TransformDirection(const Vector3& localVector, const Vector3& forward, const Vector3& up);
// The comparison of value with reference; none for a comparison number that
// is not declared.
template <class N>
std::optional<bool> TryCompare(N value, Comparison comparison, N reference) {
  switch (comparison) {
    case Comparison::NotEquals: return value != reference;
    case Comparison::Equals: return value == reference;
    case Comparison::LessThan: return value < reference;
    case Comparison::LessThanOrEqualTo: return value <= reference;
    case Comparison::GreaterThan: return value > reference;
    case Comparison::GreaterThanOrEqualTo: return value >= reference;
  }
  return std::nullopt;
}
// false for a comparison number that is not declared.
inline bool CompareTo(float value, Comparison comparison, float reference) {
  return TryCompare(value, comparison, reference).value_or(false);
}

inline Rect WithMargin(const Rect& rect, const Margin& margin) { return margin.ApplyTo(rect); }

// A camera's screen or viewport point as a 2D point: negated when the
// point lies behind the camera (negative depth), so off-screen markers
// point the right way.
inline Vector2 FitProjectedPoint(const Vector3& p) { return p.z >= 0.0f ? Vector2(p.x, p.y) : Vector2(-p.x, -p.y); }
inline Vector2 FitWorldToScreenPoint(const Camera& camera, const Vector3& world) {
  return FitProjectedPoint(camera.WorldToScreenPoint(world));
}
inline Vector2 FitWorldToViewportPoint(const Camera& camera, const Vector3& world) {
  return FitProjectedPoint(camera.WorldToViewportPoint(world));
}
// Adds or removes a layer (0..31) in the camera's culling mask.
void ShowLayer(Camera& camera, int layer);
void HideLayer(Camera& camera, int layer);
// Edges and sizes of an interface rectangle: left and bottom are the lower
// corner's offsets, right and top the upper corner's, negated.
inline void SetLeft(RectTransform& r, float value) { r.SetOffsetMin({value, r.offsetMin().y}); }
inline void SetBottom(RectTransform& r, float value) { r.SetOffsetMin({r.offsetMin().x, value}); }
inline void SetRight(RectTransform& r, float value) { r.SetOffsetMax({-value, r.offsetMax().y}); }
inline void SetTop(RectTransform& r, float value) { r.SetOffsetMax({r.offsetMax().x, -value}); }
inline void SetWidth(RectTransform& r, float value) { r.SetSizeDelta({value, r.sizeDelta().y}); }
inline void SetHeight(RectTransform& r, float value) { r.SetSizeDelta({r.sizeDelta().x, value}); }
inline void SetAnchors(RectTransform& r, Vector2 value) {
  r.SetAnchorMin(value);
  r.SetAnchorMax(value);
}
// The body's physics move to the position, then its physics rotation.
inline void MovePositionAndRotation(Rigidbody& body, const Vector3& position, const Quaternion& rotation) {
  body.MovePosition(position);
  body.MoveRotation(rotation);
}

// ---- Colours -------------------------------------------------------------

// Moves the colour toward a grey shade's black or white, or toward a
// coloured shade's hue, by the shade's luminance; shade alpha 0.5 keeps the
// alpha, below fades it and above makes it opaque.
void Tone(Color& color, const Color& shade);
void Shade(Color& color, const Color& shade, bool keepAlpha);

// ---- Flag enumerations ---------------------------------------------------

template <class E>
requires std::is_enum_v<E> E GetHighestFlag(E flags) {
  using U = std::make_unsigned_t<std::underlying_type_t<E>>;
  U bits = static_cast<U>(flags);
  if (bits == 0) return E{};
  return static_cast<E>(static_cast<U>(U{1} << (std::bit_width(bits) - 1)));
}

template <class E>
requires std::is_enum_v<E>
void SetFlag(E& flags, E flag, bool value) {
  using U = std::underlying_type_t<E>;
  flags = static_cast<E>(value ? (static_cast<U>(flags) | static_cast<U>(flag))
                               : (static_cast<U>(flags) & ~static_cast<U>(flag)));
}

// ---- Transforms and scene objects ----------------------------------------

void SetPositionX(Transform& t, float value);
void SetPositionY(Transform& t, float value);
void SetPositionZ(Transform& t, float value);
void SetRotationX(Transform& t, float value);
void SetRotationY(Transform& t, float value);
void SetRotationZ(Transform& t, float value);
void SetScaleX(Transform& t, float value);
void SetScaleY(Transform& t, float value);
void SetScaleZ(Transform& t, float value);
// Any axis number other than X, Y, Z does nothing.
void SetPosition(Transform& t, Axis axis, float value);
void SetRotation(Transform& t, Axis axis, float value);
void SetScale(Transform& t, Axis axis, float value);

// Bit (layer mod 32) of the mask.
inline bool HasLayer(LayerMask mask, int layer) {
  return (static_cast<uint32_t>(mask.value) & (1u << (static_cast<unsigned>(layer) & 31u))) != 0;
}
// Whether other is any ancestor.
bool HasParent(const Transform& transform, const Transform& other);
// A direct child, or with recursive any descendant.
bool HasChild(const Transform& transform, const Transform& other, bool recursive);
// The direct children whose own object is active, in child order.
std::vector<Transform*> GetActiveChildren(const Transform& transform);
int GetActiveChildCount(const Transform& parent);
bool TryGetChild(const Transform& parent, int i, Transform*& child);
// Breadth first from the parent itself: the first whose object's name
// contains name, ignoring case.
Transform* FindChildByName(Transform& parent, std::string_view name);
// Deferred to the end of the frame, in child order.
void DestroyChildren(Transform& parent);
// At once, from the last child to the first.
void DestroyChildrenImmediate(Transform& parent);

// ---- Components ------------------------------------------------------------

template <class T>
T* AddComponent(const ::Component& component) {
  return component.gameObject()->AddComponent<T>();
}
template <class T>
bool HasComponent(const ::Component& component) {
  return component.GetComponent<T>() != nullptr;
}
template <class T>
T* GetOrAddComponent(const ::Component& component) {
  if (T* t = component.GetComponent<T>()) return t;
  return component.gameObject()->AddComponent<T>();
}
// Deferred destroy of the object's T, when it has one.
template <class T>
void RemoveComponent(const ::Component& component) {
  if (T* t = component.GetComponent<T>()) Object::Destroy(t);
}
template <class T>
bool TryGetComponentInChildren(const ::Component& component, T*& result, bool includeInactive = false) {
  result = component.GetComponentInChildren<T>(includeInactive);
  return result != nullptr;
}
template <class T>
bool TryGetComponentInParent(const ::Component& component, T*& result, bool includeInactive = false) {
  result = component.GetComponentInParent<T>(includeInactive);
  return result != nullptr;
}

// A copy of the template and the copy's T. A template without a T throws
// MissingComponentError naming the template and T, and copies nothing.
template <class T>
T* Instantiate(const GameObject& templateObject) {
  if (!templateObject.GetComponent<T>())
    throw MissingComponentError("The template " + templateObject.name() + " has no component " +
                                Reflect::DemangledName(typeid(T)) + ".");
  return ::Instantiate(templateObject)->template GetComponent<T>();
}

// A copy at the pose, made a child of parent (keeping its world pose when
// preserveWorldPosition, else its local values); the copy's T or null.
template <class T>
T* InstantiateChild(Transform& parent, const GameObject& templateObject, const Vector3& position,
                    const Quaternion& rotation, bool preserveWorldPosition) {
  GameObject* copy = ::Instantiate(templateObject, position, rotation);
  copy->transform().SetParent(&parent, preserveWorldPosition);
  return copy->GetComponent<T>();
}

template <class T, class From>
bool TryCast(From* from, T*& to) {
  to = dynamic_cast<T*>(from);
  return to != nullptr;
}

template <class T>
bool EqualsAny(const T& compareTo, std::initializer_list<T> values) {
  for (const T& v : values)
    if (compareTo == v) return true;
  return false;
}
template <class T>
bool EqualsAny(const T& compareTo, const std::vector<T>& values) {
  for (const T& v : values)
    if (compareTo == v) return true;
  return false;
}

}  // namespace Extensions
