#pragma once
// Helpers for menus and gamepad navigation over scroll views: how much of
// the content the viewport shows, which cells are in full view, the cell at
// a position, a graphic's opacity, and whether an element is the topmost
// under its own position.
#include "foundation/util/Range.h"

class Component;
class Graphic;
class ScrollRect;

class UIExtensions {
 public:
  UIExtensions() = delete;

  // Viewport extent over content extent along the scrolling axis.
  static float RelativeViewportSize(const ScrollRect& view);
  // The cells in full view; 0..-1 for empty content.
  static IntRange GetVisibleCells(const ScrollRect& view);
  // The cell at position p (0..1 from the start); 0 for empty content.
  static int PositionToCell(const ScrollRect& view, float p);
  static void SetAlpha(Graphic& graphic, float value);
  // True when the topmost interface element under the component's position
  // is its own object or one of its descendants.
  static bool ValidateSortOrder(const Component& component);

  // Active direct children of the view's content.
  static int ActiveContentChildren(const ScrollRect& view);
  // Extent of the content and of the viewport along the scrolling axis.
  static float ContentExtent(const ScrollRect& view);
  static float ViewportExtent(const ScrollRect& view);
};
