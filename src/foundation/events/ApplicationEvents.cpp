/*
 * Registers the four application event classes, whose behaviour comes entirely from their
 * NotificationEvent base.
 */
#include "foundation/events/ApplicationEvents.h"

#include "foundation/events/NotificationEventHelpers.h"

REGISTER_NOTIFICATION_EVENT(GameOverEvent)
REGISTER_NOTIFICATION_EVENT(CustomTaskResultEvent)
REGISTER_NOTIFICATION_EVENT(InputTypeChangedEvent)
REGISTER_NOTIFICATION_EVENT(SafeAreaEvent)
