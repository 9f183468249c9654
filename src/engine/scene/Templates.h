#pragma once
// Templates are authored objects that are never run themselves; the game
// makes copies of them. A template comes from a registered builder or from
// the data file "templates/<name>.json". Copies take every serialised field
// (the components' copy constructors) but no listeners, and references
// between objects inside the copied hierarchy point at the copies.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

class Templates {
 public:
  using Builder = std::function<void(GameObject& root)>;

  // Builders are process-wide; the template objects belong to the engine.
  static void Register(std::string name, Builder builder);
  static bool Has(std::string_view name);
  // The template, built on first use; null (with an error logged) when
  // there is none by that name or its data cannot be read.
  static GameObject* Get(std::string_view name);
  // The same, throwing std::runtime_error instead.
  static GameObject& Require(std::string_view name);
  // An empty dormant object to build a template by hand (tests, tools).
  static GameObject& CreateEmpty(std::string name);
};

// Copies of objects. The copy joins the active scene, or `parent`; with
// worldPositionStays false the original's local pose becomes the copy's pose
// under the parent. A copy of an active original wakes at once.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr, bool worldPositionStays = false);
GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

// Copies the object carrying `component` and returns the matching component
// of the copy.
Component* InstantiateComponent(const Component& component, Transform* parent, const Vector3* position,
                                const Quaternion* rotation, bool worldPositionStays);

template <class T>
T* Instantiate(const T& component, Transform* parent = nullptr, bool worldPositionStays = false) {
  return static_cast<T*>(InstantiateComponent(component, parent, nullptr, nullptr, worldPositionStays));
}
template <class T>
T* Instantiate(const T& component, const Vector3& position, const Quaternion& rotation, Transform* parent = nullptr) {
  return static_cast<T*>(InstantiateComponent(component, parent, &position, &rotation, true));
}
