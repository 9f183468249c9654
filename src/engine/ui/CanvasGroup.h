#pragma once
// Settings shared by an element and everything below it: an opacity that
// multiplies theirs, whether controls below take input and whether pointer
// rays hit them. Groups combine with the groups above unless one ignores its
// parents.
#include "engine/core/Component.h"

class GameObject;
namespace Reflect {
template <class T>
class TypeBuilder;
}

class CanvasGroup final : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  struct Combined {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
  };
  // The enabled groups on the object and above it, combined.
  static Combined Of(const GameObject* g);

  static void DescribeType(Reflect::TypeBuilder<CanvasGroup>& t);
};
