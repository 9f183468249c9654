// Scene and template files as a careless editor or a hostile download may
// leave them. The input is JSON, read both as a scene and as a template.
// Reading must never crash; a refusal is an error whose message names the
// file and holds no raw control byte (quoted input is escaped).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/data/JsonCodec.h"
#include "engine/data/SceneFile.h"
#include "engine/io/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Templates.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void Put(const std::filesystem::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Templates a scene may start objects from, one of them with references.
Engine& Setup() {
  std::filesystem::path base =
      std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
  std::filesystem::path dir = base / ("disaster-city-fuzz-scene-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "templates");
  std::filesystem::create_directories(dir / "scenes");
  Put(dir / "templates" / "Lamp.json",
      R"({"components": [{"type": "BoxCollider"}], "children": [{"name": "Bulb", "layer": 2}]})");
  Put(dir / "templates" / "Door.json",
      R"({"components": [{"type": "Rigidbody"}, {"type": "HingeJoint", "fields": {"connectedBody": "Frame"}}],
          "children": [{"name": "Frame", "components": [{"type": "Rigidbody"}]}]})");
  Application::SetDataPath(dir);
  Log::SetConsoleOutput(false);
  EngineConfig config;
  config.validateAuthoredData = true;
  // Never torn down: at exit the object table it uses may already be gone.
  static Engine* engine = new Engine(config);
  return *engine;
}

void CheckMessage(const std::exception& e) {
  std::string_view message = e.what();
  Check(message.find("fuzz.json") != std::string_view::npos);
  for (char c : message) Check(static_cast<unsigned char>(c) >= 0x20 || c == '\t');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Engine& engine = Setup();
  (void)engine;
  Json document;
  try {
    document = Json::parse(data, data + size);
  } catch (const Json::exception&) {
    return 0;
  }

  SceneManager::RegisterScene("Fuzz", [&document](Scene& s) { SceneFile::BuildScene(document, s, "fuzz.json"); });
  try {
    SceneManager::LoadScene("Fuzz");
  } catch (const SceneLoadError& e) {
    CheckMessage(e);
  }

  GameObject& root = Templates::CreateEmpty("FuzzTemplate");
  try {
    SceneFile::BuildObject(document, root, "fuzz.json");
  } catch (const DataError& e) {
    CheckMessage(e);
  }
  Object::DestroyImmediate(&root);
  return 0;
}
