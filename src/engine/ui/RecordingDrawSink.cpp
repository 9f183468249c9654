/*
 * Turns each sink call into a Command appended to one list, so draws and clip changes stay in the
 * order they were issued.
 */
#include "engine/ui/RecordingDrawSink.h"

void RecordingDrawSink::Draw(const UiDrawBatch& batch) {
  Command c;
  c.kind = Command::Kind::Draw;
  // The geometry is copied so that the record doesn't depend on the batch after the call.
  c.vertices.assign(batch.vertices.begin(), batch.vertices.end());
  c.indices.assign(batch.indices.begin(), batch.indices.end());
  c.texture = batch.texture;
  c.mode = batch.mode;
  c.material = batch.material;
  commands_.push_back(std::move(c));
}

void RecordingDrawSink::PushClipRect(const Rect& rect) {
  Command c;
  c.kind = Command::Kind::PushClip;
  c.clip = rect;
  commands_.push_back(std::move(c));
}

void RecordingDrawSink::PopClipRect() {
  Command c;
  c.kind = Command::Kind::PopClip;
  commands_.push_back(std::move(c));
}

size_t RecordingDrawSink::DrawCount() const {
  size_t n = 0;
  for (const auto& c : commands_) n += c.kind == Command::Kind::Draw ? 1 : 0;
  return n;
}

size_t RecordingDrawSink::TriangleCount() const {
  size_t n = 0;
  // Clip commands have no indices and add 0.
  for (const auto& c : commands_) n += c.indices.size() / 3;
  return n;
}
