#pragma once
// The title scene's version check. At start it compares the saved data's
// version number with the application's and brings the store up to date:
// a store without a version is emptied, an older one is migrated step by
// step, then the application's number is stored and VersionCheckComplete
// becomes true (the title screen waits for it).
//
// The stored number never goes down: a store written by a newer
// application keeps its number. An application version that does not parse
// changes nothing: the store is neither emptied, migrated nor stamped.
#include <functional>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/persistence/ApplicationVersion.h"

class VersionManager : public Component {
 public:
  // Made active after the step that reset the story has run.
  Handle<GameObject> upgradeMessage;
  // The running application's version number, none when its text does not
  // parse; the application shell may put its own here.
  std::function<std::optional<int>()> applicationVersion = &ApplicationVersion::TryCurrent;

  bool VersionCheckComplete() const { return versionCheckComplete_; }

  // The check itself. A failure propagates after VersionCheckComplete has
  // become true; the stored version then stays as it was.
  void RunCheck();

  static void DescribeType(Reflect::TypeBuilder<VersionManager>& t) {
    t.Base<Component>();
    t.Field("upgradeMessage", &VersionManager::upgradeMessage);
  }

 protected:
  // Runs the check once; a failure is logged and the title screen goes on.
  void Start() override;

 private:
  bool versionCheckComplete_ = false;
};
