#pragma once
// A regrown or hand-planted tree while it grows as its own scene object; it
// becomes one of the terrain's tree instances once full-grown.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/TerrainData.h"

namespace City {

class GrowingTreeBehaviour : public Component {
 public:
  float regrowthRate = 0.1f;
  float size = 0.0f;
  float maxSize = 1.0f;
  int key = 0;  // its tile
  TreeInstance treeInstance;
  Event<GrowingTreeBehaviour*> OnFinishedGrowing;

  float GrownRatio() const { return maxSize > 0.0f ? size / maxSize : 1.0f; }

  static void DescribeType(Reflect::TypeBuilder<GrowingTreeBehaviour>& t);

 protected:
  void Start() override;
  void Update() override;

 private:
  bool finished_ = false;  // announced once, even if no one takes it away
};

}  // namespace City
