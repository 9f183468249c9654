#pragma once
// Raises a scene event when the application event named in the scene is
// published: subscribed while enabled (held weakly, delivered on the
// publishing thread), unsubscribed when disabled. Every publication raises
// the event once, at once or later in the frame as applyChanges says.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/SceneEvent.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/routine/Routine.h"
#include "foundation/events/SubscriptionToken.h"

class NotificationEventAdapter : public Component {
 public:
  REFLECT_NESTED_ENUM(ApplyChanges, int, Immediately = 0, EndOfFrame = 1, NextFrame = 2)

  // Full name of an event class registered with REGISTER_NOTIFICATION_EVENT.
  std::string notificationEvent;
  SceneEvent event;
  ApplyChanges applyChanges = ApplyChanges::Immediately;

  static void DescribeType(Reflect::TypeBuilder<NotificationEventAdapter>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnNotificationEvent();
  void OnUntypedPublication(const void* none);
  void OnNotificationEventPayload(const void* payload);
  Routine Raise();

  std::shared_ptr<Vantor::Core::Events::SubscriptionToken> subscriptionToken;
  const Reflect::TypeInfo* payloadType = nullptr;
};
