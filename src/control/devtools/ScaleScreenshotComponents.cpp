/*
 * Each check works in two stages: it captures the widgets' base values when the store is short,
 * then writes base times `scale` back to the widgets. `components` and `storedValues` are parallel
 * lists matched by index, and so are each entry's outlines and effect distances. Nothing is scaled
 * while the two lists differ in length.
 */
#include "control/devtools/ScaleScreenshotComponents.h"

#include <cmath>

#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"

void ScaleScreenshotComponents::OnValidate() {
  // One missing entry rebuilds the whole store from the widgets' present state: with 3 components
  // and 2 stored values, all 3 are read anew.
  if (storedValues.size() < components.size()) {
    storedValues.clear();
    for (const Component& c : components) {
      StoredValue v;
      if (const RectTransform* r = c.transform.Get()) {
        v.position = r->anchoredPosition();
        v.size = r->sizeDelta();
      }
      if (const Text* label = c.label.Get()) v.fontSize = label->fontSize;
      // A missing outline still stores a zero vector, so that the later ones keep their index.
      for (const Handle<Shadow>& outline : c.outlines)
        v.effectDistance.push_back(outline.Get() ? outline.Get()->effectDistance : Vector2());
      storedValues.push_back(std::move(v));
    }
  }
  // A store longer than the list, say 3 values for 2 components, is not captured again above;
  // scaling rests until `Clear` empties it.
  if (storedValues.size() != components.size() || components.empty()) return;
  for (size_t i = 0; i < components.size(); ++i) {
    const Component& c = components[i];
    const StoredValue& v = storedValues[i];
    if (RectTransform* r = c.transform.Get()) {
      // The factor is applied to the stored value, not the current one, so repeated checks do not
      // add up: a stored 100 at scale 2 gives 200 each time.
      r->SetAnchoredPosition(v.position * scale);
      r->SetSizeDelta(v.size * scale);
    }
    // Halves to even, as the engine's editor rounds.
    if (Text* label = c.label.Get())
      label->fontSize = static_cast<int>(std::nearbyint(scale * static_cast<float>(v.fontSize)));
    // A changed number of outlines skips only the outlines; placement, size and font size are
    // already set by now.
    if (c.outlines.size() != v.effectDistance.size() || c.outlines.empty()) continue;
    for (size_t k = 0; k < c.outlines.size(); ++k)
      if (Shadow* outline = c.outlines[k].Get()) outline->effectDistance = v.effectDistance[k] * scale;
  }
}

void ScaleScreenshotComponents::Clear() {
  storedValues.clear();
  // The check captures and scales in one go, so at scale 2 a width of 40 is stored as 40 and
  // becomes 80.
  OnValidate();
}

void ScaleScreenshotComponents::Component::DescribeType(Reflect::TypeBuilder<Component>& t) {
  t.FullName("ScaleScreenshotComponents.Component");
  t.Field("transform", &Component::transform);
  t.Field("label", &Component::label);
  t.Field("outlines", &Component::outlines);
}

void ScaleScreenshotComponents::StoredValue::DescribeType(Reflect::TypeBuilder<StoredValue>& t) {
  t.FullName("ScaleScreenshotComponents.StoredValue");
  t.Field("position", &StoredValue::position);
  t.Field("size", &StoredValue::size);
  t.Field("fontSize", &StoredValue::fontSize);
  t.Field("effectDistance", &StoredValue::effectDistance);
}

void ScaleScreenshotComponents::DescribeType(Reflect::TypeBuilder<ScaleScreenshotComponents>& t) {
  // The nested `Component` hides the engine's class of that name here, so the base needs the
  // leading colons.
  t.Base<::Component>();
  t.Field("components", &ScaleScreenshotComponents::components);
  t.Field("storedValues", &ScaleScreenshotComponents::storedValues);
  t.Field("scale", &ScaleScreenshotComponents::scale);
  t.Method("Clear", &ScaleScreenshotComponents::Clear);
}

REGISTER_TYPE(ScaleScreenshotComponents::Component)
REGISTER_TYPE(ScaleScreenshotComponents::StoredValue)
REGISTER_TYPE(ScaleScreenshotComponents)
