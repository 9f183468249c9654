#pragma once
// The anchor's speech bubble: a line typed out with a babbling voice. Two
// sources take turns on short snippets of the babble clip while a line
// types, the one going quiet turned down to almost nothing; once the line
// is done both fade out. The babble keeps real time, so it goes on under a
// paused game (the shop and tutorials speak while it is paused).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Geometry.h"
#include "engine/routine/Routine.h"
#include "foundation/util/StringExtensions.h"

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

class AudioSource;
class GameObject;
class TextTypeout;

class NewsAnchorSpeechController : public Component {
 public:
  Handle<GameObject> panel;  // shown while there is a line
  Handle<TextTypeout> textTypeout;
  std::vector<Handle<AudioSource>> audioSource;  // two, used in turn
  StringCase stringCase = StringCase::Upper;
  float multiplier = 4.0f;  // one babble snippet, in characters
  float falloffMultiplier = 0.05f;
  float endFalloffMultiplier = 0.5f;  // per character time while silent
  Event<> OnFinished;

  // An empty line hides the bubble.
  void Write(const std::string& content);
  // Completes the line at once.
  void Skip();
  // The bubble's anchors become the rectangle's minimum and maximum.
  void SetAnchors(const Rect& rect);

  bool IsTyping() const { return isTyping_; }
  const std::string& LastContent() const { return lastContent_; }

  static void DescribeType(Reflect::TypeBuilder<NewsAnchorSpeechController>& t);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnTypeoutFinished();
  Routine BabbleSequence();
  AudioSource* Source(bool second) const;

  std::string lastContent_;
  float defaultVolume_ = 1.0f;
  bool isTyping_ = false;
  bool toggle_ = false;
  RoutineHandle babble_;
  EventToken finishedToken_ = 0;
  Handle<TextTypeout> subscribed_;
};
