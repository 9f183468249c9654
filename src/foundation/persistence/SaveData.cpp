/*
 * Holds the one back-end behind the static calls of SaveData, created as a FileSaveSystem on first
 * use and kept for the process.
 */
#include "foundation/persistence/SaveData.h"

#include <memory>

#include "foundation/persistence/FileSaveSystem.h"

namespace {
std::unique_ptr<ISaveSystem>& Installed() {
  static std::unique_ptr<ISaveSystem> system = std::make_unique<FileSaveSystem>();
  return system;
}
}  // namespace

ISaveSystem& SaveData::saveSystem() { return *Installed(); }

bool SaveData::TryGetBool(std::string_view key, bool& value) {
  int32_t number = 0;
  bool found = TryGetInt(key, number);
  value = found && number == 1;
  return found;
}

void SaveData::Unload() {
  // A back-end of another type is left as it is.
  if (auto* file = dynamic_cast<FileSaveSystem*>(Installed().get())) file->Unload();
}
