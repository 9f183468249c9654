#pragma once
#include "engine/reflect/EnumInfo.h"

namespace Vantor::Core::Events::Notification {

// Where a subscriber is called: on the publishing thread, or on a pool thread.
REFLECT_ENUM(ThreadOption, int, PublisherThread = 0, BackgroundThread = 1)

}  // namespace Vantor::Core::Events::Notification
