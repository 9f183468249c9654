#pragma once
// Makes a one-axis scroll view come to rest on whole cells: after a drag it
// picks the cell nearest where the view would stop (inertia included) and
// approaches it exponentially on game time; scrolling keeps `index` on the
// current cell, and setting Index jumps there. Positions here are "from the
// start" (p): the normalised position of a horizontal view, 1 minus it for
// a vertical one (whose normalised position counts 1 at the top). Inert
// until its start routine has run at the end of the first frame.
#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "engine/ui/EventHandlers.h"
#include "foundation/binding/Observables.h"
#include "foundation/binding/RunTimeState.h"

class LayoutGroup;
class ScrollRect;

class ScrollSnap : public Component, public IBeginDragHandler, public IEndDragHandler {
 public:
  bool driveValuesAutomatically = false;
  Handle<LayoutGroup> layoutGroup;
  int cellCount = 0;
  float cellSize = 0.0f;  // pixels along the scrolling axis
  float snapSpeed = 10.0f;
  bool repositionOnStart = true;
  bool monitorForChanges = false;
  Int index{0};
  Handle<ScrollRect> scrollRect;  // on the same object, found at creation
  float targetPosition = 0.0f;    // normalised, in the view's own sense
  bool isDragging = false;
  bool isInitialized = false;

  int Index() const { return index.Value(); }
  // Clamped to the cells, then jumps there.
  void SetIndex(int value);
  // Jumps to the current index, without animation.
  void Reposition();
  float NormalizedPosition() const;
  void SetNormalizedPosition(float value);
  float RelativeCellSize() const;
  float StoppingDistance() const;
  int PositionToCell(float p) const;
  float CellToPosition(int cell) const;
  // So spelled: scenes call it by this name.
  void RecalcuateCellSize();

  void OnBeginDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;

  static void DescribeType(Reflect::TypeBuilder<ScrollSnap>& t);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void OnValidate() override;

 private:
  Routine Initialize();
  bool IsVertical() const;
  int CountActiveCells() const;
  void OnValueChanged();

  RunTimeState<EventToken> valueChanged_;
};
