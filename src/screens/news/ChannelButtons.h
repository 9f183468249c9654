#pragma once
// The menu's mode channels. Each button writes its mode into the current
// run (SaveState's level and city) when clicked and shows the channel's
// state when it starts; the scene binds the scene changes that follow.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/DateTime.h"
#include "engine/math/Color.h"
#include "foundation/rules/Enumerations.h"

class ActivableNode;
class ActivableTransition;
class GameObject;
class Image;
class Text;

// The story: the icons of days not yet unlocked are greyed.
class StoryChannelButton : public Component {
 public:
  std::vector<Handle<Image>> levelIcons;  // day 1 first
  Color disabledColor{0.5f, 0.5f, 0.5f, 1.0f};

  static void DescribeType(Reflect::TypeBuilder<StoryChannelButton>& t);

 protected:
  void Start() override;
};

// The arcade: its best result, and the choice of setpiece disaster for a
// player who owns more than the volcano.
class ArcadeChannelButton : public Component {
 public:
  Handle<ActivableNode> sceneTransition;
  Handle<ActivableTransition> selectDisasterPopup;
  Handle<GameObject> newIndicator;
  Handle<Text> labelScore;
  Handle<Text> labelDate;
  std::string formatScore = "{0}";
  std::string formatDate = "{0}";

  void OnClick();
  static void DescribeType(Reflect::TypeBuilder<ArcadeChannelButton>& t);

 protected:
  void Start() override;
};

// The daily challenge, the same level for everyone on the same date.
class DailyChallengeChannelButton : public Component {
 public:
  Handle<GameObject> newIndicator;
  Handle<GameObject> checkMark;
  Handle<GameObject> streakBackdrop;
  Handle<GameObject> prizeStreakIndicator;
  Handle<Text> streakLabel;
  std::string formatStreak = "{0}";

  // A week or more in a row, and today's still to do.
  static bool IsPrizeStreak();
  // The random seed of a (local) date: day of the year + year × 1000.
  static int Seed(const DateTime& date);

  void OnClick();
  static void DescribeType(Reflect::TypeBuilder<DailyChallengeChannelButton>& t);

 protected:
  void Start() override;
};

class SandboxChannelButton : public Component {
 public:
  Handle<GameObject> newIndicator;

  void OnClick();
  static void DescribeType(Reflect::TypeBuilder<SandboxChannelButton>& t);

 protected:
  void Start() override;
};

// One choice of the arcade's setpiece disaster; the ones past the volcano
// only once bought, marked new until first chosen.
class SetpieceDisasterChannelButton : public Component {
 public:
  Handle<GameObject> newIndicator;
  DisasterType disasterType = DisasterType::Volcano;

  // The feature that introduces a bought setpiece (HurricaneNew for the
  // hurricane ...).
  static ExplainableFeature NewFeature(DisasterType type);

  void OnClick();
  static void DescribeType(Reflect::TypeBuilder<SetpieceDisasterChannelButton>& t);

 protected:
  void Start() override;
};
