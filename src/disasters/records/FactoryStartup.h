#pragma once
// The start-up wait of the tree-clearing defense (`Factory`), which takes
// this in as a base: seconds after its first frame before it starts
// clearing trees. Set to 0 before that frame, it starts at once (a defense
// that has just teleported in).
class FactoryStartup {
 public:
  virtual ~FactoryStartup() = default;
  float startupDelay = 2.0f;
};
