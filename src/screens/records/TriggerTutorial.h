#pragma once
// The level's tutorial trigger as the level start sees it: ready once the
// level's opening has chosen whether to explain a feature, and whether it
// chose one. A level without a trigger is ready at once and explains
// nothing.
class ITriggerTutorial {
 public:
  virtual ~ITriggerTutorial() = default;
  virtual bool Initialized() const = 0;
  virtual bool HasTutorial() const = 0;
};
