/*
 * Stores draws and clip changes as one flat sequence of commands, which callers read back or
 * count.
 */
#pragma once
// A draw sink that keeps every command, for tests and headless checks.
#include <vector>

#include "engine/ui/UiDrawSink.h"

class RecordingDrawSink : public UiDrawSink {
 public:
  struct Command {
    enum class Kind { Draw, PushClip, PopClip };
    Kind kind = Kind::Draw;
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::shared_ptr<UiTexture> texture;
    UiTextureMode mode = UiTextureMode::Color;
    std::shared_ptr<UiMaterial> material;
    // Filled in only for PushClip; the geometry and material fields only for Draw.
    Rect clip;
  };

  void Draw(const UiDrawBatch& batch) override;
  void PushClipRect(const Rect& rect) override;
  void PopClipRect() override;

  // Refers to the live list, so later draws and Clear change it.
  const std::vector<Command>& commands() const { return commands_; }
  size_t DrawCount() const;
  size_t TriangleCount() const;
  void Clear() { commands_.clear(); }

 private:
  std::vector<Command> commands_;
};
