#pragma once
// A number-valued property of an object below an animated root, found by
// name: the child path from the root ("" the root itself, "Panel/Icon"), the
// component class ("GameObject" for the object itself) and the property
// (a field or property of the class; "color.a" reaches into a record).
// Truth values are written as value > 0.5. "Transform" reaches the object's
// local pose: "localPosition.x", "localEulerAngles.y", "localScale.z".
#include <string>

class GameObject;

struct PropertyBinding {
  std::string path;
  std::string type;
  std::string property;

  // Writes the value; false when the object, component or property is missing.
  bool Set(GameObject& root, float value) const;
  bool Get(GameObject& root, float& value) const;
};
