/*
 * Pins the JSON text a DataCache is saved as: Write turns the three tables into indented text, and
 * Parse must give back an equal store or throw SaveFileError. The tests go from the exact layout,
 * through a round trip with awkward strings and numbers, to texts that Write does not produce. Of
 * those, absent tables and unknown members are accepted, while broken shapes, out-of-range numbers
 * and repeated names are refused. Everything happens in memory, so the tests can run in any order.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "foundation/persistence/SaveFile.h"

namespace {

DataCache SmallStore() {
  DataCache store;
  store.strings["a"] = "x";
  store.floats["f"] = 0.1f;
  store.ints["i"] = 3;
  return store;
}

}  // namespace

TEST(SaveFile, WritesThePrettyPrintedLayoutOfThreeTables) {
  // The comparison is exact to the byte: strings, floats, ints in that order, four spaces a level
  // and no line break at the end. 0.1f must come out as 0.1, not as the longer decimal expansion
  // of the nearest float.
  EXPECT_EQ(SaveFile::Write(SmallStore()),
            "{\n"
            "    \"strings\": {\n"
            "        \"data\": [\n"
            "            {\n"
            "                \"key\": \"a\",\n"
            "                \"value\": \"x\"\n"
            "            }\n"
            "        ]\n"
            "    },\n"
            "    \"floats\": {\n"
            "        \"data\": [\n"
            "            {\n"
            "                \"key\": \"f\",\n"
            "                \"value\": 0.1\n"
            "            }\n"
            "        ]\n"
            "    },\n"
            "    \"ints\": {\n"
            "        \"data\": [\n"
            "            {\n"
            "                \"key\": \"i\",\n"
            "                \"value\": 3\n"
            "            }\n"
            "        ]\n"
            "    }\n"
            "}");
  EXPECT_EQ(SaveFile::Write(DataCache{}),
            "{\n    \"strings\": {\n        \"data\": []\n    },\n    \"floats\": {\n        \"data\": []\n    },\n"
            "    \"ints\": {\n        \"data\": []\n    }\n}");
}

TEST(SaveFile, EveryStoreReadsBackTheSame) {
  DataCache store = SmallStore();
  store.strings["xml"] = "<?xml version=\"1.0\" encoding=\"utf-16\"?><R a=\"1\">\\ \t\r\n\x01 \xC3\xA9</R>";
  // The lengths count the NUL (3 + 1 + 3 = 7); without them the constructor would stop there and
  // store "nul" and "a".
  store.strings[std::string("nul\0key", 7)] = std::string("a\0b", 3);
  store.strings["empty"] = "";
  store.ints["a"] = 7;  // the same key in another table
  store.ints["min"] = std::numeric_limits<int32_t>::min();
  store.ints["max"] = std::numeric_limits<int32_t>::max();
  // Values that expose a careless number format: 1/3 has no finite decimal form, nextafter gives 1
  // plus one bit, and denorm_min is the smallest positive float.
  const float floats[] = {0.1f,
                          1.0f / 3.0f,
                          -0.0f,
                          1e-5f,
                          123456789.0f,
                          std::nextafter(1.0f, 2.0f),
                          std::numeric_limits<float>::min(),
                          std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::max(),
                          -std::numeric_limits<float>::max(),
                          16777216.0f,
                          3.4028235e38f};
  for (size_t i = 0; i < std::size(floats); ++i) store.floats["f" + std::to_string(i)] = floats[i];

  DataCache back = SaveFile::Parse(SaveFile::Write(store));
  EXPECT_EQ(back.strings, store.strings);
  EXPECT_EQ(back.ints, store.ints);
  ASSERT_EQ(back.floats.size(), store.floats.size());
  // Bits are compared because -0.0f == 0.0f holds, so a lost sign would pass an ordinary
  // comparison.
  for (const auto& [key, value] : store.floats)
    EXPECT_EQ(std::bit_cast<uint32_t>(back.floats.at(key)), std::bit_cast<uint32_t>(value)) << key;
}

TEST(SaveFile, ReadsWhatItDoesNotWriteLeniently) {
  EXPECT_EQ(SaveFile::Parse("{}"), DataCache{});
  // Accepted here: unknown members in an entry and at the top, tables in another order, a table
  // without "data", and the whole number 2 where a float belongs.
  DataCache store = SaveFile::Parse(
      R"({"ints": {"data": [{"key": "a", "value": 1, "note": 0}]}, "floats": {"data": [{"key": "b", "value": 2}]},
          "version": 3, "strings": {}})");
  EXPECT_EQ(store.ints.at("a"), 1);
  EXPECT_EQ(store.floats.at("b"), 2.0f);
  EXPECT_TRUE(store.strings.empty());
}

TEST(SaveFile, RefusesEveryTextThatIsNoCompleteStore) {
  const std::string written = SaveFile::Write(SmallStore());
  // The number cases sit just past the limits: 2147483648 and -2147483649 are one outside int32_t,
  // and 1e39 exceeds the float maximum of about 3.4e38. Repeats are refused at each depth: a key
  // within a table, a table within the store, a member within an entry.
  const char* cases[] = {
      "",
      "   \n",
      "null",
      "[]",
      "5",
      "\"store\"",
      "{",
      "{\"strings\": []}",
      "{\"strings\": null}",
      "{\"strings\": {\"data\": {}}}",
      "{\"strings\": {\"data\": [5]}}",
      "{\"strings\": {\"data\": [{\"key\": \"a\"}]}}",
      "{\"strings\": {\"data\": [{\"value\": \"a\"}]}}",
      "{\"strings\": {\"data\": [{\"key\": 1, \"value\": \"x\"}]}}",
      "{\"strings\": {\"data\": [{\"key\": \"a\", \"value\": 1}]}}",
      "{\"floats\": {\"data\": [{\"key\": \"a\", \"value\": \"1\"}]}}",
      "{\"floats\": {\"data\": [{\"key\": \"a\", \"value\": 1e39}]}}",
      "{\"floats\": {\"data\": [{\"key\": \"a\", \"value\": null}]}}",
      "{\"ints\": {\"data\": [{\"key\": \"a\", \"value\": 2147483648}]}}",
      "{\"ints\": {\"data\": [{\"key\": \"a\", \"value\": -2147483649}]}}",
      "{\"ints\": {\"data\": [{\"key\": \"a\", \"value\": 1.5}]}}",
      "{\"ints\": {\"data\": [{\"key\": \"a\", \"value\": true}]}}",
      "{\"ints\": {\"data\": [{\"key\": \"a\", \"value\": 1}, {\"key\": \"a\", \"value\": 2}]}}",
      "{\"strings\": {\"data\": [{\"key\": \"\xFF\", \"value\": \"\"}]}}",
      "{\"ints\": {\"data\": []}, \"ints\": {\"data\": [{\"key\": \"a\", \"value\": 1}]}}",
      "{\"strings\": {\"data\": [{\"key\": \"a\", \"key\": \"b\", \"value\": \"x\"}]}}",
  };
  for (const char* text : cases) EXPECT_THROW(SaveFile::Parse(text), SaveFileError) << text;
  // Half of a valid text, as an interrupted write could leave it, must not pass for a smaller
  // store.
  EXPECT_THROW(SaveFile::Parse(written.substr(0, written.size() / 2)), SaveFileError);
}

TEST(SaveFile, AMemberTwiceInALargeObjectIsRefusedToo) {
  // Past a few members the reader looks names up instead of searching.
  std::string members;
  for (int i = 0; i < 40; ++i) members += "\"m" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
  EXPECT_NO_THROW(SaveFile::Parse("{" + members + "\"ints\": {}}"));
  // Repeats the first, the last and two neighbouring middle members, so the refusal must not
  // depend on where the first copy stands.
  for (int twice : {0, 15, 16, 39}) {
    std::string text = "{" + members + "\"m" + std::to_string(twice) + "\": 1}";
    try {
      SaveFile::Parse(text);
      ADD_FAILURE() << twice;
    } catch (const SaveFileError& e) {
      EXPECT_STREQ(e.what(), ("the member \"m" + std::to_string(twice) + "\" stands twice in one object").c_str());
    }
  }
}

// A key quoted in a refusal keeps its control bytes spelled out; a NUL in
// it does not end the message.
TEST(SaveFile, RefusalsEscapeTheKeysTheyQuote) {
  try {
    SaveFile::Parse(R"({"ints": {"data": [{"key": "a\u0000b\nc", "value": 1.5}]}})");
    ADD_FAILURE() << "parsed";
  } catch (const SaveFileError& e) {
    EXPECT_STREQ(e.what(), "the value of \"a\\0b\\nc\" in \"ints\" is not a 32-bit whole number");
  }
}
