#pragma once
// Switches the play field's drivers with the sandbox's edit mode: while
// editing only the editor's are enabled, while playing only the disaster
// cursor's, never both (both orbit the camera on an idle drag). Listed
// after the editor in the scene, so that the editor has heard the change
// (its tool ended, and with it any gesture) before its drivers go.
#include <vector>

#include "engine/core/Component.h"

class IGameState;

class EditModeDrivers : public Component {
 public:
  Handle<IGameState> gameState;
  std::vector<Handle<Component>> editDrivers;
  std::vector<Handle<Component>> playDrivers;

  void Apply(bool editing);

  static void DescribeType(Reflect::TypeBuilder<EditModeDrivers>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnValidate() override;

 private:
  Handle<IGameState> heard_;
  EventToken token_ = 0;
};
