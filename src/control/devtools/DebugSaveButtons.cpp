/*
 * Three independent click handlers change the saved progress through `SaveState` and `SaveData`.
 * They share no members; what they have in common is the store itself. Each finishes its work
 * within the click.
 */
#include "control/devtools/DebugSaveButtons.h"

#include "engine/reflect/TypeBuilder.h"
#include "foundation/persistence/SaveData.h"
#include "foundation/persistence/SaveState.h"
#include "foundation/rules/Constants.h"
#include "toolkit/app/ApplicationHelpers.h"

void DebugUnlockOnClick::OnClick() {
  // Each setter writes the store to disk.
  SaveState::SetHighestLevelUnlocked(Constants::Levels);
  // Levels count from 1 here, so the loop includes `Constants::Levels` itself and gives each level
  // `Constants::Cities` as its highest city.
  for (int level = 1; level <= Constants::Levels; ++level) SaveState::SetHighestCityUnlocked(level, Constants::Cities);
  SaveState::SetUpgradeLevel(UpgradeType::MassPlantTrees, 1);
  SaveState::SetUpgradeLevel(UpgradeType::ControlWind, 1);
  SaveState::SetUpgradeLevel(UpgradeType::Strike, 4);
}

void DebugUnlockOnClick::DescribeType(Reflect::TypeBuilder<DebugUnlockOnClick>& t) {
  t.Base<Component>();
  t.Method("OnClick", &DebugUnlockOnClick::OnClick);
}

void ClearSaveDataOnClick::OnClick() {
  SaveData::DeleteAll();
  // The version must be written after the wipe, which would otherwise delete it with everything
  // else.
  SaveState::SetSerializedVersion(ApplicationHelpers::Version());
}

void ClearSaveDataOnClick::DescribeType(Reflect::TypeBuilder<ClearSaveDataOnClick>& t) {
  t.Base<Component>();
  t.Method("OnClick", &ClearSaveDataOnClick::OnClick);
}

void ClearIndividualSaveKeysOnClick::OnClick() {
  for (const std::string& key : keys) SaveData::DeleteKey(key);
  // One save after the loop covers all the deleted keys.
  SaveData::Save();
}

void ClearIndividualSaveKeysOnClick::DescribeType(Reflect::TypeBuilder<ClearIndividualSaveKeysOnClick>& t) {
  t.Base<Component>();
  t.Field("keys", &ClearIndividualSaveKeysOnClick::keys);
  t.Method("OnClick", &ClearIndividualSaveKeysOnClick::OnClick);
}

REGISTER_TYPE(DebugUnlockOnClick)
REGISTER_TYPE(ClearSaveDataOnClick)
REGISTER_TYPE(ClearIndividualSaveKeysOnClick)
