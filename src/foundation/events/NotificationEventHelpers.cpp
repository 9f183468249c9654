/*
 * Keeps one table of event classes for the whole process, filled by registration and searched by
 * name. Every access locks the table's mutex. Returned pointers stay valid after the lock is
 * released, because entries are only appended, never changed or removed.
 */
#include "foundation/events/NotificationEventHelpers.h"

#include <deque>
#include <mutex>

namespace Vantor::Core::Events {
namespace {

struct EventClassTable {
  std::mutex mutex;
  std::deque<EventClass> classes;  // stable addresses
};
EventClassTable& Table() {
  // Built on first use, since registrations run during static initialisation, in no fixed order
  // between source files.
  static EventClassTable table;
  return table;
}

}  // namespace

void NotificationEventHelpers::RegisterEventClass(EventClass eventClass) {
  EventClassTable& t = Table();
  std::lock_guard lock(t.mutex);
  for (const EventClass& c : t.classes)
    if (c.fullName == eventClass.fullName) return;
  t.classes.push_back(std::move(eventClass));
}

const EventClass* NotificationEventHelpers::FindEventClass(std::string_view name) {
  EventClassTable& t = Table();
  std::lock_guard lock(t.mutex);
  const EventClass* byShortName = nullptr;
  int shortMatches = 0;
  for (const EventClass& c : t.classes) {
    if (c.fullName == name) return &c;
    if (c.name == name) {
      byShortName = &c;
      ++shortMatches;
    }
  }
  // With A.Over and B.Over registered, "Over" matches twice and gives null, while "A.Over" returns
  // at once.
  return shortMatches == 1 ? byShortName : nullptr;
}

std::vector<const EventClass*> NotificationEventHelpers::EventClasses() {
  EventClassTable& t = Table();
  std::lock_guard lock(t.mutex);
  std::vector<const EventClass*> out;
  for (const EventClass& c : t.classes) out.push_back(&c);
  return out;
}

}  // namespace Vantor::Core::Events
