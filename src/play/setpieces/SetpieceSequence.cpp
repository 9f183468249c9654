/*
 * Plays one of two cue lists when a level ends. Activate records the end type and switches the
 * object on, which leads to OnEnable; that picks the list, moves the object up one level in the
 * hierarchy and hands a copy of the list to the PlayCues routine. Replacement lose cues must
 * therefore arrive before the activation to be played.
 */
#include "play/setpieces/SetpieceSequence.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Log.h"
#include "engine/reflect/EnumInfo.h"

// Handles without a cue add nothing, just as PlayCues skips them. A cue with waitBefore 1,
// waitAfter 0.5 and 3 iterations counts 1 + 3 * 0.5 = 2.5 s.
float SetpieceSequence::DurationOf(const std::vector<Handle<SetpieceCue>>& cues) {
  float total = 0.0f;
  for (const Handle<SetpieceCue>& cue : cues)
    if (const SetpieceCue* c = cue.Get()) total += c->Duration();
  return total;
}

void SetpieceSequence::Activate(GameEndType type) {
  // Must be stored first: Cues() and Duration() below, and later OnEnable, choose the list by this
  // field.
  gameEndType = type;
  // The game state waits this long before it completes the end, and it
  // counts only a positive wait.
  if (!Cues().empty() && Duration() <= 0.0f)
    Log::Warning("{0}: the {1} cues last {2} s; the end completes only at the game state's longest end time",
                 gameObject()->name(), type >= GameEndType::Win ? "win" : "lose", Duration());
  gameObject()->SetActive(true);
}

void SetpieceSequence::SetLoseCues(const std::vector<Handle<Component>>& cues) {
  // The old list goes even when `cues` is empty, which leaves a loss without cues. Empty handles
  // are dropped without a warning.
  loseCues.clear();
  for (const Handle<Component>& handle : cues) {
    Component* c = handle.Get();
    if (auto* cue = dynamic_cast<SetpieceCue*>(c)) {
      loseCues.emplace_back(cue);
    } else if (c) {
      Log::Warning("{0}: {1} is no SetpieceCue and is left out of the lose cues", gameObject()->name(),
                   c->gameObject()->name());
    }
  }
}

void SetpieceSequence::OnEnable() {
  if (played_) return;
  played_ = true;
  // The closing scene leaves the object it was authored under (a
  // megastructure that may be destroyed) for that object's parent.
  Transform& self = transform();
  // An object at Level/Plant/Scene ends up at Level/Scene; one without a parent stays where it is.
  if (Transform* parent = self.parent()) self.SetParent(parent->parent());
  // The list is passed by value, so the running routine owns its copy and a later SetLoseCues
  // cannot disturb it.
  StartRoutine(PlayCues(Cues()));
}

Routine SetpieceSequence::PlayCues(std::vector<Handle<SetpieceCue>> cues) {
  for (const Handle<SetpieceCue>& handle : cues) {
    const SetpieceCue* cue = handle.Get();
    if (!cue) continue;
    // The timing is copied before the first wait because the cue may be destroyed while the
    // routine is suspended.
    const float waitBefore = cue->waitBefore;
    const float waitAfter = cue->waitAfter;
    const int iterations = cue->iterations;
    if (waitBefore > 0.0f) co_await WaitForSeconds(waitBefore);
    // Zero or fewer iterations leave just the wait before. With no waitAfter, 3 iterations raise
    // the event three times without yielding a frame.
    for (int i = 0; i < iterations; ++i) {
      // Fetched anew through the handle each time: a cue that has gone raises nothing, yet its
      // waits still run, so later cues keep their times.
      if (const SetpieceCue* live = handle.Get()) live->cueEvent.Invoke();
      if (waitAfter > 0.0f) co_await WaitForSeconds(waitAfter);
    }
  }
}

void SetpieceSequence::OnValidate() {
  for (const char* field : {"winCues", "loseCues"}) {
    const auto& cues = field[0] == 'w' ? winCues : loseCues;
    if (!cues.empty() && DurationOf(cues) <= 0.0f)
      Log::Warning("{0}: {1} last {2} s; a closing scene needs a positive length", gameObject()->name(), field,
                   DurationOf(cues));
    for (const Handle<SetpieceCue>& cue : cues)
      if (!cue) Log::Warning("{0}: {1} holds an empty cue", gameObject()->name(), field);
  }
}

void SetpieceSequence::DescribeType(Reflect::TypeBuilder<SetpieceSequence>& t) {
  t.Base<Component>();
  t.Field("winCues", &SetpieceSequence::winCues);
  t.Field("loseCues", &SetpieceSequence::loseCues);
  t.Field("gameEndType", &SetpieceSequence::gameEndType);
}

REGISTER_TYPE(SetpieceSequence)
REGISTER_TYPE(SetpieceCue)
