/*
 * Reads and writes a number on an object found by path, type and property name. Set and Get send
 * "Transform" to TransformAccess, which works on the local pose; other types are resolved by
 * Target to a reflected type and object pointer, and Access then follows the dotted property name.
 * ToNumber and FromNumber convert between float and the supported field kinds. A failed lookup at
 * any step comes back as false.
 */
#include "engine/animation/PropertyBinding.h"

#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/reflect/TypeBuilder.h"

namespace {

GameObject* Find(GameObject& root, const std::string& path) {
  if (path.empty()) return &root;
  Transform* t = root.transform().Find(path);
  return t ? t->gameObject() : nullptr;
}

// Sets type and object only when it returns true. GameObject is handled apart because it is not
// among its own components.
bool Target(GameObject& root, const PropertyBinding& b, const Reflect::TypeInfo*& type, void*& object) {
  GameObject* g = Find(root, b.path);
  if (!g) return false;
  if (b.type == "GameObject") {
    type = &Reflect::TypeOf<GameObject>();
    object = g;
    return true;
  }
  const Reflect::TypeInfo* wanted = Reflect::Registry::FindByName(b.type);
  if (!wanted) return false;
  for (Component* c : g->GetComponents<Component>()) {
    const Reflect::TypeInfo* ct = Reflect::Registry::FindFor(*c);
    // The first component that is of the wanted class or derived from it is used. Its own type is
    // returned rather than the wanted one, so fields of the derived class can be reached through a
    // base class name.
    if (!ct || !ct->IsA(*wanted) || !ct->fromComponent) continue;
    type = ct;
    object = ct->fromComponent(c);
    return true;
  }
  return false;
}

// Only these four kinds count as numbers; for others `out` is left untouched.
bool ToNumber(const Reflect::TypeInfo& t, const void* p, float& out) {
  switch (t.kind) {
    case Reflect::TypeKind::Float: out = *static_cast<const float*>(p); return true;
    case Reflect::TypeKind::Double: out = static_cast<float>(*static_cast<const double*>(p)); return true;
    case Reflect::TypeKind::Int32: out = static_cast<float>(*static_cast<const int32_t*>(p)); return true;
    case Reflect::TypeKind::Bool: out = *static_cast<const bool*>(p) ? 1.0f : 0.0f; return true;
    default: return false;
  }
}

bool FromNumber(const Reflect::TypeInfo& t, void* p, float v) {
  switch (t.kind) {
    case Reflect::TypeKind::Float: *static_cast<float*>(p) = v; return true;
    case Reflect::TypeKind::Double: *static_cast<double*>(p) = v; return true;
    // Rounds to nearest with halves away from zero: 2.4 becomes 2 and 2.5 becomes 3. A plain cast
    // would hold each integer back until the curve had fully reached it.
    case Reflect::TypeKind::Int32: *static_cast<int32_t*>(p) = static_cast<int32_t>(std::lround(v)); return true;
    case Reflect::TypeKind::Bool: *static_cast<bool*>(p) = v > 0.5f; return true;
    default: return false;
  }
}

// Reads (and when `write`, writes) the number at `path` inside the value.
bool Access(const Reflect::TypeInfo& type, void* object, std::string_view path, float& value, bool write) {
  // Each call resolves one name: for "color.a" the head is "color" and "a" goes to the next call.
  // Without a dot the head is the whole path and the number is here.
  size_t dot = path.find('.');
  std::string_view head = path.substr(0, dot);
  void* owner = object;
  const Reflect::FieldInfo* f = type.FindField(head, false, owner);
  if (!f) return false;
  const Reflect::TypeInfo& ft = f->Type();
  if (dot == std::string_view::npos) {
    if (f->address) return write ? FromNumber(ft, f->address(owner), value) : ToNumber(ft, f->address(owner), value);
    // A property without an address is reached through a temporary: read it, convert, and on a
    // write hand it back to the setter. Writing fails when there is no setter.
    if (!ft.create || !f->getter) return false;
    void* temp = ft.create();
    f->getter(owner, temp);
    bool ok = write ? FromNumber(ft, temp, value) : ToNumber(ft, temp, value);
    if (ok && write && f->setter) f->setter(owner, temp);
    ft.destroy(temp);
    return ok && (!write || f->setter);
  }
  std::string_view rest = path.substr(dot + 1);
  if (f->address) return Access(ft, f->address(owner), rest, value, write);
  if (!ft.create || !f->getter) return false;
  // The whole record is read first so that its other members survive: writing 0.25 to "color.a"
  // changes only a in the copy, and the setter then receives the full record.
  void* temp = ft.create();
  f->getter(owner, temp);
  bool ok = Access(ft, temp, rest, value, write);
  if (ok && write && f->setter) f->setter(owner, temp);
  ft.destroy(temp);
  return ok;
}

// The transform's local pose, one axis at a time: "localPosition.x",
// "localEulerAngles.y", "localScale.z". An Euler axis is written through the
// rotation, so the other two axes read back as the rotation gives them:
// author turns within -90..90 degrees about x.
bool TransformAccess(Transform& t, std::string_view property, float& value, bool write) {
  size_t dot = property.find('.');
  // Exactly one character must follow the first dot: in "localScale.z" the dot is at 10 and the
  // size is 12.
  if (dot == std::string_view::npos || dot + 2 != property.size()) return false;
  const std::string_view head = property.substr(0, dot);
  // 'x', 'y' and 'z' are consecutive, giving 0 to 2; a 'w' gives -1 and is refused.
  const int axis = property[dot + 1] - 'x';
  if (axis < 0 || axis > 2) return false;
  Vector3 v;
  if (head == "localPosition")
    v = t.localPosition();
  else if (head == "localEulerAngles")
    v = t.localEulerAngles();
  else if (head == "localScale")
    v = t.localScale();
  else
    return false;
  if (!write) {
    value = v[axis];
    return true;
  }
  // An unchanged axis is not written, which for Euler angles also spares a needless conversion
  // through the rotation.
  if (v[axis] == value) return true;
  v[axis] = value;
  if (head == "localPosition")
    t.SetLocalPosition(v);
  else if (head == "localEulerAngles")
    t.SetLocalEulerAngles(v);
  else
    t.SetLocalScale(v);
  return true;
}

}  // namespace

bool PropertyBinding::Set(GameObject& root, float value) const {
  if (type == "Transform") {
    GameObject* g = Find(root, path);
    return g && TransformAccess(g->transform(), property, value, true);
  }
  // Hides the member `type` from here on; Target still reads the member through *this.
  const Reflect::TypeInfo* type = nullptr;
  void* object = nullptr;
  if (!Target(root, *this, type, object)) return false;
  return Access(*type, object, property, value, true);
}

// On failure `value` keeps what the caller put in it.
bool PropertyBinding::Get(GameObject& root, float& value) const {
  if (type == "Transform") {
    GameObject* g = Find(root, path);
    return g && TransformAccess(g->transform(), property, value, false);
  }
  const Reflect::TypeInfo* type = nullptr;
  void* object = nullptr;
  if (!Target(root, *this, type, object)) return false;
  return Access(*type, object, property, value, false);
}
