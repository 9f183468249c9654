/*
 * Each frame `Update` polls the keyboard and passes the chosen entry to `SetResolution`, which
 * applies it through the list and copies its name to the label. The digit keys pass their own
 * entry and leave `index` as it is. The = and - keys move `index` first and then pass -1, which
 * stands for that entry.
 */
#include "control/devtools/DebugResolution.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "screens/records/ResolutionList.h"

void DebugResolution::Update() {
  const IResolutionList* list = resolutions.Get();
  const int count = list ? list->Count() : 0;
  if (count == 0) {
    if (!warned_) Log::Warning("DebugResolution has no resolutions: its keys do nothing");
    warned_ = true;
    return;
  }
  // Only the digit keys 1..9: the key after 9 is the colon.
  for (int i = 0; i < std::min(count, 9); ++i)
    if (Input::GetKeyDown(static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + i))) SetResolution(i);
  if (Input::GetKeyDown(KeyCode::Equals)) {
    // The clamp stops at the ends without wrapping: with 12 entries and `index` 11, = gives 12,
    // clamped to 11, and the last entry is applied again.
    index = std::clamp(index + 1, 0, count - 1);
    SetResolution(-1);
  }
  if (Input::GetKeyDown(KeyCode::Minus)) {
    index = std::clamp(index - 1, 0, count - 1);
    SetResolution(-1);
  }
}

void DebugResolution::SetResolution(int i) {
  if (i == -1) i = index;
  const IResolutionList* list = resolutions.Get();
  if (!list) return;
  list->Set(i);
  if (Text* t = label.Get()) t->text = list->GetName(i);
}

void DebugResolution::DescribeType(Reflect::TypeBuilder<DebugResolution>& t) {
  t.Base<Component>();
  t.Field("resolutions", &DebugResolution::resolutions);
  t.Field("label", &DebugResolution::label);
  t.Field("index", &DebugResolution::index);
  t.Method("SetResolution", &DebugResolution::SetResolution);
}

REGISTER_TYPE(DebugResolution)
