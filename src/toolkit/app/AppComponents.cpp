/*
 * Links scene objects to facts and services of the application. Two components poll every frame
 * and publish what they read through observables, while the others act once, at startup or when
 * called.
 */
#include "toolkit/app/AppComponents.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/SceneManager.h"
#include "engine/text/Format.h"
#include "engine/ui/Text.h"

void FramerateHelper::Update() {
  // Paused (no scaled time): keep the last reading.
  if (Time::deltaTime() == 0.0f) return;
  float real = Time::unscaledDeltaTime();
  // Guards the division below against a zero or negative time.
  if (real <= 0.0f) return;
  // A real frame time of 0.016 s gives 62.5 before rounding to a whole number, 0.04 s gives 25.
  framerate.SetValue(Mathf::RoundToInt(1.0f / real));
}

void FramerateHelper::DescribeType(Reflect::TypeBuilder<FramerateHelper>& t) {
  t.Base<Component>();
  t.Field("framerate", &FramerateHelper::framerate);
}

void ResolutionMonitor::Update() {
  // Polled, so a resized window shows up with the next Update.
  width.SetValue(Screen::width());
  height.SetValue(Screen::height());
}

void ResolutionMonitor::DescribeType(Reflect::TypeBuilder<ResolutionMonitor>& t) {
  t.Base<Component>();
  t.Field("width", &ResolutionMonitor::width);
  t.Field("height", &ResolutionMonitor::height);
}

void VersionLabel::Start() {
  if (Text* l = label.Get()) l->text = Format(format, Application::version());
}

void VersionLabel::DescribeType(Reflect::TypeBuilder<VersionLabel>& t) {
  t.Base<Component>();
  t.Field("label", &VersionLabel::label);
  t.Field("format", &VersionLabel::format);
}

void QuitGame::Quit() { Application::Quit(); }

void QuitGame::DescribeType(Reflect::TypeBuilder<QuitGame>& t) {
  t.Base<Component>();
  t.Method("Quit", &QuitGame::Quit);
}

void KeepAcrossScenes::Awake() {
  // The object must leave its parent first, as a child would be destroyed along with a parent that
  // the scene load removes.
  gameObject()->transform().SetParent(nullptr, true);
  SceneManager::DontDestroyOnLoad(*gameObject());
}

void KeepAcrossScenes::DescribeType(Reflect::TypeBuilder<KeepAcrossScenes>& t) { t.Base<Component>(); }

REGISTER_TYPE(FramerateHelper)
REGISTER_TYPE(ResolutionMonitor)
REGISTER_TYPE(VersionLabel)
REGISTER_TYPE(QuitGame)
REGISTER_TYPE(KeepAcrossScenes)
