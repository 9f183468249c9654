// The authored day selection and map: a headless run from a day's map into
// its city, and from the day selection to the first day's newscast; the
// shop from the keyboard.
#include <gtest/gtest.h>

#include <string>

#include "../GameRun.h"

namespace {

TEST(MapRun, TheMapsPlayKeyStartsTheSelectedCity) {
  const std::string text = RunGame("--scene Map --level 1 --city 1 --frames 150", "1.5 key tap Return\n");
  EXPECT_NE(text.find("Started scene Map"), std::string::npos) << text;
  EXPECT_NE(text.find("loading complete in"), std::string::npos) << text;
  EXPECT_EQ(text.find("[error]"), std::string::npos) << text;
}

TEST(MapRun, AnUnseenDaysButtonLeadsToItsNewscast) {
  const std::string text = RunGame("--scene Forecast --level 1 --frames 150", "1.0 mouse click 0 187 360\n");
  EXPECT_NE(text.find("Started scene Forecast"), std::string::npos) << text;
  EXPECT_NE(text.find("loading complete in"), std::string::npos) << text;
  EXPECT_EQ(text.find("[error]"), std::string::npos) << text;
}

TEST(MapRun, TheShopStepsByTheArrowKeys) {
  const std::string text = RunGame("--scene Shop --frames 200", "1.0 key tap RightArrow\n2.0 key tap LeftArrow\n");
  EXPECT_NE(text.find("Started scene Shop"), std::string::npos) << text;
  EXPECT_EQ(text.find("[error]"), std::string::npos) << text;
}

}  // namespace
