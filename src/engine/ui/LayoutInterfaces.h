#pragma once
// The layout protocol. Elements report minimum, preferred and flexible sizes
// per axis (axis 0 horizontal, 1 vertical; a negative value means "no
// opinion"); controllers then set sizes and places. Each pass runs the
// horizontal axis first: inputs from the leaves up, then settings from the
// root down, and then the same for the vertical axis.
class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  virtual void CalculateLayoutInputHorizontal() {}
  virtual void CalculateLayoutInputVertical() {}
  virtual float GetMinSize(int axis) const = 0;
  virtual float GetPreferredSize(int axis) const = 0;
  virtual float GetFlexibleSize(int axis) const = 0;
  // Where several elements on one object answer, the highest priority wins.
  virtual int layoutPriority() const { return 0; }
};

class ILayoutController {
 public:
  virtual ~ILayoutController() = default;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
};

// Places and sizes the children of its object.
class ILayoutGroup : public ILayoutController {};
// Sizes its own object; runs before the groups of the same object.
class ILayoutSelfController : public ILayoutController {};

// An element that asks the layout groups above to leave it alone.
class ILayoutIgnorer {
 public:
  virtual ~ILayoutIgnorer() = default;
  virtual bool IsIgnoringLayout() const = 0;
};
