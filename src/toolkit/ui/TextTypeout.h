#pragma once
// A typewriter label: the whole text always stands in the label (so its
// layout and wrapping never change while typing), with everything after the
// revealed part wrapped in a transparent colour tag. One step per UTF-16
// unit, `characterTypeTime` apart; the label is cut only at whole
// characters, so a step inside a surrogate pair shows the whole character.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/reflect/EnumInfo.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/routine/Routine.h"

class Text;

class TextTypeout : public Component {
 public:
  REFLECT_NESTED_ENUM(UpdateMode, int, ScaledTime = 0, UnscaledTime = 1)

  Handle<Text> label;
  std::string content;
  float characterTypeTime = 0.15f;
  std::string format = "{0}</color>";
  std::string insert = "<color=#FFFFFF00>";
  UpdateMode updateMode = UpdateMode::ScaledTime;
  bool playOnStart = true;
  Event<> OnFinished;

  void Type(const std::string& text);
  // Shows the text at once; `content` stays as it was.
  void Fill(const std::string& text);

  // The byte length of the text's first `units` UTF-16 units, rounded up to
  // a whole code point; one entry per unit.
  static std::vector<size_t> StepCuts(std::string_view utf8);

  static void DescribeType(Reflect::TypeBuilder<TextTypeout>& t);

 protected:
  void Start() override;

 private:
  Routine TypeoutSequence(std::string text);
  void Show(const std::string& text);
  RoutineHandle typeout_;
};
