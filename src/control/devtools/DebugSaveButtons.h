#pragma once
// Buttons of the developer menu that change the save: unlock every level,
// city and the main upgrades; empty the store (it keeps the running
// version, so the next start does not take it for an unversioned save);
// delete chosen keys. Each change is written to disk at once.
#include <string>
#include <vector>

#include "engine/core/Component.h"

class DebugUnlockOnClick : public Component {
 public:
  void OnClick();
  static void DescribeType(Reflect::TypeBuilder<DebugUnlockOnClick>& t);
};

class ClearSaveDataOnClick : public Component {
 public:
  void OnClick();
  static void DescribeType(Reflect::TypeBuilder<ClearSaveDataOnClick>& t);
};

class ClearIndividualSaveKeysOnClick : public Component {
 public:
  std::vector<std::string> keys;
  void OnClick();
  static void DescribeType(Reflect::TypeBuilder<ClearIndividualSaveKeysOnClick>& t);
};
