/*
 * Meets the objective contract with empty set-up steps, so that choosing this manager starts no
 * countdown, resets no tracker and never calls for the game's end.
 */
#pragma once
// The sandbox: no objective, so no end.
#include "play/objectives/ObjectiveManager.h"

class SandboxObjectiveManager : public ObjectiveManager {
 public:
  ::ObjectiveType ObjectiveType() const override { return ::ObjectiveType::Sandbox; }
  DetailedObjectiveType DetailedObjective() const override { return DetailedObjectiveType::Undefined; }
  void Initialize(const LevelConfiguration&) override {}
  void CalculateEndConditions() override {}

  static void DescribeType(Reflect::TypeBuilder<SandboxObjectiveManager>& t) { t.Base<ObjectiveManager>(); }
};
