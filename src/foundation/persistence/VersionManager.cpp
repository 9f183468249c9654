/*
 * Compares the stored version with the application's and lets SaveVersionUpdater run the steps
 * that lie between them. RunCheck does the work and rethrows a failure; Start catches standard
 * exceptions and logs them, so a failed check does not stop the scene.
 */
#include "foundation/persistence/VersionManager.h"

#include <exception>

#include "engine/io/Log.h"
#include "foundation/persistence/SaveData.h"
#include "foundation/persistence/SaveState.h"
#include "foundation/persistence/SaveVersionUpdater.h"

REGISTER_TYPE(VersionManager)

namespace {

using Target = SaveVersionUpdater::Target;

// With saved 920 and application 945, first becomes To0940: To0914 is skipped as older, To0940
// runs, and To0950 is skipped because 945 is below 950.
void Migrate(int saved, int application, GameObject* upgradeMessage) {
  // The first step the saved version still needs.
  Target first;
  if (saved < SaveVersionUpdater::VersionOf(Target::To0914))
    first = Target::To0914;
  else if (saved < SaveVersionUpdater::VersionOf(Target::To0940))
    first = Target::To0940;
  else if (saved < SaveVersionUpdater::VersionOf(Target::To0950))
    first = Target::To0950;
  else
    return;  // a newer store stays as it is
  for (Target step : {Target::To0914, Target::To0940, Target::To0950}) {
    if (step < first || application < SaveVersionUpdater::VersionOf(step)) continue;
    SaveVersionUpdater::Upgrade(saved, step);
    if (step == Target::To0940 && upgradeMessage) upgradeMessage->SetActive(true);
  }
}

}  // namespace

void VersionManager::Start() {
  try {
    RunCheck();
  } catch (const std::exception& e) {
    Log::Error(e.what());
  }
}

void VersionManager::RunCheck() {
  try {
    // An empty function counts as a version that does not parse; the fallback number then serves
    // only the comparison and the log.
    std::optional<int> parsed = applicationVersion ? applicationVersion() : std::nullopt;
    const int application = parsed.value_or(ApplicationVersion::FallbackVersionNumber);
    const int saved = SaveState::SerializedVersion();
    if (application != saved) {
      Log::Info("Serialized version {0} does not match application version {1}", saved, application);
      if (!parsed) {
        // Without the application's own number nothing can be judged: the
        // store is neither emptied nor migrated until a version is known.
      } else if (saved <= 0) {
        Log::Warning("Cleaning save file");
        SaveData::DeleteAll();
        SaveData::Save();
      } else {
        Migrate(saved, application, upgradeMessage.Get());
      }
    }
    versionCheckComplete_ = true;
    // Reads the stored number again, since the steps may have raised it. A throw above skips this
    // line, so a failed step is still due next time.
    if (parsed && application >= SaveState::SerializedVersion()) SaveState::SetSerializedVersion(application);
  } catch (...) {
    versionCheckComplete_ = true;
    throw;
  }
}
