#pragma once
// The title screen: its start button waits until the saved progress has
// been checked against the application's version (at most `maxWaitTime` of
// game time, then it goes on with an error), a player who has never seen
// the first newscast is sent to it, and the device's support for reading
// textures back, which the water needs, is logged.
#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/routine/Routine.h"

class Button;
class SceneTransition;
class VersionManager;

class TitleScreenManager : public Component {
 public:
  Handle<VersionManager> versionManager;
  Handle<Button> button;
  Handle<SceneTransition> sceneTransition;
  std::string alternateScene;  // while the first newscast has never been played
  float maxWaitTime = 1.0f;

  static void DescribeType(Reflect::TypeBuilder<TitleScreenManager>& t);

 protected:
  void Start() override;

 private:
  Routine TitleSequence();
};
