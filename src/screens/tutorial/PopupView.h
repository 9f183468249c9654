#pragma once
// A popup that introduces a feature and asks to try it: it moves in, offers
// its buttons, and either leaves for the feature (confirm) or types a
// follow-up line and goes away by itself (decline). Either answer counts as
// the feature explained.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/EnumInfo.h"
#include "engine/routine/Routine.h"
#include "foundation/rules/Enumerations.h"

class ActivableNode;
class AudioSource;
class GameObject;
class Text;
class TextTypeout;
class TweenBase;

class PopupView : public Component {
 public:
  REFLECT_NESTED_ENUM(State, int, Disabled = 0, TransitioningOn = 1, Typing = 2, WaitingOnInput = 3, Waiting = 4,
                      TransitioningOff = 5)

  Handle<Text> label;
  Handle<TextTypeout> typeout;
  Handle<TweenBase> moveTween;
  Handle<TweenBase> fadeTween;
  Handle<AudioSource> sound;
  std::vector<Handle<GameObject>> buttons;
  Handle<ActivableNode> sceneTransition;  // optional: confirming leaves the scene
  float delay = 2.5f;                     // seconds of game time after the follow-up
  ExplainableFeature explainableFeature = ExplainableFeature::Shopping;
  std::string contentKey;
  std::string followUpKey;
  State state = State::Disabled;

  void Confirm();
  void Decline();
  // Fills the follow-up at once while it types.
  void SkipFollowUp();
  void TransitionOff();

  static void DescribeType(Reflect::TypeBuilder<PopupView>& t);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnMoveFinished();
  void OnTypeoutFinished();
  void ShowButtons(bool shown);
  void MarkExplained() const;
  Routine WaitThenLeave();

  EventToken moveToken_ = 0, typedToken_ = 0;
  Handle<TweenBase> heardMove_;
  Handle<TextTypeout> heardTypeout_;
};
