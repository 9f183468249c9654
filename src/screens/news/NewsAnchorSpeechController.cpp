/*
 * Types the anchor's lines into a panel and plays babble while they are being typed. Write sets
 * `isTyping_` and starts the typeout, whose finished event clears the flag and is passed on
 * through OnFinished. The routine begun in OnEnable watches that flag: while it is set, two audio
 * sources take turns playing random snippets, and once it is cleared they fade out and stop.
 * OnDisable ends both the subscription and the routine.
 */
#include "screens/news/NewsAnchorSpeechController.h"

#include <limits>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/RectTransform.h"
#include "toolkit/ui/TextTypeout.h"

namespace {
// A source turned down this far is silent but still counts as playing, so
// the next snippet picks up without a restart.
constexpr float kSpeechQuiet = std::numeric_limits<float>::denorm_min();
}  // namespace

void NewsAnchorSpeechController::Start() {
  // The first source's authored volume becomes the speaking volume of both. It is taken once,
  // because the routine keeps changing the live volume.
  if (AudioSource* first = Source(false)) defaultVolume_ = first->volume();
}

AudioSource* NewsAnchorSpeechController::Source(bool second) const {
  const size_t i = second ? 1 : 0;
  return i < audioSource.size() ? audioSource[i].Get() : nullptr;
}

void NewsAnchorSpeechController::OnEnable() {
  if (TextTypeout* t = textTypeout.Get()) {
    // Remembers which typeout was subscribed to, so OnDisable removes the token from that one even
    // if `textTypeout` has been pointed elsewhere since.
    subscribed_ = t;
    finishedToken_ = t->OnFinished.Add(this, &NewsAnchorSpeechController::OnTypeoutFinished);
  }
  if (gameObject()->activeInHierarchy()) babble_ = StartRoutine(BabbleSequence());
}

void NewsAnchorSpeechController::OnDisable() {
  if (TextTypeout* t = subscribed_.Get()) t->OnFinished.Remove(finishedToken_);
  subscribed_ = nullptr;
  finishedToken_ = 0;
  StopRoutine(babble_);
  babble_ = {};
}

void NewsAnchorSpeechController::Write(const std::string& content) {
  // Empty content hides the panel and stops the babble without invoking OnFinished.
  if (content.empty()) {
    if (GameObject* p = panel.Get()) p->SetActive(false);
    isTyping_ = false;
    return;
  }
  // Kept after the case change, so Skip fills in the same text that was being typed.
  lastContent_ = StringExtensions::ToCase(content, stringCase);
  if (GameObject* p = panel.Get()) p->SetActive(true);
  // Set before typing starts; set afterwards, it would undo a finish reported during the call to
  // Type.
  isTyping_ = true;
  if (TextTypeout* t = textTypeout.Get()) t->Type(lastContent_);
}

void NewsAnchorSpeechController::Skip() {
  if (TextTypeout* t = textTypeout.Get())
    t->Fill(lastContent_);
  else
    OnTypeoutFinished();
}

void NewsAnchorSpeechController::SetAnchors(const Rect& rect) {
  if (GameObject* p = panel.Get())
    if (auto* r = p->GetComponent<RectTransform>()) {
      r->SetAnchorMin(rect.min());
      r->SetAnchorMax(rect.max());
    }
}

void NewsAnchorSpeechController::OnTypeoutFinished() {
  isTyping_ = false;
  OnFinished.Invoke();
}

Routine NewsAnchorSpeechController::BabbleSequence() {
  while (enabled()) {
    // Read on each pass, so a changed typing speed takes effect with the next snippet. The 0.15
    // seconds stand in when there is no typeout.
    const float characterTime = textTypeout.IsAlive() ? textTypeout->characterTypeTime : 0.15f;
    if (isTyping_) {
      toggle_ = !toggle_;
      const float snippet = characterTime * multiplier;
      if (AudioSource* speaking = Source(toggle_)) {
        const float length = speaking->clip() ? speaking->clip()->length() : 0.0f;
        // The start is drawn so that the snippet fits before the clip's end: a clip of 2 seconds
        // and a snippet of 0.3 start between 0 and 1.7. A missing or shorter clip starts at 0.
        speaking->SetTime(Random::value() * std::max(0.0f, length - snippet));
        speaking->SetVolume(defaultVolume_);
        if (!speaking->isPlaying()) speaking->Play();
      }
      if (AudioSource* other = Source(!toggle_))
        if (other->isPlaying()) other->SetVolume(kSpeechQuiet);
      // Waits in real time, so the babble keeps its pace when game time is slowed or paused.
      co_await WaitForSecondsRealtime(snippet);
    } else {
      for (bool second : {toggle_, !toggle_}) {
        AudioSource* source = Source(second);
        if (!source || !source->isPlaying()) continue;
        // The source muted by the alternation is already at this level and stops on the first
        // pass. The other one is multiplied down once per character time: a multiplier of 0.5
        // takes it from 1 to 0.5, then 0.25.
        if (source->volume() <= kSpeechQuiet) source->Stop();
        source->SetVolume(source->volume() * endFalloffMultiplier);
      }
      co_await WaitForSecondsRealtime(characterTime);
    }
  }
}

void NewsAnchorSpeechController::DescribeType(Reflect::TypeBuilder<NewsAnchorSpeechController>& t) {
  t.Base<Component>();
  t.Field("panel", &NewsAnchorSpeechController::panel);
  t.Field("textTypeout", &NewsAnchorSpeechController::textTypeout);
  t.Field("audioSource", &NewsAnchorSpeechController::audioSource);
  t.Field("stringCase", &NewsAnchorSpeechController::stringCase);
  t.Field("multiplier", &NewsAnchorSpeechController::multiplier);
  t.Field("falloffMultiplier", &NewsAnchorSpeechController::falloffMultiplier);
  t.Field("endFalloffMultiplier", &NewsAnchorSpeechController::endFalloffMultiplier);
  t.EventMember("OnFinished", &NewsAnchorSpeechController::OnFinished);
  t.Method("Write", &NewsAnchorSpeechController::Write);
  t.Method("Skip", &NewsAnchorSpeechController::Skip);
}

REGISTER_TYPE(NewsAnchorSpeechController)
