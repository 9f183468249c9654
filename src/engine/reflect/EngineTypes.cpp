// Descriptions of the engine's value types (as records with their fields,
// in the order saves and authored data write them) and of the object bases.
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Random.h"
#include "engine/math/Math.h"
#include "engine/reflect/TypeBuilder.h"

using Reflect::TypeBuilder;

// Each overload lists one type's members for the reflection code. The unnamed pointer is never
// read; it is only part of the signature. The quoted names are separate from the C++ members:
// renaming a member needs just the pointer changed here, while changing a string or the order of
// the lines changes the record itself.
void DescribeType(TypeBuilder<Vector2>& t, Vector2*) {
  t.Field("x", &Vector2::x);
  t.Field("y", &Vector2::y);
}
void DescribeType(TypeBuilder<Vector3>& t, Vector3*) {
  t.Field("x", &Vector3::x);
  t.Field("y", &Vector3::y);
  t.Field("z", &Vector3::z);
}
void DescribeType(TypeBuilder<Vector4>& t, Vector4*) {
  t.Field("x", &Vector4::x);
  t.Field("y", &Vector4::y);
  t.Field("z", &Vector4::z);
  t.Field("w", &Vector4::w);
}
void DescribeType(TypeBuilder<Vector2Int>& t, Vector2Int*) {
  t.Field("x", &Vector2Int::x);
  t.Field("y", &Vector2Int::y);
}
void DescribeType(TypeBuilder<Vector3Int>& t, Vector3Int*) {
  t.Field("x", &Vector3Int::x);
  t.Field("y", &Vector3Int::y);
  t.Field("z", &Vector3Int::z);
}
// The four raw components are described, not angles, so no conversion takes place.
void DescribeType(TypeBuilder<Quaternion>& t, Quaternion*) {
  t.Field("x", &Quaternion::x);
  t.Field("y", &Quaternion::y);
  t.Field("z", &Quaternion::z);
  t.Field("w", &Quaternion::w);
}
void DescribeType(TypeBuilder<Color>& t, Color*) {
  t.Field("r", &Color::r);
  t.Field("g", &Color::g);
  t.Field("b", &Color::b);
  t.Field("a", &Color::a);
}
void DescribeType(TypeBuilder<Color32>& t, Color32*) {
  t.Field("r", &Color32::r);
  t.Field("g", &Color32::g);
  t.Field("b", &Color32::b);
  t.Field("a", &Color32::a);
}
void DescribeType(TypeBuilder<Rect>& t, Rect*) {
  t.Field("x", &Rect::x);
  t.Field("y", &Rect::y);
  t.Field("width", &Rect::width);
  t.Field("height", &Rect::height);
}
void DescribeType(TypeBuilder<Bounds>& t, Bounds*) {
  t.Field("center", &Bounds::center);
  t.Field("extents", &Bounds::extents);
}
void DescribeType(TypeBuilder<Keyframe>& t, Keyframe*) {
  t.Field("time", &Keyframe::time);
  t.Field("value", &Keyframe::value);
  t.Field("inTangent", &Keyframe::inTangent);
  t.Field("outTangent", &Keyframe::outTangent);
}
// The keys are the only part of a curve that is described; anything else it may hold is not in its
// record.
void DescribeType(TypeBuilder<AnimationCurve>& t, AnimationCurve*) { t.Field("keys", &AnimationCurve::keys); }
// All four parts belong together: restoring only some of them would give a different random
// sequence.
void DescribeType(TypeBuilder<RandomState>& t, RandomState*) {
  t.Field("s0", &RandomState::s0);
  t.Field("s1", &RandomState::s1);
  t.Field("s2", &RandomState::s2);
  t.Field("s3", &RandomState::s3);
}
// Calls Wrapper and then names a single field, the same pattern as
// AuthoredDictionary::DescribeType.
void DescribeType(TypeBuilder<LayerMask>& t, LayerMask*) {
  t.Wrapper();
  t.Field("value", &LayerMask::value);
}
// Uses accessors instead of member pointers, so writing "name" or "activeSelf" through reflection
// goes through SetName and SetActive, as a direct call would.
void DescribeType(TypeBuilder<GameObject>& t, GameObject*) {
  t.Method("SetActive", &GameObject::SetActive);
  t.Property(
      "name", [](const GameObject& g) { return g.name(); }, [](GameObject& g, const std::string& n) { g.SetName(n); });
  t.Property(
      "activeSelf", [](const GameObject& g) { return g.activeSelf(); }, [](GameObject& g, bool v) { g.SetActive(v); });
}
// Writing the "enabled" property and calling the "SetEnabled" method take the same path.
void DescribeType(TypeBuilder<Component>& t, Component*) {
  t.Method("SetEnabled", &Component::SetEnabled);
  t.Property(
      "enabled", [](const Component& c) { return c.enabled(); }, [](Component& c, bool v) { c.SetEnabled(v); });
}

namespace Reflect {
// Explicit instantiations put the code of these TypeOf functions into this translation unit. They
// come after the DescribeType overloads so that those are declared by then, and each may be
// instantiated this way only once in the whole program.
template const TypeInfo& TypeOf<bool>();
template const TypeInfo& TypeOf<int>();
template const TypeInfo& TypeOf<float>();
template const TypeInfo& TypeOf<double>();
template const TypeInfo& TypeOf<std::string>();
template const TypeInfo& TypeOf<std::vector<int>>();
template const TypeInfo& TypeOf<std::vector<float>>();
template const TypeInfo& TypeOf<std::vector<std::string>>();
template const TypeInfo& TypeOf<Vector2>();
template const TypeInfo& TypeOf<Vector3>();
template const TypeInfo& TypeOf<Vector4>();
template const TypeInfo& TypeOf<Vector2Int>();
template const TypeInfo& TypeOf<Vector3Int>();
template const TypeInfo& TypeOf<Quaternion>();
template const TypeInfo& TypeOf<Color>();
template const TypeInfo& TypeOf<Color32>();
template const TypeInfo& TypeOf<Rect>();
template const TypeInfo& TypeOf<Bounds>();
template const TypeInfo& TypeOf<AnimationCurve>();
template const TypeInfo& TypeOf<RandomState>();
template const TypeInfo& TypeOf<LayerMask>();
template const TypeInfo& TypeOf<GameObject>();
template const TypeInfo& TypeOf<Component>();
// Handles, vectors and nested vectors are types of their own: instantiating TypeOf for the element
// type does not cover them, so each one used needs its own line.
template const TypeInfo& TypeOf<Handle<GameObject>>();
template const TypeInfo& TypeOf<Handle<Component>>();
template const TypeInfo& TypeOf<std::vector<Handle<GameObject>>>();
template const TypeInfo& TypeOf<std::vector<std::vector<float>>>();
}  // namespace Reflect

// This list is shorter than the instantiations above: a type can have a TypeOf instance without
// standing here, as int and the handles do.
REGISTER_TYPE(Vector2)
REGISTER_TYPE(Vector3)
REGISTER_TYPE(Vector4)
REGISTER_TYPE(Vector2Int)
REGISTER_TYPE(Vector3Int)
REGISTER_TYPE(Quaternion)
REGISTER_TYPE(Color)
REGISTER_TYPE(Rect)
REGISTER_TYPE(Bounds)
REGISTER_TYPE(AnimationCurve)
REGISTER_TYPE(RandomState)
REGISTER_TYPE(GameObject)
REGISTER_TYPE(Component)
