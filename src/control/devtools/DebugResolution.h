#pragma once
// Developer keys that switch the window's size through a named list: the
// digit keys 1 to 9 apply the first nine entries at once; = and - step
// `index` (clamped to the list) and apply that entry. The label shows the
// applied entry's name. With an empty list the keys do nothing (warned of
// once).
#include "engine/core/Component.h"

class IResolutionList;
class Text;

class DebugResolution : public Component {
 public:
  Handle<IResolutionList> resolutions;
  Handle<Text> label;
  int index = 0;

  // -1: the entry at `index`.
  void SetResolution(int i);

  static void DescribeType(Reflect::TypeBuilder<DebugResolution>& t);

 protected:
  void Update() override;

 private:
  bool warned_ = false;
};
