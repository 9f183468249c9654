/*
 * Drives the language cycle from a routine that calls Step once per frame. Step turns key presses
 * into a signed speed, collects real time scaled by it, and moves to a neighbouring language when
 * enough has gathered.
 */
#include "toolkit/app/DebugLocalization.h"

#include <cstdlib>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "foundation/util/Localization.h"

void DebugLocalization::Start() {
  // Otherwise the first Step would count all the time since startup.
  lastTime = Time::realtimeSinceStartup();
  StartRoutine(Cycle());
}

Routine DebugLocalization::Cycle() {
  for (;;) {
    Step();
    co_await NextFrame();
  }
}

void DebugLocalization::Step() {
  if (Input::GetKeyDown(iterateFasterKey)) ++currentMultiplier;
  if (Input::GetKeyDown(iterateSlowerKey)) --currentMultiplier;
  float now = Time::realtimeSinceStartup();
  // At multiplier 2 or -2, half a second adds 1.0; at 0 nothing is added.
  timer += (now - lastTime) * static_cast<float>(std::abs(currentMultiplier));
  lastTime = now;
  if (timer <= iterationTime) return;
  // Keeps the remainder, so 1.3 leaves 0.3 and one call changes the language at most once.
  timer -= iterationTime;
  std::vector<std::string> languages = Localization::Languages();
  if (languages.empty()) return;
  const int count = static_cast<int>(languages.size());
  index += currentMultiplier < 0 ? -1 : 1;
  // Wraps at both ends: with three languages, 2 goes on to 0 and 0 back to 2.
  if (index >= count) index = 0;
  if (index < 0) index = count - 1;
  Localization::SetCurrentLanguage(languages[static_cast<size_t>(index)]);
}

void DebugLocalization::DescribeType(Reflect::TypeBuilder<DebugLocalization>& t) {
  t.Base<Component>();
  t.Attribute(GlobalAttribute::Name);
  t.Field("iterateSlowerKey", &DebugLocalization::iterateSlowerKey);
  t.Field("iterateFasterKey", &DebugLocalization::iterateFasterKey);
  t.Field("iterationTime", &DebugLocalization::iterationTime);
  t.Field("currentMultiplier", &DebugLocalization::currentMultiplier);
  t.Field("lastTime", &DebugLocalization::lastTime);
  t.Field("timer", &DebugLocalization::timer);
  t.Field("index", &DebugLocalization::index);
}

REGISTER_TYPE(DebugLocalization)
