/*
 * Checks the date type through its tick count, calendar fields, short display forms and round-trip
 * text. Ticks start at zero in year one, and a kind beside them says whether a time is UTC, local
 * or unspecified. Writing turns the kind into a suffix and parsing turns the suffix back into a
 * kind. Results that depend on the local clock are computed under a fixed zone, which must be in
 * place before the times are converted, shown or parsed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "engine/core/DateTime.h"

namespace {

// Central European time by rule, so no time-zone database is needed.
class InTimeZone {
 public:
  // The zone is set for the whole process and lasts as long as this object, so a test keeps it as
  // a named local. tzset makes the C library read the variable again.
  explicit InTimeZone(const char* zone) {
    // The old value is copied, because setenv may invalidate the pointer that getenv returned.
    if (const char* old = std::getenv("TZ")) old_ = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~InTimeZone() {
    // An unset variable is unset again rather than set to empty, which the C library could treat
    // differently.
    if (old_)
      ::setenv("TZ", old_->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }

 private:
  std::optional<std::string> old_;
};

// POSIX counts offsets westward, so -1 means one hour ahead of UTC. Summer time runs from the last
// Sunday of March to the last Sunday of October.
constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

}  // namespace

TEST(DateTime, TheZeroValueIsTheFirstInstantOfYearOne) {
  DateTime zero;
  EXPECT_EQ(zero.Ticks(), 0);
  EXPECT_EQ(zero.Year(), 1);
  EXPECT_EQ(zero.Month(), 1);
  EXPECT_EQ(zero.Day(), 1);
  EXPECT_EQ(zero.ToString(), "0001-01-01T00:00:00.0000000");
  // A second has 10,000,000 ticks, so 9,999,999 more reach the last tick of year 9999. A step past
  // either end throws instead of wrapping.
  EXPECT_EQ(DateTime(9999, 12, 31, 23, 59, 59).AddTicks(9'999'999).Ticks(), DateTime::MaxTicks);
  EXPECT_THROW(DateTime(9999, 12, 31).AddDays(1), std::out_of_range);
  EXPECT_THROW(zero.AddTicks(-1), std::out_of_range);
}

TEST(DateTime, CalendarFieldsAndDates) {
  DateTime leap(2024, 2, 29, 13, 45, 30);
  EXPECT_EQ(leap.Year(), 2024);
  EXPECT_EQ(leap.Month(), 2);
  EXPECT_EQ(leap.Day(), 29);
  EXPECT_EQ(leap.Hour(), 13);
  EXPECT_EQ(leap.Minute(), 45);
  EXPECT_EQ(leap.Second(), 30);
  EXPECT_EQ(leap.Date(), DateTime(2024, 2, 29));
  EXPECT_EQ(leap.AddDays(1).Date(), DateTime(2024, 3, 1));
  // 2000 is a leap year because 400 divides it. 1900 is not, so its 29 February throws below.
  EXPECT_EQ(DateTime(2000, 3, 1).AddDays(-1), DateTime(2000, 2, 29));
  EXPECT_THROW(DateTime(2023, 2, 29), std::out_of_range);
  EXPECT_THROW(DateTime(1900, 2, 29), std::out_of_range);
  EXPECT_EQ((DateTime(2024, 1, 1).Ticks() - DateTime(2023, 1, 1).Ticks()) / DateTime::TicksPerDay, 365);
}

TEST(DateTime, DayOfYearAndTheShortEnglishForms) {
  struct Case {
    DateTime date;
    int dayOfYear;
    const char *date_, *time, *monthDay;
  };
  // 1 March 2024 is day 31 + 29 + 1 = 61. Half past midnight and noon cover the 12-hour clock,
  // where hour 0 and hour 12 both print as 12.
  for (const Case& c : {Case{DateTime(2024, 3, 1, 16, 5, 0), 61, "3/1/2024", "4:05 PM", "March 1"},
                        Case{DateTime(2023, 12, 31, 0, 30, 0), 365, "12/31/2023", "12:30 AM", "December 31"},
                        Case{DateTime(2024, 12, 31, 12, 0, 0), 366, "12/31/2024", "12:00 PM", "December 31"},
                        Case{DateTime(2024, 1, 1, 9, 59, 0), 1, "1/1/2024", "9:59 AM", "January 1"}}) {
    EXPECT_EQ(c.date.DayOfYear(), c.dayOfYear) << c.date.ToString();
    EXPECT_EQ(c.date.ToShortDateString(), c.date_);
    EXPECT_EQ(c.date.ToShortTimeString(), c.time);
    EXPECT_EQ(c.date.ToMonthDayString(), c.monthDay);
  }
  InTimeZone zone(kCentralEurope);
  // 23:30 UTC is 00:30 the next day in winter time, so even the date changes.
  EXPECT_EQ(DateTime(2024, 3, 1, 23, 30, 0, DateTimeKind::Utc).ToShortDateString(), "3/2/2024") << "shown local";
}

TEST(DateTime, TheTextReadsBackAsTheSameTimeOfTheSameKind) {
  InTimeZone zone(kCentralEurope);
  // The list covers the three kinds, both the summer and the winter offset, and a single tick,
  // which is lost unless all seven decimals are written.
  const DateTime times[] = {DateTime(),
                            DateTime(2024, 5, 1, 13, 45, 30).AddTicks(1'234'567),
                            DateTime(2024, 5, 1, 13, 45, 30, DateTimeKind::Utc),
                            DateTime(2024, 7, 1, 12, 0, 0, DateTimeKind::Local),
                            DateTime(2024, 1, 15, 8, 0, 0, DateTimeKind::Local).AddTicks(1),
                            DateTime::Now(),
                            DateTime::UtcNow()};
  for (const DateTime& t : times) {
    DateTime back;
    ASSERT_TRUE(DateTime::TryParse(t.ToString(), back)) << t.ToString();
    EXPECT_EQ(back.Ticks(), t.Ticks()) << t.ToString();
    // The kind needs its own check, since equal ticks say nothing about it.
    EXPECT_EQ(back.Kind(), t.Kind()) << t.ToString();
  }
  EXPECT_EQ(DateTime(2024, 5, 1, 13, 45, 30, DateTimeKind::Utc).ToString(), "2024-05-01T13:45:30.0000000Z");
  EXPECT_EQ(DateTime(2024, 7, 1, 12, 0, 0, DateTimeKind::Local).ToString(), "2024-07-01T12:00:00.0000000+02:00");
  EXPECT_EQ(DateTime(2024, 1, 1, 12, 0, 0, DateTimeKind::Local).ToString(), "2024-01-01T12:00:00.0000000+01:00");
}

TEST(DateTime, ALocalTimeWrittenElsewhereReadsInTheLocalClock) {
  InTimeZone zone(kCentralEurope);
  DateTime t;
  ASSERT_TRUE(DateTime::TryParse("2024-07-01T10:00:00+00:00", t));
  EXPECT_EQ(t.Kind(), DateTimeKind::Local);
  // Equality looks at the ticks alone: a local time equals an unspecified one with the same clock
  // reading.
  EXPECT_EQ(t, DateTime(2024, 7, 1, 12, 0, 0));
  ASSERT_TRUE(DateTime::TryParse("2024-07-01T10:00:00-05:30", t));
  // 10:00 at -05:30 is 15:30 UTC, and summer time adds two hours: 17:30.
  EXPECT_EQ(t, DateTime(2024, 7, 1, 17, 30, 0));
  EXPECT_EQ(DateTime(2024, 7, 1, 12, 0, 0, DateTimeKind::Local).ToUniversalTime(),
            DateTime(2024, 7, 1, 10, 0, 0, DateTimeKind::Utc));
  EXPECT_EQ(DateTime(2024, 12, 1, 10, 0, 0, DateTimeKind::Utc).ToLocalTime(), DateTime(2024, 12, 1, 11, 0, 0));
}

TEST(DateTime, ParsingTakesOnlyTheRoundTripForm) {
  // A fraction has one to seven digits, and fields have fixed widths. The year-one row with +01:00
  // is well formed but fails because its UTC instant lies an hour before tick zero.
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {"2024-05-01T13:45:30", true},
      {"2024-05-01T13:45:30.5", true},
      {"2024-05-01T13:45:30.1234567Z", true},
      {"0001-01-01T00:00:00.0000000", true},
      {"9999-12-31T23:59:59.9999999", true},
      {"2024-05-01T13:45:30.12345678", false},
      {"2024-05-01T13:45:30.", false},
      {"2024-05-01 13:45:30", false},
      {"2024-5-01T13:45:30", false},
      {"2024-02-30T00:00:00", false},
      {"2024-05-01T24:00:00", false},
      {"2024-05-01T13:60:00", false},
      {"0000-01-01T00:00:00", false},
      {"2024-05-01T13:45:30+1:00", false},
      {"2024-05-01T13:45:30+15:00", false},
      {"2024-05-01T13:45:30Zjunk", false},
      {"0001-01-01T00:00:00+01:00", false},
      {"", false},
      {"2024-05-01", false},
      {"2024-05-01T13:45:30 ", false},
  };
  for (const Case& c : cases) {
    DateTime t;
    EXPECT_EQ(DateTime::TryParse(c.text, t), c.ok) << c.text;
  }
  DateTime t;
  ASSERT_TRUE(DateTime::TryParse("2024-05-01T13:45:30.5", t));
  // The digits count from the left: .5 is half a second, 5,000,000 ticks, not 5.
  EXPECT_EQ(t.Ticks() % DateTime::TicksPerSecond, 5'000'000);
  EXPECT_EQ(t.Kind(), DateTimeKind::Unspecified);
}

TEST(DateTime, TheShortTimeIsTheLocalClock) {
  InTimeZone zone(kCentralEurope);
  // Seconds are cut off, not rounded, so 9:05:59 stays 9:05.
  EXPECT_EQ(DateTime(2024, 5, 1, 9, 5, 59).ToShortTimeString(), "9:05 AM");
  // Midnight UTC in summer is two in the morning in Central Europe, shown so
  // whether or not the time was made local first.
  EXPECT_EQ(DateTime(2024, 7, 1, 0, 0, 0, DateTimeKind::Utc).ToShortTimeString(), "2:00 AM");
  // A time already made local is not shifted a second time.
  EXPECT_EQ(DateTime(2024, 7, 1, 0, 0, 0, DateTimeKind::Utc).ToLocalTime().ToShortTimeString(), "2:00 AM");
}
