#pragma once
// Reading a texture back to main memory the way a GPU does it: a request
// copies the region now and is done one frame later (at the start of the
// next frame, or when WaitForCompletion forces it). Devices without
// asynchronous read-back (SystemInfo::supportsAsyncGPUReadback false) fail
// every request at once; callers then read the texture directly.
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector4.h"

class Texture;

struct ReadbackState {
  bool done = false;
  bool error = false;
  int width = 0;
  int height = 0;
  int64_t requestFrame = 0;   // done at the start of a later frame
  std::vector<Vector4> data;  // RGBA per texel, row by row from the bottom
  std::vector<std::function<void(class AsyncGPUReadbackRequest&)>> callbacks;
};

class AsyncGPUReadbackRequest {
 public:
  AsyncGPUReadbackRequest() = default;
  explicit AsyncGPUReadbackRequest(std::shared_ptr<ReadbackState> state) : state_(std::move(state)) {}

  bool done() const { return !state_ || state_->done; }
  bool hasError() const { return !state_ || state_->error; }
  int width() const { return state_ ? state_->width : 0; }
  int height() const { return state_ ? state_->height : 0; }
  int layerCount() const { return 1; }
  // Texel values (empty until done, or on error).
  std::span<const Vector4> GetData() const;
  std::vector<Color> GetColors() const;
  // Completes the request now.
  void WaitForCompletion();
  // Requests complete by themselves; kept for callers that poll.
  void Update() {}

 private:
  std::shared_ptr<ReadbackState> state_;
};

namespace AsyncGPUReadback {
AsyncGPUReadbackRequest Request(const std::shared_ptr<Texture>& source, int mipIndex = 0,
                                std::function<void(AsyncGPUReadbackRequest&)> callback = nullptr);
// The region x..x+width, y..y+height (z and depth must be 0 and 1).
AsyncGPUReadbackRequest Request(const std::shared_ptr<Texture>& source, int mipIndex, int x, int width, int y,
                                int height, int z, int depth,
                                std::function<void(AsyncGPUReadbackRequest&)> callback = nullptr);
}  // namespace AsyncGPUReadback
