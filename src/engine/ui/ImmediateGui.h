#pragma once
// The immediate-mode interface pass: components that draw on the screen
// without widgets (debug overlays) add a pass while they are enabled, and
// each rendered frame the passes run in the order they were added and call
// Label and friends. What they draw goes to the render system as one screen
// overlay above every canvas. Rectangles are screen pixels counted from the
// top left, as immediate interfaces count them; each text is also noted in
// the list, so a backend that draws nothing still records it.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vector2.h"
#include "engine/ui/UiEnums.h"

class DrawList2D;
class Font;

struct GuiStyle {
  Color textColor = Color::white();
  float fontSize = 13.0f;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wordWrap = true;
  bool richText = true;
};

class ImmediateGui {
 public:
  using Pass = std::function<void(ImmediateGui& gui)>;
  // Drawn above screen canvases of any ordinary sorting order.
  static constexpr int kSortingOrder = 32767;

  ImmediateGui();
  ~ImmediateGui();
  ImmediateGui(const ImmediateGui&) = delete;
  ImmediateGui& operator=(const ImmediateGui&) = delete;

  // Returns an id for RemovePass.
  int AddPass(Pass pass);
  void RemovePass(int id);
  size_t passCount() const { return passes_.size(); }

  // Only while the passes run.
  void Label(const Rect& rect, std::string_view text, const GuiStyle& style);
  Vector2 screenSize() const { return screen_; }

  // Runs the passes for a screen of that size; null when nothing was drawn.
  // Without `buildGlyphs` only the notes are made (headless rendering).
  std::shared_ptr<DrawList2D> Run(Vector2 screenSize, bool buildGlyphs);

 private:
  struct Entry {
    int id;
    std::shared_ptr<Pass> pass;
  };
  void AddGlyphs(const Rect& box, std::string_view text, const GuiStyle& style);

  std::vector<Entry> passes_;
  int nextId_ = 1;
  std::shared_ptr<DrawList2D> list_;  // while running
  Vector2 screen_;
  bool buildGlyphs_ = false;
  std::shared_ptr<Font> font_;
  bool fontTried_ = false;
};
