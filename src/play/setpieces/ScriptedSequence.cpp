/*
 * Runs an authored list of disasters against the scene clock. Begin starts a single routine and
 * may turn the prevailing wind; the routine then takes the entries in list order, waits until each
 * one's time has passed, turns its tile into a world position and has the disaster manager spawn
 * there. The times of the entries count from one shared start, not from the entry before. The
 * stored routine handle is also what tells a begun sequence from one that has yet to begin.
 */
#include "play/setpieces/ScriptedSequence.h"

#include "disasters/kinds/DisasterManager.h"
#include "disasters/wind/WindState.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/io/Log.h"
#include "engine/math/Quaternion.h"
#include "engine/reflect/EnumInfo.h"
#include "foundation/events/DependencyLocator.h"
#include "world/terrain/WorldBehaviour.h"

void ScriptedEvent::DescribeType(Reflect::TypeBuilder<ScriptedEvent>& t) {
  t.Field("time", &ScriptedEvent::time);
  t.Field("disaster", &ScriptedEvent::disaster);
  t.Field("category", &ScriptedEvent::category);
  t.Field("tile", &ScriptedEvent::tile);
}

void ScriptedSequence::Begin() {
  if (routine_.IsValid()) return;
  routine_ = StartRoutine(Run());
  if (!routine_.IsValid()) return;  // refused on an inactive object: a later Begin may start it
  // Placed after the start check so that a refused Begin leaves the wind as it was. The unit +z
  // vector is rotated about the up axis: 0 degrees gives (0, 0, 1), 180 gives (0, 0, -1).
  if (setWind) {
    if (WindState* wind = WindState::Find(windState))
      wind->prevailingWind.SetValue(Quaternion::AngleAxis(windAngle, Vector3::up()) * Vector3(0.0f, 0.0f, 1.0f));
  }
}

Routine ScriptedSequence::Run() {
  const float start = Time::timeSinceLevelLoad();
  Log::Info("ScriptedSequence initiated @ {0}", start);
  if (AudioSource* sound = GetComponent<AudioSource>()) sound->Play();
  // Loops over a copy, since the routine suspends inside the loop and a change to `sequence`
  // during a wait would otherwise invalidate the iteration.
  for (const ScriptedEvent& event : std::vector<ScriptedEvent>(sequence)) {
    // With a start at 12 s, an event time of 3 fires just after 15 s. An entry earlier than its
    // predecessor is not sorted forward; it fires right after it without waiting.
    const float at = start + event.time;
    // Strictly past: an event at 0 fires in the first frame after Begin.
    while (Time::timeSinceLevelLoad() <= at) co_await NextFrame();
    // Looked up again for every event, after the wait, so no raw pointer is carried across a
    // suspension.
    City::WorldBehaviour* w = DependencyLocator::Resolve(world);
    ::DisasterManager* disasters = DependencyLocator::Resolve(disasterManager);
    // A missing manager ends the whole run, so the remaining events are dropped too; with both
    // missing, the warning names the world.
    if (!w || !disasters) {
      Log::Warning("{0}: no {1} to spawn the scripted disasters with", gameObject()->name(),
                   w ? "disasterManager" : "world");
      co_return;
    }
    const Vector3 position = w->GetWorldPositionFromTile(event.tile);
    disasters->SpawnDisaster(event.disaster, event.category, position, Vector3::up(), false);
    Log::Info("spawn {0}x{1} @{2}", event.category, Reflect::EnumName(event.disaster),
              Format("({0:F2}, {1:F2}, {2:F2})", position.x, position.y, position.z));
  }
  Log::Info("ScriptedSequence complete");
}

// These checks only warn: Run hands the category and the type to the disaster manager exactly as
// authored.
void ScriptedSequence::OnValidate() {
  for (size_t i = 0; i < sequence.size(); ++i) {
    const ScriptedEvent& e = sequence[i];
    if (e.category < 1 || e.category > 5)
      Log::Warning("{0}: sequence[{1}].category {2} is outside 1..5", gameObject()->name(), i, e.category);
    if (e.disaster == DisasterType::None) Log::Warning("{0}: sequence[{1}].disaster is None", gameObject()->name(), i);
  }
}

void ScriptedSequence::DescribeType(Reflect::TypeBuilder<ScriptedSequence>& t) {
  t.Base<Component>();
  t.Field("world", &ScriptedSequence::world);
  t.Field("disasterManager", &ScriptedSequence::disasterManager);
  t.Field("sequence", &ScriptedSequence::sequence);
  t.Field("setWind", &ScriptedSequence::setWind);
  t.Field("windAngle", &ScriptedSequence::windAngle);
  t.Field("windState", &ScriptedSequence::windState);
  t.Method("Begin", &ScriptedSequence::Begin);
}

REGISTER_TYPE(ScriptedEvent)
REGISTER_TYPE(ScriptedSequence)
