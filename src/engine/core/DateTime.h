#pragma once
// A date and time of day in 100-nanosecond ticks from 0001-01-01 00:00:00,
// with the kind of clock it was read from. The zero value is that first
// instant, the "never" of saved records. Its text is the invariant
// round-trip form, "2024-05-01T13:45:30.1234567" followed by "Z" for UTC
// times or the local offset ("+02:00") for local ones, so a saved time reads
// back as the same time.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/reflect/EnumInfo.h"
#include "engine/reflect/ReflectExtern.h"

REFLECT_ENUM(DateTimeKind, int, Unspecified = 0, Utc = 1, Local = 2)

class DateTime {
 public:
  static constexpr int64_t TicksPerSecond = 10'000'000;
  static constexpr int64_t TicksPerDay = 86'400 * TicksPerSecond;
  static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999

  constexpr DateTime() = default;
  // Both throw std::out_of_range for a time outside years 1 to 9999.
  explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
           DateTimeKind kind = DateTimeKind::Unspecified);

  static DateTime Now();  // local
  static DateTime UtcNow();
  static DateTime Today();  // local midnight

  int64_t Ticks() const { return ticks_; }
  DateTimeKind Kind() const { return kind_; }
  DateTime Date() const { return DateTime(ticks_ - ticks_ % TicksPerDay, kind_); }
  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const { return static_cast<int>(ticks_ / (3600 * TicksPerSecond) % 24); }
  int Minute() const { return static_cast<int>(ticks_ / (60 * TicksPerSecond) % 60); }
  int Second() const { return static_cast<int>(ticks_ / TicksPerSecond % 60); }
  // 1 for the first of January, up to 366.
  int DayOfYear() const;

  // Throw std::out_of_range when the result leaves years 1 to 9999.
  DateTime AddTicks(int64_t ticks) const;
  DateTime AddDays(int days) const { return AddTicks(static_cast<int64_t>(days) * TicksPerDay); }
  DateTime ToLocalTime() const;
  DateTime ToUniversalTime() const;

  std::string ToString() const;
  // The game's texts are English, so the short forms are the English ones
  // ("3/1/2024", "4:05 PM"), of the local time (a UTC time is turned to
  // local first; an unspecified one is taken as local).
  std::string ToShortDateString() const;
  std::string ToShortTimeString() const;
  // The month and day of the local time, as in "March 1".
  std::string ToMonthDayString() const;
  static bool TryParse(std::string_view text, DateTime& out);

  // Like the clock itself, equality and order look at the ticks only.
  friend bool operator==(DateTime a, DateTime b) { return a.ticks_ == b.ticks_; }
  friend auto operator<=>(DateTime a, DateTime b) { return a.ticks_ <=> b.ticks_; }

 private:
  int64_t ticks_ = 0;
  DateTimeKind kind_ = DateTimeKind::Unspecified;
};

namespace Reflect {
template <class T>
class TypeBuilder;
}
// Described as a value read and written as its text ("dateTime" in XML).
void DescribeType(Reflect::TypeBuilder<DateTime>& t, DateTime*);

REFLECT_EXTERN(DateTime)
