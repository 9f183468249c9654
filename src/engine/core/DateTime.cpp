/*
 * Represents a moment as a count of 100-nanosecond ticks from 0001-01-01 plus a kind: UTC, local
 * or unspecified. Calendar fields are not stored; they are worked out from the day number on
 * request by a pair of inverse conversions. Moves between UTC and local time ask the C library for
 * the zone's offset at that instant. The text form carries the kind in its suffix (Z, an offset or
 * nothing), and the type registration at the end uses that form.
 */
#include "engine/core/DateTime.h"

#include <time.h>

#include <cstdio>
#include <stdexcept>

#include "engine/reflect/TypeBuilder.h"

namespace {

constexpr int64_t kTicksPerMinute = 60 * DateTime::TicksPerSecond;
constexpr int64_t kUnixEpochTicks = 719'162 * DateTime::TicksPerDay;  // 1970-01-01

// Days from 0001-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // January and February count as the end of the previous year, which puts the leap day last and
  // keeps the month formula free of leap cases.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // With March as month 0, (153 * month + 2) / 5 is the number of days before that month: 0 for
  // March, 31 for April, 61 for May.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years always hold 146097 days. For 0001-01-01 the year becomes 0 and the day of the year
  // 306, and 306 - 719468 + 719162 gives day 0.
  return era * 146097 + doe - 719468 + 719162;  // days from 1970, then from year 1
}

void CivilFromDays(int64_t days, int& year, int& month, int& day) {
  int64_t z = days - 719162 + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes out the leap days before dividing by 365. On the last day of an era, 146096 - 100 + 4 -
  // 1 = 145999, which gives year 399 and not 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // Undoes the shift of January and February. Day 0 gives month index 10, so month 1, and year 0
  // becomes 1.
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

int DaysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // The month must already be 1 to 12, as it indexes the table; callers test it earlier in the
  // same condition.
  return month == 2 && leap ? 29 : days[month - 1];
}

bool InRange(int64_t ticks) { return ticks >= 0 && ticks <= DateTime::MaxTicks; }

// The local clock's offset from UTC, in seconds, at a UTC instant.
int64_t OffsetAtUtc(int64_t utcTicks) {
  int64_t seconds = (utcTicks - kUnixEpochTicks) / DateTime::TicksPerSecond;
  time_t t = static_cast<time_t>(seconds);
  struct tm local {};
  // When the C library cannot convert the instant, local time is taken to equal UTC.
  if (!localtime_r(&t, &local)) return 0;
  return local.tm_gmtoff;
}

// The offset in effect at a local wall-clock time: the one whose UTC instant
// shows that wall clock again (in a repeated hour, one of the two).
int64_t OffsetAtLocal(int64_t localTicks) {
  // The first guess reads the wall clock as if it were UTC, and the second corrects it. Suppose
  // clocks go from 02:00 to 03:00 as the offset changes from +1 to +2. At 01:30 the guesses are +2
  // and +1, and +1 passes the check below. At 02:30, which no clock shows, +1 fails the check and
  // +2 is returned.
  int64_t first = OffsetAtUtc(localTicks);
  int64_t second = OffsetAtUtc(localTicks - first * DateTime::TicksPerSecond);
  if (second == first) return first;
  if (OffsetAtUtc(localTicks - second * DateTime::TicksPerSecond) == second) return second;
  return first;
}

bool Digits(std::string_view s, size_t at, size_t count, int& value) {
  // Checked before any character is read, so callers may ask for positions past the end. Signs and
  // spaces are refused, so the value is never negative.
  if (at + count > s.size()) return false;
  value = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    value = value * 10 + (s[i] - '0');
  }
  return true;
}

std::string ToText(const DateTime& d) { return d.ToString(); }
bool FromText(DateTime& d, std::string_view text) { return DateTime::TryParse(text, d); }

}  // namespace

DateTime::DateTime(int64_t ticks, DateTimeKind kind) : ticks_(ticks), kind_(kind) {
  if (!InRange(ticks)) throw std::out_of_range("DateTime ticks out of range");
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind) : kind_(kind) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour < 0 ||
      hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
    throw std::out_of_range("DateTime fields out of range");
  ticks_ = DaysFromCivil(year, month, day) * TicksPerDay + (hour * 3600 + minute * 60 + second) * TicksPerSecond;
}

DateTime DateTime::UtcNow() {
  struct timespec ts {};
  clock_gettime(CLOCK_REALTIME, &ts);
  // Nanoseconds divided by 100 give ticks; the remainder is dropped.
  return DateTime(kUnixEpochTicks + static_cast<int64_t>(ts.tv_sec) * TicksPerSecond + ts.tv_nsec / 100,
                  DateTimeKind::Utc);
}

DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }
DateTime DateTime::Today() { return Now().Date(); }

int DateTime::Year() const {
  int y, m, d;
  CivilFromDays(ticks_ / TicksPerDay, y, m, d);
  return y;
}
int DateTime::Month() const {
  int y, m, d;
  CivilFromDays(ticks_ / TicksPerDay, y, m, d);
  return m;
}
int DateTime::Day() const {
  int y, m, d;
  CivilFromDays(ticks_ / TicksPerDay, y, m, d);
  return d;
}

int DateTime::DayOfYear() const {
  const int64_t days = ticks_ / TicksPerDay;
  // Counting starts at 1: on February 1 the difference is 31 and the result 32.
  return static_cast<int>(days - DaysFromCivil(Year(), 1, 1)) + 1;
}

std::string DateTime::ToShortDateString() const {
  // Only UTC values are converted. An unspecified one is shown as it stands, since ToLocalTime
  // would shift it as if it were UTC.
  const DateTime local = kind_ == DateTimeKind::Utc ? ToLocalTime() : *this;
  return std::to_string(local.Month()) + "/" + std::to_string(local.Day()) + "/" + std::to_string(local.Year());
}

std::string DateTime::ToShortTimeString() const {
  const DateTime local = kind_ == DateTimeKind::Utc ? ToLocalTime() : *this;
  // Hours 0 and 12 both show as 12, so 00:05 reads "12:05 AM" and 13:05 reads "1:05 PM".
  const int hour = local.Hour() % 12 == 0 ? 12 : local.Hour() % 12;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d:%02d %s", hour, local.Minute(), local.Hour() < 12 ? "AM" : "PM");
  return buf;
}

std::string DateTime::ToMonthDayString() const {
  static constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                                "July",    "August",   "September", "October", "November", "December"};
  const DateTime local = kind_ == DateTimeKind::Utc ? ToLocalTime() : *this;
  return std::string(kMonthNames[local.Month() - 1]) + " " + std::to_string(local.Day());
}

DateTime DateTime::AddTicks(int64_t ticks) const {
  // Compares against the room left instead of adding first, so a huge argument cannot overflow the
  // sum.
  if ((ticks > 0 && ticks > MaxTicks - ticks_) || (ticks < 0 && ticks < -ticks_))
    throw std::out_of_range("DateTime result out of range");
  return DateTime(ticks_ + ticks, kind_);
}

DateTime DateTime::ToLocalTime() const {
  // Anything not already local is taken as UTC here, including the unspecified kind.
  if (kind_ == DateTimeKind::Local) return *this;
  int64_t local = ticks_ + OffsetAtUtc(ticks_) * TicksPerSecond;
  // Near the ends of the range the offset can push the result outside; it is clamped, because the
  // constructor would throw.
  if (!InRange(local)) local = local < 0 ? 0 : MaxTicks;
  return DateTime(local, DateTimeKind::Local);
}

DateTime DateTime::ToUniversalTime() const {
  // Here an unspecified value is taken as local time, the reverse of ToLocalTime.
  if (kind_ == DateTimeKind::Utc) return *this;
  int64_t utc = ticks_ - OffsetAtLocal(ticks_) * TicksPerSecond;
  if (!InRange(utc)) utc = utc < 0 ? 0 : MaxTicks;
  return DateTime(utc, DateTimeKind::Utc);
}

std::string DateTime::ToString() const {
  int y, mo, d;
  CivilFromDays(ticks_ / TicksPerDay, y, mo, d);
  char buf[48];
  int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%07lld", y, mo, d, Hour(), Minute(), Second(),
                        static_cast<long long>(ticks_ % TicksPerSecond));
  std::string out(buf, static_cast<size_t>(n));
  if (kind_ == DateTimeKind::Utc) {
    out += 'Z';
  } else if (kind_ == DateTimeKind::Local) {
    int64_t minutes = OffsetAtLocal(ticks_) / 60;
    char sign = minutes < 0 ? '-' : '+';
    // The sign is split off first so that hours and minutes are both positive: -90 gives "-01:30".
    if (minutes < 0) minutes = -minutes;
    std::snprintf(buf, sizeof buf, "%c%02d:%02d", sign, static_cast<int>(minutes / 60), static_cast<int>(minutes % 60));
    out += buf;
  }
  return out;
}

bool DateTime::TryParse(std::string_view s, DateTime& out) {
  int year, month, day, hour, minute, second;
  // The length test comes before the fixed positions are indexed. 19 characters reach exactly to
  // the end of the seconds.
  if (!Digits(s, 0, 4, year) || s.size() < 19 || s[4] != '-' || !Digits(s, 5, 2, month) || s[7] != '-' ||
      !Digits(s, 8, 2, day) || s[10] != 'T' || !Digits(s, 11, 2, hour) || s[13] != ':' || !Digits(s, 14, 2, minute) ||
      s[16] != ':' || !Digits(s, 17, 2, second))
    return false;
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 || minute > 59 ||
      second > 59)
    return false;
  size_t at = 19;
  int64_t fraction = 0;
  if (at < s.size() && s[at] == '.') {
    ++at;
    int digits = 0;
    // Takes at most seven digits, one tick being the seventh decimal. An eighth stays unread,
    // matches no suffix below and makes the parse fail.
    while (at < s.size() && s[at] >= '0' && s[at] <= '9' && digits < 7) {
      fraction = fraction * 10 + (s[at] - '0');
      ++at;
      ++digits;
    }
    if (digits == 0) return false;
    // Pads on the right to whole ticks: ".5" becomes 5000000.
    for (; digits < 7; ++digits) fraction *= 10;
  }
  int64_t ticks =
      DaysFromCivil(year, month, day) * TicksPerDay + (hour * 3600 + minute * 60 + second) * TicksPerSecond + fraction;
  if (at == s.size()) {
    out = DateTime(ticks, DateTimeKind::Unspecified);
    return true;
  }
  if (s[at] == 'Z' && at + 1 == s.size()) {
    out = DateTime(ticks, DateTimeKind::Utc);
    return true;
  }
  int oh, om;
  // The exact length is tested before the later positions are read, so trailing text is refused as
  // well.
  if ((s[at] != '+' && s[at] != '-') || s.size() != at + 6 || !Digits(s, at + 1, 2, oh) || s[at + 3] != ':' ||
      !Digits(s, at + 4, 2, om) || oh > 14 || om > 59)
    return false;
  int64_t offset = (oh * 60 + om) * kTicksPerMinute * (s[at] == '-' ? -1 : 1);
  // 12:00+02:00 means 10:00 UTC, so the offset is subtracted.
  int64_t utc = ticks - offset;
  // 0001-01-01T00:00:00+01:00 would fall before tick 0; returning false here avoids the
  // constructor's exception.
  if (!InRange(utc)) return false;
  // The instant is kept but the written offset is not: the fields are restated in this machine's
  // zone and may differ from the text.
  int64_t local = utc + OffsetAtUtc(utc) * TicksPerSecond;
  if (!InRange(local)) return false;
  out = DateTime(local, DateTimeKind::Local);
  return true;
}

void DescribeType(Reflect::TypeBuilder<DateTime>& t, DateTime*) {
  t.Attribute("XmlName=dateTime");
  t.Opaque(&ToText, &FromText);
}

REGISTER_TYPE(DateTime)
REGISTER_TYPE(DateTimeKind)

REFLECT_INSTANTIATE(DateTime)
