#pragma once
// GPU time of the backend's work, span by span (GL_TIME_ELAPSED queries,
// which may not nest: each span ends where the next begins). Off until
// started; then each frame's spans are read back at its end.
//
// A tiling software rasterizer (Mesa's llvmpipe) runs a query's begin and
// end in every tile, interleaved with the other spans', so its elapsed
// times say nothing of one span. There each span is closed by finishing
// the GPU's work and reading the clock instead: a wall time that holds the
// driver's binning and the rasterizing of that span alone.
#include <chrono>
#include <string>
#include <vector>

#include "engine/render/RenderProfile.h"

class GlTimer {
 public:
  GlTimer(const GlTimer&) = delete;
  GlTimer& operator=(const GlTimer&) = delete;
  ~GlTimer();

  enum class Clock { Queries, Finish };
  explicit GlTimer(Clock clock) : clock_(clock) {}

  bool on() const { return on_; }
  void SetOn(bool on) { on_ = on; }
  Clock clock() const { return clock_; }
  // Ends the open span and opens one for this camera, pass and draw.
  void Mark(const std::string& camera, const std::string& pass, const std::string& draw);
  // Ends the open span.
  void Stop();
  // Waits for the GPU and returns the frame's spans; the next frame starts empty.
  std::vector<RenderTiming> Collect();

 private:
  struct Span {
    unsigned query;
    RenderTiming timing;
  };
  unsigned NextQuery();

  Clock clock_;
  bool on_ = false;
  std::chrono::steady_clock::time_point started_;  // of the open span (Finish)
  bool open_ = false;
  std::vector<Span> spans_;
  std::vector<unsigned> pool_;  // query objects not in use this frame
};
