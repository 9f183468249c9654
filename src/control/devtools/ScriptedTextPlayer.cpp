/*
 * `Begin` starts a routine that walks through the script in order, writing each line into its
 * label before playing the tween that shows it. All waits are measured against one start time
 * taken when the routine begins, on the clock that counts from the level's load. `Start` plays
 * both tweens in reverse beforehand, so the texts are hidden until the script shows them. Missing
 * labels, tweens or objects are skipped while the timing goes on.
 */
#include "control/devtools/ScriptedTextPlayer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "toolkit/tween/TweenBase.h"

namespace {

// Hiding is the showing tween played backwards; a null tween is ignored.
void ScriptedTextHide(TweenBase* tween) {
  if (tween) tween->Play(false, TweenBase::Direction::Reverse);
}

}  // namespace

void ScriptedTextPlayer::Start() {
  ScriptedTextHide(tweenTop.Get());
  ScriptedTextHide(tweenBottom.Get());
}

void ScriptedTextPlayer::OnEnable() {
  if (TweenBase* t = tweenTop.Get()) t->OnFinished.Add(this, &ScriptedTextPlayer::OnTopTweenFinished);
  if (TweenBase* t = tweenBottom.Get()) t->OnFinished.Add(this, &ScriptedTextPlayer::OnBottomTweenFinished);
}

void ScriptedTextPlayer::OnDisable() {
  // The tweens are looked up again here, so they should stay the same ones while the component is
  // enabled, or the handlers remain on the old ones.
  if (TweenBase* t = tweenTop.Get()) t->OnFinished.Remove(this, &ScriptedTextPlayer::OnTopTweenFinished);
  if (TweenBase* t = tweenBottom.Get()) t->OnFinished.Remove(this, &ScriptedTextPlayer::OnBottomTweenFinished);
}

// Negative times are only reported, not corrected. In play such an offset lies before the start,
// so its wait is already over.
void ScriptedTextPlayer::OnValidate() {
  for (size_t i = 0; i < script.size(); ++i) {
    const ScriptedText& s = script[i];
    if (s.topTime < 0 || s.bottomTime < 0 || s.finishTime < 0)
      Log::Error("{0}: ScriptedTextPlayer.script[{1}]: a time is negative", name(), i);
  }
  if (finalTime < 0) Log::Error("{0}: ScriptedTextPlayer.finalTime is negative", name());
}

void ScriptedTextPlayer::Begin() {
  // A valid handle means the script was started, and a further call leaves it alone.
  if (sequence.IsValid()) return;
  sequence = StartRoutine(ScriptSequence());
}

Routine ScriptedTextPlayer::ScriptSequence() {
  if (Image* border = borderImage.Get()) border->gameObject()->SetActive(false);
  const float start = Time::timeSinceLevelLoad();
  Log::Info("ScriptedTextPlayer initiated @ {0}", start);
  // Gives a wait until the clock has passed `start` plus the offset: started at 12 with an offset
  // of 3, it ends on the first check after 15. Both numbers are captured by value, so the
  // condition does not depend on the helper's parameter once that is gone.
  const auto after = [start](float offset) {
    return WaitUntil([start, offset] { return Time::timeSinceLevelLoad() > start + offset; });
  };
  for (size_t i = 0; i < script.size(); ++i) {
    // The entry is copied because the routine sleeps several times while using it, and a change to
    // `script` meanwhile could leave a reference dangling.
    const ScriptedText entry = script[i];
    // Entries never overlap, as each is finished before the next begins: if one finishes at 5 and
    // the next has a `topTime` of 4, the next shows just after 5.
    co_await after(entry.topTime);
    if (Text* t = labelTop.Get()) t->text = StringExtensions::ToCase(entry.topLine, stringCase);
    if (TweenBase* t = tweenTop.Get()) t->Play(true, TweenBase::Direction::Forward);
    co_await after(entry.bottomTime);
    if (Text* t = labelBottom.Get()) t->text = StringExtensions::ToCase(entry.bottomLine, stringCase);
    if (TweenBase* t = tweenBottom.Get()) t->Play(true, TweenBase::Direction::Forward);
    co_await after(entry.finishTime);
    ScriptedTextHide(tweenTop.Get());
    ScriptedTextHide(tweenBottom.Get());
  }
  // This too counts from the start, not from the last entry: a `finalTime` of 8 after a last
  // finish at 10 is already past, so the activations follow without a further delay.
  co_await after(finalTime);
  for (const Handle<GameObject>& g : finalActivations)
    if (GameObject* o = g.Get()) o->SetActive(true);
  Log::Info("ScriptedTextPlayer complete");
}

void ScriptedTextPlayer::ScriptedText::DescribeType(Reflect::TypeBuilder<ScriptedText>& t) {
  t.FullName("ScriptedTextPlayer.ScriptedText");
  t.Field("topTime", &ScriptedText::topTime);
  t.Field("topLine", &ScriptedText::topLine);
  t.Field("bottomTime", &ScriptedText::bottomTime);
  t.Field("bottomLine", &ScriptedText::bottomLine);
  t.Field("finishTime", &ScriptedText::finishTime);
}

void ScriptedTextPlayer::DescribeType(Reflect::TypeBuilder<ScriptedTextPlayer>& t) {
  t.Base<Component>();
  t.Field("labelTop", &ScriptedTextPlayer::labelTop);
  t.Field("labelBottom", &ScriptedTextPlayer::labelBottom);
  t.Field("tweenTop", &ScriptedTextPlayer::tweenTop);
  t.Field("tweenBottom", &ScriptedTextPlayer::tweenBottom);
  t.Field("stringCase", &ScriptedTextPlayer::stringCase);
  t.Field("script", &ScriptedTextPlayer::script);
  t.Field("finalTime", &ScriptedTextPlayer::finalTime);
  t.Field("finalActivations", &ScriptedTextPlayer::finalActivations);
  t.Field("borderImage", &ScriptedTextPlayer::borderImage);
  t.Method("Begin", &ScriptedTextPlayer::Begin);
}

REGISTER_TYPE(ScriptedTextPlayer::ScriptedText)
REGISTER_TYPE(ScriptedTextPlayer)
