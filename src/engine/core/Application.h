#pragma once
// Facts about the running application and its folders.
#include <filesystem>
#include <string>

class Application {
 public:
  static const std::string& productName();
  static const std::string& version();  // "0.95"
  static bool isDebugBuild();
  static bool isMobilePlatform() { return false; }
  static bool isEditor() { return false; }
  // Where the authored data of the game lives ("data/" of the source tree
  // unless set by --assets or GAME_DATA_DIR).
  static std::filesystem::path dataPath();
  static void SetDataPath(const std::filesystem::path& path);
  // The per-user folder for saves (see Files::PersistentDataPath).
  static std::filesystem::path persistentDataPath();
  // Asks the loop to stop after the current frame.
  static void Quit();
};
