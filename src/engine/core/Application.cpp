/*
 * Keeps the data folder and the developer switch in function-local statics, so both can be read
 * and set without an engine. Quit, isPlaying and quitting instead look up the current Engine on
 * each call. Build facts are fixed by macros at compile time.
 */
#include "engine/core/Application.h"

#include <cstdlib>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/io/Files.h"

#ifndef GAME_DATA_DIR
#define GAME_DATA_DIR "data"
#endif
#ifndef GAME_VERSION
#define GAME_VERSION "0.95"
#endif

namespace {
std::filesystem::path& DataPathStorage() {
  // Runs once, at the first access: a non-empty GAME_DATA_DIR variable wins over the macro of the
  // same name, and later changes to the environment go unseen.
  static std::filesystem::path path = [] {
    const char* env = std::getenv("GAME_DATA_DIR");
    return std::filesystem::path(env && *env ? env : GAME_DATA_DIR);
  }();
  return path;
}
bool& DeveloperModeStorage() {
  static bool on = false;
  return on;
}
}  // namespace

const std::string& Application::productName() {
  static const std::string name = "Disaster City";
  return name;
}

const std::string& Application::version() {
  static const std::string v = GAME_VERSION;
  return v;
}

bool Application::isDebugBuild() {
#ifdef NDEBUG
  return false;
#else
  return true;
#endif
}

std::filesystem::path Application::dataPath() { return DataPathStorage(); }
void Application::SetDataPath(const std::filesystem::path& path) { DataPathStorage() = path; }
bool Application::developerMode() { return DeveloperModeStorage(); }
void Application::SetDeveloperMode(bool on) { DeveloperModeStorage() = on; }
std::filesystem::path Application::persistentDataPath() { return Files::PersistentDataPath(); }

bool Application::isPlaying() { return Engine::Current() != nullptr; }

void Application::Quit() {
  if (Engine* e = Engine::Current()) e->RequestQuit();
}

Event<>& Application::quitting() {
  Engine* e = Engine::Current();
  // The result is a reference, so there is no empty value to give back here.
  if (!e) throw std::logic_error("The application's quitting needs a running engine, and none is current.");
  return e->quitting();
}
