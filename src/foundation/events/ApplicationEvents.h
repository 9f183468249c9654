#pragma once
// The game's application-wide events, reached through GlobalEventAggregator.
#include "foundation/events/NotificationEvent.h"
#include "foundation/rules/Enumerations.h"
#include "foundation/rules/NeighbourEnumerations.h"

// The end of a level (Lose, Win), then its completion (LoseComplete,
// WinComplete) once the end timer has run out or the end is skipped.
class GameOverEvent : public Vantor::Core::Events::NotificationEvent<GameEndType> {};

// A task's result, from level scripts and the setpiece charge tracker.
class CustomTaskResultEvent : public Vantor::Core::Events::NotificationEvent<Result> {};

// The input kinds now present, whenever the active input device changes.
class InputTypeChangedEvent : public Vantor::Core::Events::NotificationEvent<InputType> {};

// The screen's safe area or its override changed.
class SafeAreaEvent : public Vantor::Core::Events::NotificationEvent<> {};
