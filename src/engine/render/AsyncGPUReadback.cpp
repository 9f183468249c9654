/*
 * Offers texture readback in an asynchronous form, though the texels are copied as soon as Request
 * is called. The shared ReadbackState holds that copy, and Finish marks it done and runs its
 * callbacks, whether called from WaitForCompletion, from CompleteReadbacks in a later frame, or at
 * once for a rejected request.
 */
#include "engine/render/AsyncGPUReadback.h"

#include "engine/core/Time.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"

namespace {
void Finish(const std::shared_ptr<ReadbackState>& state) {
  if (state->done) return;
  // Set before the callbacks run, so one that calls WaitForCompletion returns immediately and no
  // callback runs twice.
  state->done = true;
  auto callbacks = std::move(state->callbacks);
  state->callbacks.clear();
  AsyncGPUReadbackRequest request(state);
  for (auto& cb : callbacks)
    if (cb) cb(request);
}
}  // namespace

// The span views the shared state's storage, so it is valid only while some request or other owner
// keeps that state alive. GetColors returns an independent copy.
std::span<const Vector4> AsyncGPUReadbackRequest::GetData() const {
  if (!state_ || !state_->done || state_->error) return {};
  return state_->data;
}

std::vector<Color> AsyncGPUReadbackRequest::GetColors() const {
  std::vector<Color> out;
  for (const Vector4& v : GetData()) out.emplace_back(v);
  return out;
}

void AsyncGPUReadbackRequest::WaitForCompletion() {
  // Nothing blocks here: the callbacks run inside this call.
  if (state_) Finish(state_);
}

namespace AsyncGPUReadback {

AsyncGPUReadbackRequest Request(const std::shared_ptr<Texture>& source, int mipIndex,
                                std::function<void(AsyncGPUReadbackRequest&)> callback) {
  // A null source gives a zero size, which the full overload rejects as an error.
  int w = source ? source->width() : 0, h = source ? source->height() : 0;
  return Request(source, mipIndex, 0, w, 0, h, 0, 1, std::move(callback));
}

AsyncGPUReadbackRequest Request(const std::shared_ptr<Texture>& source, int mipIndex, int x, int width, int y,
                                int height, int z, int depth, std::function<void(AsyncGPUReadbackRequest&)> callback) {
  auto state = std::make_shared<ReadbackState>();
  RenderSystem& rs = RenderSystem::Of();
  const bool valid = source && mipIndex == 0 && z == 0 && depth == 1 && x >= 0 && y >= 0 && width > 0 && height > 0 &&
                     x + width <= source->width() && y + height <= source->height();
  if (!rs.supportsAsyncReadback() || !valid) {
    state->error = true;
    if (callback) state->callbacks.push_back(std::move(callback));
    // The callback runs before Request returns, with the error flag set. Reading 8 texels from x =
    // 60 of a 64-wide texture ends here, as 68 exceeds 64.
    Finish(state);
    return AsyncGPUReadbackRequest(state);
  }
  state->width = width;
  state->height = height;
  // Commands run in order, so the copy taken now is what the GPU would send.
  source->texels().AppendTexels(x, y, width, height, state->data);
  state->requestFrame = Time::frameCount();
  if (callback) state->callbacks.push_back(std::move(callback));
  rs.AddReadback(state);
  return AsyncGPUReadbackRequest(state);
}

}  // namespace AsyncGPUReadback

// Called by the render system at the start of each frame.
void CompleteReadbacks(std::vector<std::shared_ptr<ReadbackState>>& pending, int64_t frame) {
  std::vector<std::shared_ptr<ReadbackState>> due;
  std::erase_if(pending, [&](const std::shared_ptr<ReadbackState>& s) {
    if (s->done) return true;
    // A request made in frame 10 stays pending through frame 10 and completes from frame 11 on.
    if (frame <= s->requestFrame) return false;
    due.push_back(s);
    return true;
  });
  // Callbacks run after the pass over `pending`, since one may issue a new Request and the list
  // must not change while erase_if is walking it.
  for (auto& s : due) Finish(s);
}
