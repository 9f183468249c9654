#pragma once
// In cinematic scenes (and the finale's closing barrage) the disaster
// cursor is taken away: no disaster chosen, the cursor's object off.
#include "engine/core/Component.h"
#include "engine/reflect/TypeBuilder.h"

class PlayerController;

class CinematicView : public Component {
 public:
  Handle<::PlayerController> playerController;

  static void DescribeType(Reflect::TypeBuilder<CinematicView>& t);

 protected:
  void Start() override;
};
