#pragma once
// Plays a timed script of two-line texts: each entry shows its top line,
// then its bottom line, then hides both, every time an offset from the one
// start of the script (so an entry whose times have passed shows and hides
// within consecutive frames); at `finalTime` it activates the final
// objects. It plays at most once.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "foundation/util/StringExtensions.h"

class Image;
class Text;
class TweenBase;

class ScriptedTextPlayer : public Component {
 public:
  struct ScriptedText {
    float topTime = 0.0f;
    std::string topLine = "Top Line";
    float bottomTime = 0.0f;
    std::string bottomLine = "Bottom Line";
    float finishTime = 0.0f;
    static void DescribeType(Reflect::TypeBuilder<ScriptedText>& t);
  };

  Handle<Text> labelTop;
  Handle<Text> labelBottom;
  Handle<TweenBase> tweenTop;
  Handle<TweenBase> tweenBottom;
  StringCase stringCase = StringCase::Default;
  RoutineHandle sequence;
  std::vector<ScriptedText> script;
  float finalTime = 0.0f;
  std::vector<Handle<GameObject>> finalActivations;
  Handle<Image> borderImage;

  void Begin();
  Routine ScriptSequence();
  void OnTopTweenFinished() {}
  void OnBottomTweenFinished() {}

  static void DescribeType(Reflect::TypeBuilder<ScriptedTextPlayer>& t);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnValidate() override;
};
