// The profile of the renderer's timed spans: means a frame by camera, pass
// and draw, the dearest draws first.
#include <gtest/gtest.h>

#include "engine/render/RenderProfile.h"

namespace {

// The report's line that starts (after its indent) with `head`.
std::string Line(const std::string& report, const std::string& head) {
  // Finds the first occurrence wherever it stands in a line, so a head must not turn up earlier in
  // the report. A missing head gives an empty string, which fails the caller's ends_with.
  size_t at = report.find(head);
  if (at == std::string::npos) return "";
  return report.substr(at, report.find('\n', at) - at);
}

}  // namespace

TEST(RenderProfile, ReportsTheMeanOfEachCameraPassAndDrawDearestFirst) {
  RenderProfile profile;
  // One frame sums to 6 + 1 + 1 + 4 + 2 = 14. Adding it twice must still give 14, which tells a
  // mean from a total of 28.
  const std::vector<RenderTiming> frame = {{"Main", "opaque", "Terrain", 6.0},
                                           {"Main", "opaque", "House", 1.0},
                                           {"Main", "opaque", "House", 1.0},
                                           {"Main", "transparent", "Water", 4.0},
                                           {"-", "overlay", "screen", 2.0}};
  profile.AddFrame(frame);
  profile.AddFrame(frame);
  EXPECT_EQ(profile.frames(), 2);
  EXPECT_DOUBLE_EQ(profile.FrameMilliseconds(), 14.0);
  const std::string report = profile.Report(2);
  EXPECT_NE(report.find("over 2 frames: 14.000 ms"), std::string::npos) << report;
  // Camera Main holds 6 + 1 + 1 + 4 = 12, its opaque pass 6 + 1 + 1 = 8.
  EXPECT_TRUE(Line(report, "camera Main ").ends_with(" 12.000 ms")) << report;
  EXPECT_TRUE(Line(report, "opaque ").ends_with(" 8.000 ms")) << report;
  EXPECT_TRUE(Line(report, "camera - ").ends_with(" 2.000 ms")) << report;
  const size_t terrain = report.find("Main / opaque / Terrain"), water = report.find("Main / transparent / Water");
  ASSERT_NE(terrain, std::string::npos) << report;
  ASSERT_NE(water, std::string::npos) << report;
  EXPECT_LT(terrain, water) << "dearest first";
  // Even with its two draws added up, House costs 2, less than Water's 4, so it misses a list of
  // two.
  EXPECT_EQ(report.find("Main / opaque / House"), std::string::npos) << "only the two dearest: " << report;
}

TEST(RenderProfile, AnEmptyProfileReportsNothingTimed) {
  RenderProfile profile;
  // No frames must give zero, not a division by zero.
  EXPECT_EQ(profile.FrameMilliseconds(), 0.0);
  EXPECT_EQ(profile.Report(), "GPU time a frame over 0 frames: 0.000 ms\n");
}
