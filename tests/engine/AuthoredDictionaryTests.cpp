// Dictionaries authored as lists of {key, value} entries.
#include <gtest/gtest.h>

#include "engine/data/JsonCodec.h"
#include "engine/io/Log.h"
#include "engine/math/Color.h"
#include "engine/reflect/AuthoredDictionary.h"
#include "engine/reflect/TypeBuilder.h"

using ColorsByType = AuthoredDictionary<LogType, Color>;

// Build turns the authored entries into the lookup, and the text passed to it opens the warning,
// so a log line can be traced to its owner. size() counts distinct keys, 2 here, while `entries`
// keeps all 3.
TEST(AuthoredDictionary, BuildsALookupAndWarnsOnceAboutARepeatedKey) {
  LogCapture log;
  ColorsByType d{{LogType::Error, Color::red()}, {LogType::Warning, Color::yellow()}, {LogType::Error, Color::blue()}};
  d.Build("Label.colors on Panel");
  EXPECT_EQ(d.size(), 2u);
  Color c;
  ASSERT_TRUE(d.TryGetValue(LogType::Error, c));
  EXPECT_EQ(c, Color::red());  // the first entry of a key wins
  EXPECT_FALSE(d.ContainsKey(LogType::Log));
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Warning, "Label.colors on Panel: the key Error is given more than once"));
  EXPECT_EQ(d.entries.size(), 3u);  // the authored list stays as written
}

// A refused TryAdd changes neither the stored color nor the list. An accepted one also joins
// `entries`, which goes from 1 to 2, so it counts as authored from then on.
TEST(AuthoredDictionary, TryAddFillsOnlyMissingKeys) {
  ColorsByType d{{LogType::Log, Color::green()}};
  d.Build("test");
  EXPECT_FALSE(d.TryAdd(LogType::Log, Color::black()));
  EXPECT_TRUE(d.TryAdd(LogType::Assert, Color::black()));
  Color c;
  ASSERT_TRUE(d.TryGetValue(LogType::Log, c));
  EXPECT_EQ(c, Color::green());
  ASSERT_TRUE(d.TryGetValue(LogType::Assert, c));
  EXPECT_EQ(c, Color::black());
  EXPECT_EQ(d.entries.size(), 2u);
}

TEST(AuthoredDictionary, IsAuthoredAsAListOfKeyValueEntries) {
  const Reflect::TypeInfo& type = Reflect::TypeOf<ColorsByType>();
  ColorsByType d;
  JsonReadContext ctx;
  // The codec puts this name into its error messages.
  ctx.file = "colors.json";
  JsonCodec::Read(
      type, &d, Json::parse(R"([{"key": "Exception", "value": [1, 0, 0, 1]}, {"key": "Log", "value": [0, 1, 0, 1]}])"),
      ctx, "messageColors");
  // Reading fills the object from JSON, and Build then prepares it for lookups.
  d.Build("test");
  Color c;
  ASSERT_TRUE(d.TryGetValue(LogType::Exception, c));
  EXPECT_EQ(c, Color::red());
  Json back = JsonCodec::Write(type, &d);
  ASSERT_TRUE(back.is_array());
  EXPECT_EQ(back.size(), 2u);
  // Writing keeps the authored order, so Log is still second.
  EXPECT_EQ(back[1]["key"], "Log");
  // A bad key names the file and the place.
  ColorsByType bad;
  // The exception is caught by hand because its text is checked, not just its type. The path gives
  // the entry's index and the field at fault.
  try {
    JsonCodec::Read(type, &bad, Json::parse(R"([{"key": "Shout", "value": [1, 1, 1, 1]}])"), ctx, "messageColors");
    FAIL() << "no error";
  } catch (const DataError& e) {
    EXPECT_NE(std::string(e.what()).find("colors.json"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("messageColors[0].key"), std::string::npos) << e.what();
  }
}
