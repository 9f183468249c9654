#pragma once
// The anchor's tutorial player as the play objectives drive it: starting
// the tutorial of one feature, skipping it, whether one is running, and the
// news of its end. The two switches shape the next tutorial: the anchor's
// walk-in entrance and pausing the game while it plays. The screens
// implement it; without one a tutorial that is asked for is finished at once.
//
// The foundation's enumeration is named by its number type only: this part
// lies below the foundation's readers.
#include "engine/core/Event.h"

enum class ExplainableFeature : int;

class ITutorialManager {
 public:
  virtual ~ITutorialManager() = default;
  // Starts the feature's tutorial; callers ask only while none is running.
  virtual void Activate(::ExplainableFeature feature) = 0;
  // Ends the running tutorial at once (its end is raised as usual).
  virtual void Skip() = 0;
  // Whether a tutorial is playing (its scene object is active).
  virtual bool IsRunning() const = 0;
  // Raised once at the end of every tutorial, skipped or not.
  virtual Event<>& OnFinished() = 0;

  virtual bool ShowAnchorIntro() const = 0;
  virtual void SetShowAnchorIntro(bool value) = 0;
  virtual bool PauseDuringTutorial() const = 0;
  virtual void SetPauseDuringTutorial(bool value) = 0;
};
