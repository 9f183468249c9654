/*
 * Runs a repeating cycle of timed turns that set the prevailing wind. Update counts the timer down
 * and opens the pin, and the rest of the cycle is driven by tweens finishing: the size tween
 * enables or disables the pin, the warning tween applies the command and loads the next wait, and
 * the head tween writes the wind. pinTransitionState tells the one size handler whether it has
 * finished opening or closing. Where a size, warning or head tween is missing, its handler is
 * called directly, so the cycle still advances.
 */
#include "disasters/wind/Fan.h"

#include <cmath>

#include "disasters/kinds/DataPlace.h"
#include "disasters/wind/WindState.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/data/XmlRecord.h"
#include "engine/io/Log.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "foundation/events/DependencyLocator.h"
#include "toolkit/effects/ParticleSystemManager.h"
#include "toolkit/tween/TransformTweens.h"
#include "toolkit/tween/TweenBase.h"

// The names given here are part of the stored XML format, so changing one affects landmark data
// already written.
void Fan::Command::DescribeType(Reflect::TypeBuilder<Command>& t) {
  t.FullName("Fan.Command");
  t.Attribute("XmlName=Command");
  t.Field("time", &Command::time);
  t.Field("angle", &Command::angle);
}

std::string Fan::WriteCommands(const std::vector<Command>& list) {
  return XmlRecord::Write(Reflect::TypeOf<std::vector<Command>>(), &list);
}

// A false result and a thrown parse error both become nullopt, and a partly filled list is
// dropped. A readable but empty list is returned as an empty vector, which SetPacketData accepts
// without a warning.
std::optional<std::vector<Fan::Command>> Fan::ReadCommands(const std::string& text) {
  std::vector<Command> list;
  try {
    if (!XmlRecord::Read(Reflect::TypeOf<std::vector<Command>>(), &list, text)) return std::nullopt;
  } catch (const XmlRecordError&) {
    return std::nullopt;
  }
  return list;
}

void Fan::SetPacketData(const std::string& data) {
  if (auto list = ReadCommands(data)) {
    commands = std::move(*list);
  } else {
    Log::Warning("{0}: the fan's stored commands cannot be read; it keeps none", name());
    commands.clear();
  }
  // Back to the first command, because the old index could lie past the end of a shorter new list.
  // Start sets the same two values, so data may arrive before or after it.
  currentCommandIndex = 0;
  timer = commands.empty() ? 0.0f : commands.front().time;
}

// ------------------------------------------------------------------- life

void Fan::Start() {
  if (!windState.Get()) windState = DependencyLocator::Locate<WindState>();
  // HandleHeadFinished also runs when this tween ends, so the fan can set the wind before its
  // first command.
  if (TweenTransform* head = tweenRotation.Get()) head->TweenTo(Quaternion::identity());
  currentCommandIndex = 0;
  timer = commands.empty() ? 0.0f : commands.front().time;
  if (GameObject* canvas = pinCanvas.Get())
    if (const Camera* main = Camera::main()) canvas->transform().LookAt(main->transform().position());
  ShowCanvas(false);
}

// Each token is kept with the handle of its tween, so OnDisable can remove exactly what was added
// here and skip tweens that are gone by then.
void Fan::OnEnable() {
  const auto listen = [this](const Handle<TweenBase>& tween, void (Fan::*handler)()) {
    if (TweenBase* t = tween.Get())
      subscriptions_.emplace_back(tween, t->OnFinished.Add([this, handler] { (this->*handler)(); }));
  };
  listen(pinGraphicTween, &Fan::HandleSizeFinished);
  listen(pinWarningTween, &Fan::HandleWarningFinished);
  listen(Handle<TweenBase>(tweenRotation.Get()), &Fan::HandleHeadFinished);
}

void Fan::OnDisable() {
  for (auto& [tween, token] : subscriptions_)
    if (TweenBase* t = tween.Get()) t->OnFinished.Remove(token);
  subscriptions_.clear();
}

void Fan::Update() {
  if (commands.empty()) return;  // never turns, never opens its pin
  if (timer > 0.0f) {
    timer -= Time::deltaTime();
    // Only a fully closed pin is opened. With a time of 15 and countdownSeconds of 5, the pin
    // starts to open after about 10 seconds.
    if (timer <= countdownSeconds && pinTransitionState == TransitionState::Disabled) {
      ShowLabel(false);
      ShowWarning(false);
      ShowCanvas(true);
      // Set before the tween plays, because HandleSizeFinished reads it to tell opening from
      // closing.
      pinTransitionState = TransitionState::TransitioningOn;
      if (TweenBase* size = pinGraphicTween.Get())
        size->Play(true, TweenBase::Direction::Forward);
      else
        HandleSizeFinished();
    }
  }
  // The turn needs both an elapsed timer and a fully open pin, so a slow opening tween delays it.
  // The two warning flags keep the warning from being started again on every frame while it plays.
  if (timer <= 0.0f && pinTransitionState == TransitionState::Enabled && !warningShown_ && !warningPending_) {
    ShowLabel(false);
    ShowWarning(true);
    const float angle = commands[static_cast<size_t>(currentCommandIndex)].angle;
    if (TweenBase* warning = pinWarningTween.Get()) {
      // The sign of the angle picks the way the warning faces: 90 leaves it at yaw 0, while -90
      // turns it to yaw -180.
      warning->transform().SetLocalEulerAngles(Vector3(0.0f, angle >= 0.0f ? 0.0f : -180.0f, 0.0f));
      warningPending_ = true;
      warning->Play(true, TweenBase::Direction::Forward);
    } else {
      HandleWarningFinished();
    }
  }
  // Rounded up, so 4.2 seconds left reads 5 and the text goes blank only at zero or below. The
  // label is rewritten only when the whole number changes, and also while it is hidden.
  const int shown = static_cast<int>(std::ceil(timer));
  if (shown != lastCountdownTimer) {
    lastCountdownTimer = shown;
    SetLabel(shown > 0 ? std::to_string(shown) : std::string());
  }
}

void Fan::HandleSizeFinished() {
  if (pinTransitionState == TransitionState::TransitioningOn) {
    ShowLabel(true);
    ShowWarning(false);
    pinTransitionState = TransitionState::Enabled;
  } else if (pinTransitionState == TransitionState::TransitioningOff) {
    ShowLabel(false);
    ShowWarning(false);
    ShowCanvas(false);
    pinTransitionState = TransitionState::Disabled;
  }
}

// Applies the current command, then moves on to the next one, wrapping at the end of the list. The
// empty check matters because SetPacketData can clear the commands while the warning is still
// playing.
void Fan::HandleWarningFinished() {
  warningPending_ = false;
  if (commands.empty()) return;
  Rotate(commands[static_cast<size_t>(currentCommandIndex)].angle);
  currentCommandIndex = (currentCommandIndex + 1) % static_cast<int>(commands.size());
  // Added rather than assigned, so the last frame's overshoot is carried over: -0.01 plus a time
  // of 10 gives 9.99. The timer stands still while the warning plays, so that time comes on top of
  // the command's wait.
  timer += commands[static_cast<size_t>(currentCommandIndex)].time;
  ShowLabel(false);
  ShowWarning(false);
  ShowCanvas(true);
  pinTransitionState = TransitionState::TransitioningOff;
  if (TweenBase* size = pinGraphicTween.Get())
    size->Play(false, TweenBase::Direction::Reverse);
  else
    HandleSizeFinished();
}

// Turns are summed in currentAngle and applied as an absolute heading, so 90 followed by -180 ends
// at -90. With a head tween the wind changes only when the turn is complete; without one it
// changes at once.
void Fan::Rotate(float angle) {
  currentAngle += angle;
  const Quaternion heading = Quaternion::AngleAxis(currentAngle, Vector3::up());
  if (TweenTransform* head = tweenRotation.Get()) {
    head->TweenTo(heading);
  } else {
    transform().SetRotation(heading);
    HandleHeadFinished();
  }
  if (AudioSource* sound = rotationAudioSource.Get()) sound->Play();
}

void Fan::HandleHeadFinished() {
  WindState* wind = windState.Get();
  if (!wind) return;
  // The wind follows whatever really turns: the tween's target if it has one, else the tween's own
  // object, else the fan itself.
  const TweenTransform* head = tweenRotation.Get();
  const GameObject* target = head ? head->transformTarget.Get() : nullptr;
  const Transform& t = target ? target->transform() : (head ? head->transform() : transform());
  wind->prevailingWind.SetValue(t.right());
}

void Fan::Dismiss() {
  if (ParticleSystemManager* particles = windParticleSystemManager.Get()) {
    // The particles move up to the fan's parent first, so they no longer depend on the fan's own
    // object while they fade out.
    if (GameObject* g = gameObject(); g && g->transform().parent())
      particles->transform().SetParent(g->transform().parent(), true);
    particles->Dismiss();
  }
  SetEnabled(false);
}

void Fan::ShowLabel(bool shown) {
  labelShown_ = shown;
  if (Text* label = pinCountdownLabel.Get()) label->gameObject()->SetActive(shown);
}

// The flag is set even without a warning tween, since Update and WarningShown rely on it and not
// on the object's state.
void Fan::ShowWarning(bool shown) {
  warningShown_ = shown;
  if (TweenBase* warning = pinWarningTween.Get()) warning->gameObject()->SetActive(shown);
}

void Fan::ShowCanvas(bool shown) {
  if (GameObject* canvas = pinCanvas.Get()) canvas->SetActive(shown);
}

void Fan::SetLabel(const std::string& text) {
  if (Text* label = pinCountdownLabel.Get()) label->text = text;
}

void Fan::OnValidate() {
  for (size_t i = 0; i < commands.size(); ++i) {
    const float time = commands[i].time;
    // Written as a negated comparison so that NaN is reported too; infinity needs the second test.
    // Bad values are only logged, not corrected.
    if (!(time > 0.0f) || !std::isfinite(time))
      Log::Error("{0}: Fan.commands[{1}].time must be a positive number of seconds ({2})", DataPlace(*this), i, time);
    if (!std::isfinite(commands[i].angle))
      Log::Error("{0}: Fan.commands[{1}].angle is not a number", DataPlace(*this), i);
  }
}

void Fan::DescribeType(Reflect::TypeBuilder<Fan>& t) {
  t.Base<Component>();
  t.Field("tweenRotation", &Fan::tweenRotation);
  t.Field("rotationAudioSource", &Fan::rotationAudioSource);
  t.Field("windParticleSystemManager", &Fan::windParticleSystemManager);
  t.Field("pinCanvas", &Fan::pinCanvas);
  t.Field("pinGraphicTween", &Fan::pinGraphicTween);
  t.Field("pinCountdownLabel", &Fan::pinCountdownLabel);
  t.Field("pinWarningTween", &Fan::pinWarningTween);
  t.Field("commands", &Fan::commands);
  t.Field("countdownSeconds", &Fan::countdownSeconds);
  t.Field("currentAngle", &Fan::currentAngle).serialized = false;
  t.Field("pinTransitionState", &Fan::pinTransitionState).serialized = false;
  t.Field("timer", &Fan::timer).serialized = false;
  t.Field("windState", &Fan::windState);
  t.Method("Rotate", &Fan::Rotate);
  t.Method("Dismiss", &Fan::Dismiss);
}

REGISTER_TYPE(Fan::Command)
REGISTER_TYPE(Fan)
