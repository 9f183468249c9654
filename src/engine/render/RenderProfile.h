#pragma once
// Where the GPU's time of a frame went: the backend times spans of its work
// (each draw of a camera's pass, a clear, an overlay) and the render system
// gathers them frame by frame. The report gives the mean milliseconds a
// frame per camera, per pass of each camera and for the dearest draws.
#include <span>
#include <string>
#include <vector>

struct RenderTiming {
  std::string camera;  // the camera's object, or "-" outside cameras
  std::string pass;    // "clear", "opaque", "projector", "fog", "transparent", "effect", "overlay", ...
  std::string draw;    // what drew it (a renderer's object, a shader)
  double milliseconds = 0.0;
};

class RenderProfile {
 public:
  void AddFrame(std::span<const RenderTiming> timings);
  int frames() const { return frames_; }
  // Mean milliseconds a frame of everything timed.
  double FrameMilliseconds() const;
  // The table: total, cameras, their passes, then the `topDraws` dearest
  // draws (camera / pass / draw), each as mean milliseconds a frame.
  std::string Report(int topDraws = 12) const;

 private:
  struct Sum {
    std::string camera, pass, draw;
    double milliseconds = 0.0;
  };
  static void AddTo(std::vector<Sum>& sums, const std::string& camera, const std::string& pass, const std::string& draw,
                    double ms);
  std::vector<Sum> cameras_, passes_, draws_;
  double total_ = 0.0;
  int frames_ = 0;
};
