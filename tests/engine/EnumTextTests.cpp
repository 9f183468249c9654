/*
 * Checks the conversion of enumeration values to text and back, driven by plain tables of names
 * and numbers. Writing prefers an exact member, then joins flags with a separator, and falls back
 * to the bare number. Reading splits on the same separator, combines the parts and reports a fault
 * instead of throwing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/reflect/EnumText.h"

namespace {

using Reflect::EnumFromText;
using Reflect::EnumMember;
using Reflect::EnumTextRead;
using Reflect::EnumToText;
using Fault = EnumTextRead::Fault;

// A flag set with a named combination, declared after its parts.
const std::vector<EnumMember> kFlags = {{"None", 0}, {"Ground", 1}, {"Water", 2}, {"Fire", 4}, {"Wet", 3}};
// The gap at 1 gives a value without a name. Storm also contains Rain's bit, so splitting it into
// flags would show up.
const std::vector<EnumMember> kPlain = {{"Clear", 0}, {"Rain", 2}, {"Storm", 3}};

// For 7, Ground and Water already cover the bits of Wet, so the combination is not listed. For 9,
// bit 8 has no name, so the whole value is written as a number and not as Ground plus a rest.
TEST(EnumText, WritesMembersFlagSetsAndNumbers) {
  struct Case {
    const std::vector<EnumMember>* members;
    bool isFlags;
    int64_t value;
    const char* separator;
    std::string text;
  } cases[] = {
      {&kFlags, true, 0, " ", "None"},
      {&kFlags, true, 3, " ", "Wet"},  // a member itself wins over its parts
      {&kFlags, true, 5, " ", "Ground Fire"},
      {&kFlags, true, 5, ", ", "Ground, Fire"},
      {&kFlags, true, 7, "|", "Ground|Water|Fire"},
      {&kFlags, true, 9, " ", "9"},  // a bit no member covers
      {&kFlags, true, -1, " ", "-1"},
      {&kPlain, false, 2, " ", "Rain"},
      {&kPlain, false, 1, " ", "1"},
      {&kPlain, false, 5, " ", "5"},  // Storm | Rain is no value of a plain enumeration
  };
  for (const Case& c : cases)
    EXPECT_EQ(EnumToText(*c.members, c.isFlags, c.value, c.separator), c.text) << c.value << " '" << c.separator << "'";
}

TEST(EnumText, ReadsWhatItWrites) {
  // All these values can be written with names alone, because reading accepts numbers only when
  // asked to.
  for (const char* separator : {" ", ", ", "|"})
    for (int64_t v : {0, 1, 3, 5, 6, 7}) {
      EnumTextRead read = EnumFromText(kFlags, true, EnumToText(kFlags, true, v, separator), separator);
      ASSERT_TRUE(read) << v << " '" << separator << "'";
      EXPECT_EQ(read.value, v);
    }
}

TEST(EnumText, ReadsPartsAndReportsFaults) {
  // Splitting on a space takes newlines too, and ", " also accepts a bare comma. With numbers
  // allowed, "Ground 8" gives 1 + 8 = 9. A doubled separator leaves an empty unknown part, whereas
  // blank text as a whole is Empty. In a plain enumeration an unknown name is reported ahead of
  // NotFlags, as "Rain|Mud" shows.
  struct Case {
    const std::vector<EnumMember>* members;
    bool isFlags;
    const char* text;
    const char* separator;
    Reflect::EnumTextOptions options;
    Fault fault;
    int64_t value;
    const char* part;
  } cases[] = {
      {&kFlags, true, " Fire\n Ground ", " ", {}, Fault::None, 5, ""},
      {&kFlags, true, "Ground | Fire", "|", {}, Fault::None, 5, ""},
      {&kFlags, true, "Ground,Fire", ", ", {}, Fault::None, 5, ""},
      {&kFlags, true, "ground", "|", {.ignoreCase = true}, Fault::None, 1, ""},
      {&kFlags, true, "ground", "|", {}, Fault::UnknownPart, 0, "ground"},
      {&kFlags, true, "Ground 8", " ", {.numbers = true}, Fault::None, 9, ""},
      {&kFlags, true, "+8", " ", {.numbers = true}, Fault::None, 8, ""},
      {&kFlags, true, "Ground 8", " ", {}, Fault::UnknownPart, 0, "8"},
      {&kFlags, true, "Ground||Fire", "|", {}, Fault::UnknownPart, 0, ""},
      {&kFlags, true, "Ground Mud", " ", {.numbers = true}, Fault::UnknownPart, 0, "Mud"},
      {&kFlags, true, "  ", " ", {}, Fault::Empty, 0, ""},
      {&kFlags, true, "", "|", {}, Fault::Empty, 0, ""},
      {&kPlain, false, "Rain", " ", {}, Fault::None, 2, ""},
      {&kPlain, false, "Rain Storm", " ", {}, Fault::NotFlags, 0, ""},
      {&kPlain, false, "Rain|Mud", "|", {}, Fault::UnknownPart, 0, "Mud"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.text + "' with '" + c.separator + "'");
    EnumTextRead read = EnumFromText(*c.members, c.isFlags, c.text, c.separator, c.options);
    EXPECT_EQ(read.fault, c.fault);
    // The value is compared only after a clean read, and the part only when a name was unknown; in
    // other rows those columns are fillers.
    if (c.fault == Fault::None) {
      EXPECT_EQ(read.value, c.value);
    }
    if (c.fault == Fault::UnknownPart) {
      EXPECT_EQ(read.part, c.part);
    }
  }
}

}  // namespace
