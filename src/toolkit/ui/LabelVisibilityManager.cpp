/*
 * Subscribes to the snap's index while enabled and turns the label on or off by distance. Enabling
 * also applies the current index at once, so a cell enabled late does not wait for the next
 * change; with no snap assigned the label stays as it is.
 */
#include "toolkit/ui/LabelVisibilityManager.h"

#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/reflect/TypeBuilder.h"
#include "toolkit/ui/ScrollSnap.h"

void LabelVisibilityManager::OnEnable() {
  ScrollSnap* snap = scrollSnap.Get();
  if (!snap) return;
  *token_ = snap->index.OnValueChanged.Add([this](int i) { Apply(i); });
  Apply(snap->index.Value());
}

void LabelVisibilityManager::OnDisable() {
  if (ScrollSnap* snap = scrollSnap.Get()) snap->index.OnValueChanged.Remove(*token_);
  *token_ = 0;
}

// With margin 1 and sibling index 4, indices 3 to 5 show the label.
void LabelVisibilityManager::Apply(int index) {
  if (GameObject* g = label.Get()) g->SetActive(std::abs(index - transform().GetSiblingIndex()) <= margin);
}

void LabelVisibilityManager::DescribeType(Reflect::TypeBuilder<LabelVisibilityManager>& t) {
  t.Base<Component>();
  t.Field("scrollSnap", &LabelVisibilityManager::scrollSnap);
  t.Field("label", &LabelVisibilityManager::label);
  t.Field("margin", &LabelVisibilityManager::margin);
}

REGISTER_TYPE(LabelVisibilityManager)
