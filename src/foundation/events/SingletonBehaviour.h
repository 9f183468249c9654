#pragma once
// A component of which one instance exists. This() creates it on first
// request, on a new scene object named after the class; an instance placed
// in a scene registers itself when created; a second instance destroys its
// whole scene object as soon as it is created. A class whose description
// carries GlobalAttribute keeps its scene object across scene loads:
//
//   class InputHelper : public SingletonBehaviour<InputHelper> {
//    public:
//     static void DescribeType(Reflect::TypeBuilder<InputHelper>& t) {
//       t.Base<Component>();
//       t.Attribute(GlobalAttribute::Name);
//     }
//   };
//
// Once This() has created an instance it never creates another: if that one
// is destroyed, This() answers with the destroyed instance's handle, which
// reads as absent. This holds for one run of the engine (the game has one);
// a new engine, as each test makes, starts every singleton afresh.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/SceneManager.h"
#include "foundation/binding/BindingAttributes.h"

namespace detail {
// Identifies the running engine; 0 without one.
uint64_t SingletonEngineRun();
}  // namespace detail

template <class T>
class SingletonBehaviour : public Component {
 protected:
  static Handle<T> This() {
    Refresh();
    if (!instance.IsAlive() && !initialized) {
      GameObject* g = GameObject::Create(Reflect::DemangledName(typeid(T)));
      T* created = g->AddComponent<T>();
      // Created while a scene is still being built, it has not woken yet.
      if (!instance.IsAssigned()) instance = created;
      initialized = true;
    }
    return instance;
  }

  // Subclasses that extend this call it first and go on only when IsInstance().
  void Awake() override {
    Refresh();
    T* self = static_cast<T*>(this);
    T* current = instance.Get();
    if (current && current != self) {
      Object::Destroy(gameObject());
      return;
    }
    instance = self;
    if (Reflect::TypeOf<T>().HasAttribute(GlobalAttribute::Name)) SceneManager::DontDestroyOnLoad(*gameObject());
  }

  bool IsInstance() const { return instance.Get() == static_cast<const T*>(this); }

  static inline Handle<T> instance;

 private:
  static void Refresh() {
    uint64_t run = ::detail::SingletonEngineRun();
    if (run == engineRun) return;
    engineRun = run;
    instance = nullptr;
    initialized = false;
  }

  static inline bool initialized = false;
  static inline uint64_t engineRun = 0;
};
