#pragma once
// An endless shake of a node in a chosen pattern, multiplied onto the node's
// rotation each physics step. Meant for the shake node, whose rotation the
// shake manager resets every step: a shaker runs after it.
#include "control/camera/ShakeEvent.h"
#include "control/records/ShakerRecord.h"

class Shaker : public ShakerRecord {
 public:
  REFLECT_NESTED_ENUM(ShakeType, int, None = 0, Rose = 1, Progression = 2)

  ShakeType shake = ShakeType::None;
  float speed = 100.0f;
  float kParameter = 5.0f;
  int ticks = 2;

  static void DescribeType(Reflect::TypeBuilder<Shaker>& t);

 protected:
  void Start() override;
  void FixedUpdate() override;
  void OnValidate() override;
  int ExecutionOrder() const override { return 100; }
};
