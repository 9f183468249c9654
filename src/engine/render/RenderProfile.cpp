/*
 * Adds up timed spans under three keys at once and prints them as means per frame. AddFrame puts
 * each span into the camera, pass and draw sums, leaving empty the names that a level does not
 * use, and counts the frame even when it brought no spans. Report divides every sum by that count.
 */
#include "engine/render/RenderProfile.h"

#include <algorithm>
#include <cstdio>

void RenderProfile::AddTo(std::vector<Sum>& sums, const std::string& camera, const std::string& pass,
                          const std::string& draw, double ms) {
  for (Sum& s : sums)
    if (s.camera == camera && s.pass == pass && s.draw == draw) {
      s.milliseconds += ms;
      return;
    }
  sums.push_back({camera, pass, draw, ms});
}

void RenderProfile::AddFrame(std::span<const RenderTiming> timings) {
  for (const RenderTiming& t : timings) {
    total_ += t.milliseconds;
    AddTo(cameras_, t.camera, "", "", t.milliseconds);
    AddTo(passes_, t.camera, t.pass, "", t.milliseconds);
    AddTo(draws_, t.camera, t.pass, t.draw, t.milliseconds);
  }
  ++frames_;
}

double RenderProfile::FrameMilliseconds() const { return frames_ > 0 ? total_ / frames_ : 0.0; }

std::string RenderProfile::Report(int topDraws) const {
  // At least 1, so that a report made before the first frame does not divide by 0.
  const double n = std::max(frames_, 1);
  std::string out;
  char line[256];
  std::snprintf(line, sizeof line, "GPU time a frame over %d frames: %.3f ms\n", frames_, total_ / n);
  out += line;
  for (const Sum& c : cameras_) {
    std::snprintf(line, sizeof line, "  camera %-24s %9.3f ms\n", c.camera.c_str(), c.milliseconds / n);
    out += line;
    for (const Sum& p : passes_)
      if (p.camera == c.camera) {
        std::snprintf(line, sizeof line, "    %-29s %9.3f ms\n", p.pass.c_str(), p.milliseconds / n);
        out += line;
      }
  }
  // Sorts a copy, so draws_ keeps its first-seen order; draws of equal time keep that order too.
  std::vector<Sum> dearest = draws_;
  std::stable_sort(dearest.begin(), dearest.end(),
                   [](const Sum& a, const Sum& b) { return a.milliseconds > b.milliseconds; });
  // A negative topDraws counts as 0, which leaves the section out.
  if (topDraws < static_cast<int>(dearest.size())) dearest.resize(static_cast<size_t>(std::max(topDraws, 0)));
  if (!dearest.empty()) out += "  dearest draws:\n";
  for (const Sum& d : dearest) {
    const std::string name = d.camera + " / " + d.pass + " / " + d.draw;
    std::snprintf(line, sizeof line, "    %-48s %9.3f ms\n", name.c_str(), d.milliseconds / n);
    out += line;
  }
  return out;
}
