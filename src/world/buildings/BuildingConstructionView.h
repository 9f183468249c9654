#pragma once
// The construction site shown while a city building is under construction:
// after `delay` a floor rises every `duration` seconds inside four scaffold
// posts, then a curtain covers the site; at half the curtain's run the
// building is complete and shows itself, and when the curtain has finished
// the view is gone. Disabled (growth switched off) it stops rising. A site
// destroyed on the way falls apart into physics pieces.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/TypeBuilder.h"

class Renderer;
class Routine;
class TweenCoordinator;

namespace City {

class SimpleBuildingBehaviour;

class BuildingConstructionView : public Component {
 public:
  // Templates, authored by name.
  Handle<GameObject> floorTemplate;
  Handle<GameObject> frameTemplate;
  Handle<GameObject> curtainTemplate;
  Handle<GameObject> staticInstanceParent;
  Handle<GameObject> movingInstanceParent;
  AnimationCurve animationCurve = AnimationCurve::Linear(0, 0, 1, 1);
  float delay = 5.0f;
  float duration = 2.0f;
  float floorMass = 0.5f;
  float frameMass = 0.125f;
  int currentFloor = 0;
  int targetFloors = 0;
  float currentFloorTime = 0.0f;
  std::vector<Handle<Renderer>> floors;
  std::vector<Handle<GameObject>> frames;
  Handle<TweenCoordinator> tweenCurtain;
  Color color{1, 1, 1, 1};
  Handle<GameObject> reparent;
  Event<> OnCompleteCallback;

  void Construct(SimpleBuildingBehaviour& building);
  void UpdateColor(float ratio);
  void Destroy(const Vector3& position);

  static void DescribeType(Reflect::TypeBuilder<BuildingConstructionView>& t);

 protected:
  void Update() override;

 private:
  void Finish();
  void OnCurtainFinished();
  Routine CompleteSequence(float wait);
  void MakePiece(GameObject& piece, float mass, const Vector3& position);
  bool finishing_ = false;
  bool completed_ = false;
  bool curtainDone_ = false;
  EventToken curtainToken_ = 0;
};

// The scene service that holds the construction view's template.
class ConstructionManager : public Component {
 public:
  Handle<GameObject> constructionTemplate;  // authored by template name

  static void DescribeType(Reflect::TypeBuilder<ConstructionManager>& t);
};

}  // namespace City
