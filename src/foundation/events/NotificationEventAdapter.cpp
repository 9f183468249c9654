/*
 * Links an application event, known only by the name stored in the scene, to a SceneEvent.
 * OnEnable looks the name up, obtains the event instance and subscribes one of two untyped
 * handlers, depending on whether the event has a payload. Both handlers end in
 * OnNotificationEvent, which starts the Raise routine. The token kept by OnEnable is what
 * OnDisable disposes.
 */
#include "foundation/events/NotificationEventAdapter.h"

#include "engine/io/Log.h"
#include "engine/routine/Routine.h"
#include "foundation/binding/BindingAttributes.h"
#include "foundation/binding/BoxedValue.h"
#include "foundation/events/NotificationEventHelpers.h"

using namespace Vantor::Core::Events;

void NotificationEventAdapter::OnEnable() {
  if (notificationEvent.empty()) return;
  const EventClass* eventClass = NotificationEventHelpers::FindEventClass(notificationEvent);
  if (!eventClass) {
    Log::Error("[NotificationEventAdapter] Could not find type '" + notificationEvent +
               "'. Did you rename or move the event class?");
    return;
  }
  if (!eventClass->getEvent) {
    Log::Error("[NotificationEventAdapter] Could not reflect GetEvent<" + eventClass->name +
               "> on GlobalEventAggregator.");
    return;
  }
  EventBase& eventInstance = eventClass->getEvent();
  // Set before subscribing, because the payload handler dereferences it and a publication may
  // arrive as soon as the subscription exists.
  payloadType = eventClass->payloadType ? eventClass->payloadType() : nullptr;

  Notification::Delegate<void(const void*)> handler =
      payloadType
          ? Notification::Delegate<void(const void*)>(this, &NotificationEventAdapter::OnNotificationEventPayload)
          : Notification::Delegate<void(const void*)>(this, &NotificationEventAdapter::OnUntypedPublication);
  subscriptionToken =
      eventInstance.SubscribeUntyped(std::move(handler), Notification::ThreadOption::PublisherThread, false);
  if (!subscriptionToken)
    Log::Warning(
        payloadType ? "[NotificationEventAdapter] Payload subscription returned a null or non-SubscriptionToken object."
                    : "[NotificationEventAdapter] Subscription returned a null or non-SubscriptionToken object.");
}

void NotificationEventAdapter::OnDisable() {
  // There is no token when the name was empty or the lookup failed, so disabling then has nothing
  // to undo.
  if (!subscriptionToken) return;
  subscriptionToken->Dispose();
  subscriptionToken.reset();
}

void NotificationEventAdapter::OnUntypedPublication(const void*) { OnNotificationEvent(); }

void NotificationEventAdapter::OnNotificationEventPayload(const void* payload) {
  // The payload is read here, during the delivery, because its address does not outlive the call;
  // Raise may resume later and so is not given it.
  Log::Info("[NotificationEventAdapter] Received payload: {0}", ToFormatArg(*payloadType, payload));
  OnNotificationEvent();
}

void NotificationEventAdapter::OnNotificationEvent() { StartRoutine(Raise()); }

// Each publication starts its own routine, so two in one frame invoke the event twice. Immediately
// reaches neither wait.
Routine NotificationEventAdapter::Raise() {
  if (applyChanges == ApplyChanges::EndOfFrame)
    co_await WaitForEndOfFrame();
  else if (applyChanges == ApplyChanges::NextFrame)
    co_await NextFrame();
  event.Invoke();
}

void NotificationEventAdapter::DescribeType(Reflect::TypeBuilder<NotificationEventAdapter>& t) {
  t.Base<Component>();
  t.Field("notificationEvent", &NotificationEventAdapter::notificationEvent)
      .attributes.emplace_back(NotificationEventReferenceAttribute::Name);
  t.Field("event", &NotificationEventAdapter::event);
  t.Field("applyChanges", &NotificationEventAdapter::applyChanges);
}

REGISTER_TYPE(NotificationEventAdapter)
