#pragma once
// A back-end for platforms with cloud saves. This platform has none: the
// store cannot be reached and saving does nothing. Never installed.
#include "foundation/persistence/SaveSystemBase.h"

class CloudSaveSystem : public SaveSystemBase {
 public:
  void Save() override {}

 protected:
  DataCache& Data() override;  // throws std::runtime_error "platform not supported"
};
