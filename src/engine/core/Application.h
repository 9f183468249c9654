#pragma once
// Facts about the running application and its folders.
#include <filesystem>
#include <string>
#include <string_view>

template <class... Args>
class Event;

// Numbers as stored by data that branches on the platform; this build is
// always LinuxPlayer.
enum class RuntimePlatform { OSXPlayer = 1, WindowsPlayer = 2, IPhonePlayer = 8, Android = 11, LinuxPlayer = 13 };

class Application {
 public:
  static const std::string& productName();
  static const std::string& version();  // "0.95"
  static bool isDebugBuild();
  static bool isMobilePlatform() { return false; }
  static bool isEditor() { return false; }
  // Whether the game runs: an engine is current. Views that only make sense
  // in play (not while data is checked or built offline) ask this.
  static bool isPlaying();
  // Where the authored data of the game lives ("data/" of the source tree
  // unless set by --assets or GAME_DATA_DIR).
  static std::filesystem::path dataPath();
  static void SetDataPath(const std::filesystem::path& path);
  // Whether developer keys and tools may act (the command line's --dev);
  // off unless switched on, so that no player unlocks or wipes progress.
  static bool developerMode();
  static void SetDeveloperMode(bool on);
  // The per-user folder for saves (see Files::PersistentDataPath).
  static std::filesystem::path persistentDataPath();
  // Asks the loop to stop after the current frame.
  static void Quit();
  // Raised once before the running engine is torn down, however the game
  // ends (see Engine::quitting); throws std::logic_error without an engine.
  static Event<>& quitting();

  // The platform facts below are kept by the platform layer (platform/).
  static RuntimePlatform platform();
  // Frames per second the loop aims at; -1 is the platform's default (the
  // display's refresh with vertical sync).
  static int targetFrameRate();
  static void SetTargetFrameRate(int framesPerSecond);
  // Opens a web address (http, https) or a mail link (mailto) with the
  // desktop's opener; anything else is refused. False when refused or when
  // the opener could not be started.
  static bool OpenURL(std::string_view url);
  // The device's language as an ISO 639-1 code ("en" when unknown).
  static std::string systemLanguageCode();
};
