#pragma once
// Scene tests that play the City level without clicking through the
// tutorial it opens with on a fresh save switch the level's tutorial trigger
// off after loading the scene and before its first frame: the level then
// starts at once without a tutorial, as one whose features were explained.
// The trigger is reached by its object's name and its authored field, so
// that programs below the screens may call this too.
#include "engine/core/GameObject.h"
#include "engine/reflect/TypeBuilder.h"

inline void SwitchSceneTutorialsOff() {
  GameObject* trigger = GameObject::Find("Tutorial Trigger");
  if (!trigger) return;
  for (const auto& c : trigger->components()) {
    const Reflect::TypeInfo* type = Reflect::TypeOfObject(*c);
    void* object = dynamic_cast<void*>(c.get());
    if (!type) continue;
    if (const Reflect::FieldInfo* field = type->FindField("tutorialEnabled", false, object)) {
      const bool off = false;
      field->CopyIn(object, &off);
    }
  }
}
