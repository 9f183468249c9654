#pragma once
// Passes the crumble particles on to the pieces a mesh shattered into.
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/MeshShatter.h"
#include "engine/reflect/TypeBuilder.h"

class EffectManager;

namespace City {

class InheritCrumbleEffect : public Component, public IPostSplitListener {
 public:
  Handle<::EffectManager> effectManager;  // found on first use

  void PostSplit(const std::vector<GameObject*>& pieces) override;

  static void DescribeType(Reflect::TypeBuilder<InheritCrumbleEffect>& t);
};

}  // namespace City
