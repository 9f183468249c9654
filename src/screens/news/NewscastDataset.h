#pragma once
// The newscast scripts ("datasets/Newscasts.json"): for each story level
// (1..5, and 6 for the finale) the steps of its broadcast. A step says which
// studio camera to cut to, whether the anchor speaks (the words themselves
// are the localized "Newscast/{0}", one line per speaking step), which set
// pieces to switch on and for how long, the anchor's pose, and whether the
// player's click or a delay moves on.
#include <string>
#include <vector>

#include "engine/reflect/AuthoredDictionary.h"
#include "engine/reflect/EnumInfo.h"
#include "engine/reflect/TypeBuilder.h"
#include "screens/news/NewsAnchorAnimator.h"

// The studio's switchable set pieces, keys of its table of activables.
REFLECT_ENUM(StudioActivableType, int, None = 0, SceneTransition = 1, PostCreditsSceneTransition = 2, RollCredits = 5,
             DisplayOptions = 6, AnchorShrug = 10, AnchorFlee = 11, AnchorFloat = 12, AnchorNudgeRight = 13,
             OverShoulderWashington = 90, OverShoulderNewYork = 91, OverShoulderTitleCard = 99,
             OverShoulderCamera = 100, FieldReport = 101, FieldBlowAway = 102, FieldBlowAwayAgain = 103,
             FieldPropsBlowAway = 104, FieldPropsLabProtest = 105, FieldPropsSpace = 106, FieldPropsSpaceExitCue = 107,
             FieldChangeLabToProtest = 108, FieldCameraEffectRain = 150, FieldCameraEffectDistortion = 151,
             FieldBackdropWeather = 200, FieldBackdropLab = 201, FieldBackdropRoad = 202, FieldBackdropSpace = 203,
             AlternateSetSpace = 300)

// The studio cameras a step cuts to; None keeps the current one. (Named
// apart from the engine's Camera, which data looks up by name.)
REFLECT_ENUM(StudioCamera, int, None = 0, Left = 1, Right = 2, Center = 3, Intro = 4)
// Which parts of a step are authored.
REFLECT_FLAGS(DirectionOverrides, int, None = 0, Camera = 2, Dialog = 4, Cues = 8, Pose = 16, Advance = 32)

// One step of a newscast.
struct SceneDirection {
  using Camera = StudioCamera;
  using Overrides = DirectionOverrides;

  // A set piece switched on `delay` seconds into the step; `deactivateAfter`
  // above 0 switches it off that many steps after it came on.
  struct Cue {
    StudioActivableType activableType = StudioActivableType::None;
    float delay = 0.0f;
    int deactivateAfter = 0;
    bool operator==(const Cue&) const = default;
    static void DescribeType(Reflect::TypeBuilder<Cue>& t);
  };

  Overrides overrides = Overrides::Dialog;
  Camera camera = Camera::None;
  std::string dialog;  // the author's note of the line; the spoken line is localized
  std::vector<Cue> cues;
  NewsAnchorAnimator::Pose pose = NewsAnchorAnimator::Pose::Neutral;
  bool waitForInput = true;
  float delay = 1.0f;

  bool operator==(const SceneDirection&) const = default;
  bool HasDialog() const { return (overrides & Overrides::Dialog) == Overrides::Dialog; }

  static void DescribeType(Reflect::TypeBuilder<SceneDirection>& t);
};

struct NewscastDataset {
  static constexpr int FirstLevel = 1;
  static constexpr int LastLevel = 6;  // the finale

  AuthoredDictionary<int, std::vector<SceneDirection>> content;

  bool HasContent(int level) const { return content.ContainsKey(level); }
  // A copy of the level's list; a level without one throws std::out_of_range.
  std::vector<SceneDirection> GetContent(int level) const;
  // Resets every part whose flag `overrides` lacks, as the authoring tool
  // does when the data is edited.
  void Validate();

  // Reads and checks a file under the data path: a level outside 1..6 or a
  // negative delay is a DataError naming the file and the field. Load
  // logs such an error for a level's script and goes on with the others.
  static NewscastDataset Load(const std::string& file);
  static NewscastDataset Parse(const std::string& text, const std::string& file);

  static void DescribeType(Reflect::TypeBuilder<NewscastDataset>& t);
};
