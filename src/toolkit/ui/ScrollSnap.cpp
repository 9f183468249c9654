/*
 * Keeps three things in step: the view's normalised position, the cell index and the position to
 * glide to. The view's change event turns position into index, the end of a drag turns the
 * expected resting place into targetPosition, and Update closes the gap between the two a little
 * each frame. CellToPosition and PositionToCell are inverses that count from the start, so each
 * caller flips the value with 1 - x for a vertical view before and after using them.
 */
#include "toolkit/ui/ScrollSnap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/io/Log.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "toolkit/ui/UIExtensions.h"

namespace {
// std::clamp wants lo <= hi; with no cells the range is 0..0.
int ClampCell(int cell, int count) { return std::max(0, std::min(cell, count - 1)); }
}  // namespace

void ScrollSnap::Awake() { scrollRect = GetComponent<ScrollRect>(); }

void ScrollSnap::OnEnable() {
  // The lambda captures this, so the listener has to be removed in OnDisable before the component
  // can go away.
  if (ScrollRect* s = scrollRect.Get())
    *valueChanged_ = s->onValueChanged.AddListener([this](Vector2) { OnValueChanged(); });
}

void ScrollSnap::OnDisable() {
  if (ScrollRect* s = scrollRect.Get()) s->onValueChanged.RemoveListener(*valueChanged_);
  *valueChanged_ = 0;
}

void ScrollSnap::Start() { StartRoutine(Initialize()); }

// Start-up runs once at the end of a frame, then the same routine may stay on as the watcher for
// cell changes.
Routine ScrollSnap::Initialize() {
  co_await WaitForEndOfFrame();
  if (driveValuesAutomatically) RecalcuateCellSize();
  if (repositionOnStart) {
    Reposition();
    SetNormalizedPosition(targetPosition);
  }
  // Set only after the first Reposition: until then OnValueChanged returns early, so moving the
  // view here can't write a cell back into index.
  isInitialized = true;
  // Read once a frame; when it is false the routine ends, and setting it later doesn't revive it
  // because only Start launches it.
  while (monitorForChanges) {
    co_await WaitForEndOfFrame();
    int count = CountActiveCells();
    // Without a layoutGroup CountActiveCells returns cellCount itself, so this never differs and
    // the authored count stands.
    if (count != cellCount) {
      cellCount = count;
      Reposition();
    }
  }
}

bool ScrollSnap::IsVertical() const {
  const ScrollRect* s = scrollRect.Get();
  return s && s->vertical;
}

int ScrollSnap::CountActiveCells() const {
  const LayoutGroup* group = layoutGroup.Get();
  if (!group) return cellCount;
  int n = 0;
  // Counts by each child's own active flag, so an inactive parent further up doesn't empty the
  // list.
  for (int i = 0; i < group->gameObject()->childCount(); ++i)
    if (group->gameObject()->GetChild(i)->activeSelf()) ++n;
  return n;
}

void ScrollSnap::RecalcuateCellSize() {
  if (!layoutGroup.IsAlive()) return;
  cellCount = CountActiveCells();
  // Only a grid supplies a cell size; with another kind of layout group the count is refreshed and
  // the authored cellSize stays.
  if (auto* grid = dynamic_cast<GridLayoutGroup*>(layoutGroup.Get()))
    cellSize = grid->startAxis == GridLayoutGroup::Axis::Vertical ? grid->cellSize.y : grid->cellSize.x;
}

float ScrollSnap::NormalizedPosition() const {
  const ScrollRect* s = scrollRect.Get();
  if (!s) return 0.0f;
  return IsVertical() ? s->verticalNormalizedPosition() : s->horizontalNormalizedPosition();
}

void ScrollSnap::SetNormalizedPosition(float value) {
  ScrollRect* s = scrollRect.Get();
  if (!s || !std::isfinite(value)) return;  // never a NaN into the view
  if (IsVertical())
    s->SetVerticalNormalizedPosition(value);
  else
    s->SetHorizontalNormalizedPosition(value);
}

float ScrollSnap::RelativeCellSize() const {
  const ScrollRect* s = scrollRect.Get();
  // A content extent of zero gives a value that is not finite, which both cell conversions catch
  // before returning.
  return s ? cellSize / UIExtensions::ContentExtent(*s) : 0.0f;
}

// The expected coasting distance as a share of all cells: at a rate of 0.1 and a velocity of 1000,
// ten cells of 100 pixels give 0.1 * 1000 / 1000 = 0.1.
float ScrollSnap::StoppingDistance() const {
  const ScrollRect* s = scrollRect.Get();
  float span = cellSize * static_cast<float>(cellCount);
  if (!s || span == 0.0f) return 0.0f;
  float velocity = IsVertical() ? s->velocity().y : s->velocity().x;
  return s->decelerationRate * velocity / span;
}

float ScrollSnap::CellToPosition(int cell) const {
  const ScrollRect* s = scrollRect.Get();
  if (!s || cellCount <= 0) return 0.0f;
  float v = UIExtensions::RelativeViewportSize(*s), c = RelativeCellSize();
  // Centres the cell in the viewport. With v = 0.6, c = 0.2 and 5 cells, cell 2 gives (-0.2 + 0.4)
  // / 0.4 = 0.5, while cell 0 gives -0.5 and is clamped to 0. When v is 1 the division has no
  // finite result, and 0 is returned.
  float p = ((c - v) * 0.5f + static_cast<float>(cell) / static_cast<float>(cellCount)) / (1.0f - v);
  return std::isfinite(p) ? Mathf::Clamp01(p) : 0.0f;
}

int ScrollSnap::PositionToCell(float p) const {
  if (cellCount <= 0) return 0;
  if (p <= 0.0f) return 0;
  if (p >= 1.0f) return cellCount - 1;
  const ScrollRect* s = scrollRect.Get();
  if (!s) return 0;
  float v = UIExtensions::RelativeViewportSize(*s), c = RelativeCellSize();
  // The formula of CellToPosition solved for the cell: with the same v, c and count, p = 0.6 gives
  // (0.24 + 0.2) * 5 = 2.2, so cell 2.
  float cell = std::nearbyint(((1.0f - v) * p - 0.5f * (c - v)) * static_cast<float>(cellCount));
  if (!std::isfinite(cell)) return 0;
  // Limited as a float first, because converting a float beyond the range of int is undefined.
  return ClampCell(static_cast<int>(std::clamp(cell, -1.0f, static_cast<float>(cellCount))), cellCount);
}

void ScrollSnap::SetIndex(int value) {
  index.SetValue(ClampCell(value, cellCount));
  Reposition();
}

void ScrollSnap::Reposition() {
  if (!scrollRect.IsAlive()) return;
  float x = CellToPosition(index.Value());
  SetNormalizedPosition(IsVertical() ? 1.0f - x : x);
  // Read back from the view rather than taken from x, so Update finds position and target equal
  // and starts no glide.
  targetPosition = NormalizedPosition();
}

void ScrollSnap::OnValueChanged() {
  if (!isInitialized) return;
  float n = NormalizedPosition();
  index.SetValue(PositionToCell(IsVertical() ? 1.0f - n : n));
}

void ScrollSnap::OnBeginDrag(PointerEventData&) { isDragging = true; }

void ScrollSnap::OnEndDrag(PointerEventData&) {
  isDragging = false;
  const ScrollRect* s = scrollRect.Get();
  if (!s) return;
  float q = NormalizedPosition();
  // Subtracted because a positive velocity is taken to lower the normalised position.
  if (s->inertia) q -= StoppingDistance();
  if (IsVertical())
    targetPosition = 1.0f - CellToPosition(PositionToCell(1.0f - q));
  else
    targetPosition = CellToPosition(PositionToCell(q));
}

void ScrollSnap::Update() {
  if (!isInitialized || isDragging) return;
  float current = NormalizedPosition();
  if (current == targetPosition) return;
  // The same share of the way each second whatever the frame rate; still at time scale 0.
  float t = Mathf::Clamp01(1.0f - std::exp(-snapSpeed * Time::deltaTime()));
  if (t <= 0.0f) return;
  // With snapSpeed 10 and a frame of 0.1 s, t is about 0.63, so a view at 0.2 bound for 0.5 moves
  // to about 0.39.
  SetNormalizedPosition(current + (targetPosition - current) * t);
}

void ScrollSnap::OnValidate() {
  // Looked up directly, since the scrollRect handle is filled only in Awake.
  const ScrollRect* s = GetComponent<ScrollRect>();
  if (!s)
    Log::Warning("ScrollSnap requires ScrollRect component.");
  else if (s->horizontal && s->vertical)
    Log::Warning("ScrollSnap requires scrolling enabled in only one dimension.");
  else if (!s->horizontal && !s->vertical)
    Log::Warning("ScrollSnap requires scrolling enabled in one dimension.");
}

void ScrollSnap::DescribeType(Reflect::TypeBuilder<ScrollSnap>& t) {
  t.Base<Component>();
  t.Field("driveValuesAutomatically", &ScrollSnap::driveValuesAutomatically);
  t.Field("layoutGroup", &ScrollSnap::layoutGroup);
  t.Field("cellCount", &ScrollSnap::cellCount);
  t.Field("cellSize", &ScrollSnap::cellSize);
  t.Field("snapSpeed", &ScrollSnap::snapSpeed);
  t.Field("repositionOnStart", &ScrollSnap::repositionOnStart);
  t.Field("monitorForChanges", &ScrollSnap::monitorForChanges);
  t.Field("index", &ScrollSnap::index);
  t.Field("scrollRect", &ScrollSnap::scrollRect).serialized = false;
  t.Field("targetPosition", &ScrollSnap::targetPosition).serialized = false;
  t.Field("isDragging", &ScrollSnap::isDragging).serialized = false;
  t.Field("isInitialized", &ScrollSnap::isInitialized).serialized = false;
  t.Property("Index", &ScrollSnap::Index, &ScrollSnap::SetIndex).serialized = false;
  t.Method("Reposition", &ScrollSnap::Reposition);
  t.Method("RecalcuateCellSize", &ScrollSnap::RecalcuateCellSize);
}

REGISTER_TYPE(ScrollSnap)
