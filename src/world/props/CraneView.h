#pragma once
// A repair crane on a damaged building's roof: the tower rises, then the arm
// swings out and idles; once the building is back at full integrity the arm
// folds in, the tower sinks and the crane is gone. When its building dies
// the crane falls apart: tower and arm drop as debris. Its parts' colliders
// are authored off, so that the rising tower does not push the building;
// they are switched on when the parts fall.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/routine/Routine.h"
#include "foundation/binding/RunTimeState.h"

class TweenCoordinator;

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

namespace City {

class PropManager;
class SimpleBuildingBehaviour;

class CraneView : public Component {
 public:
  Handle<PropManager> propManager;
  Handle<TweenCoordinator> baseTweenCoordinator;  // its object carries a rigid body
  Handle<TweenCoordinator> armTweenCoordinator;   // its object carries a rigid body
  Handle<Component> tweenRandomizer;              // idle swing, enabled while extended
  bool retractOnRepair = true;
  int tweenDirection = 1;  // 1 extending or extended, -1 retracting
  Handle<SimpleBuildingBehaviour> building;

  bool IsActive() const;
  void Attach(SimpleBuildingBehaviour& target);
  void Retract();
  // Parts fall as debris when the crane is active; then it is unregistered
  // and destroyed.
  void Destroy();

  static void DescribeType(Reflect::TypeBuilder<CraneView>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Routine CheckForEndConditionsSequence();
  void OnBaseFinished();
  void OnArmFinished();
  struct Tokens {
    Handle<TweenCoordinator> base, arm;
    EventToken baseToken = 0, armToken = 0;
  };
  RunTimeState<Tokens> tokens_;
  bool destroyed_ = false;
};

}  // namespace City
