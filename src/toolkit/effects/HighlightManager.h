#pragma once
// A projected footprint of tiles (the editor's cursor, target highlights).
// Unlike other parts it can be shown again: Initiate with a size clears the
// dismissal.
#include "foundation/binding/RunTimeState.h"
#include "toolkit/effects/SubsystemManager.h"

class Projector;
struct Color;

class HighlightManager : public SubsystemManager {
 public:
  Handle<Projector> projector;

  void Initiate() override;
  // Orthographic size length × 1.015, aspect width / length.
  void Initiate(int width, int length);
  void Dismiss() override;
  void SetColor(const Color& color);

  static void DescribeType(Reflect::TypeBuilder<HighlightManager>& t);

 protected:
  void Awake() override;

 private:
  RunTimeState<bool> ownMaterial_;
  void OwnMaterial();
};
