#pragma once
// A landmark fan that turns the whole map's wind: it works through its
// command list for ever, waiting each command's time, counting down the
// last seconds on a pin over it, warning of the turn, then turning its head
// by the command's angle. When the head has finished turning, the
// prevailing wind becomes the head's right axis. A fan without commands
// never turns and never opens its pin.
//
// The command list is the fan's landmark packet data, stored as XML text
// (ArrayOfCommand / Command / time, angle).
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/EnumInfo.h"
#include "engine/reflect/TypeBuilder.h"
#include "world/buildings/LandmarkPacketData.h"

class AudioSource;
class ParticleSystemManager;
class Text;
class TweenBase;
class TweenTransform;
class WindState;

class Fan : public Component, public City::ILandmarkPacketData {
 public:
  REFLECT_NESTED_ENUM(TransitionState, int, Disabled = 0, TransitioningOn = 1, Enabled = 2, TransitioningOff = 3)

  struct Command {
    float time = 15.0f;   // seconds of waiting before this command's turn
    float angle = 90.0f;  // degrees added to the heading
    bool operator==(const Command&) const = default;
    static void DescribeType(Reflect::TypeBuilder<Command>& t);
  };

  Handle<TweenTransform> tweenRotation;
  Handle<AudioSource> rotationAudioSource;
  Handle<ParticleSystemManager> windParticleSystemManager;
  Handle<GameObject> pinCanvas;
  Handle<TweenBase> pinGraphicTween;
  Handle<Text> pinCountdownLabel;
  Handle<TweenBase> pinWarningTween;
  std::vector<Command> commands;
  float countdownSeconds = 5.0f;
  float currentAngle = 0.0f;
  TransitionState pinTransitionState = TransitionState::Disabled;
  float timer = 0.0f;
  int lastCountdownTimer = 0;
  Handle<WindState> windState;
  int currentCommandIndex = 0;

  // The list as stored text, and back; unreadable text gives none.
  static std::string WriteCommands(const std::vector<Command>& list);
  static std::optional<std::vector<Command>> ReadCommands(const std::string& text);

  std::string GetPacketData() const override { return WriteCommands(commands); }
  void SetPacketData(const std::string& data) override;

  void Rotate(float angle);
  // Lets its wind particles wind down on their own, then stops its own work.
  void Dismiss();

  // What the pin shows now.
  bool LabelShown() const { return labelShown_; }
  bool WarningShown() const { return warningShown_; }

  static void DescribeType(Reflect::TypeBuilder<Fan>& t);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnValidate() override;

 private:
  void HandleSizeFinished();
  void HandleWarningFinished();
  void HandleHeadFinished();
  void ShowLabel(bool shown);
  void ShowWarning(bool shown);
  void ShowCanvas(bool shown);
  void SetLabel(const std::string& text);
  std::vector<std::pair<Handle<TweenBase>, uint64_t>> subscriptions_;
  bool labelShown_ = false;
  bool warningShown_ = false;
  bool warningPending_ = false;
};
