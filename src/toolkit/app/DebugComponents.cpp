/*
 * Writes scene facts to the log on demand: values passed in by a caller, or the names found by
 * walking every loaded scene from its roots down.
 */
#include "toolkit/app/DebugComponents.h"

#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

// The leading `::` is needed because inside this class plain `Log` means the member function, not
// the logging class.
void LogToConsole::Log(int value) { ::Log::Info("{0}", value); }
void LogToConsole::Log(float value) { ::Log::Info("{0}", value); }
void LogToConsole::Log(bool value) { ::Log::Info("{0}", value); }
void LogToConsole::Log(const std::string& value) { ::Log::Info("{0}", value); }

void LogToConsole::DescribeType(Reflect::TypeBuilder<LogToConsole>& t) {
  t.Base<Component>();
  // The casts pick one overload each, as the bare name of an overloaded method has no single
  // address; a new overload needs its own line.
  t.Method("Log", static_cast<void (LogToConsole::*)(int)>(&LogToConsole::Log));
  t.Method("Log", static_cast<void (LogToConsole::*)(float)>(&LogToConsole::Log));
  t.Method("Log", static_cast<void (LogToConsole::*)(bool)>(&LogToConsole::Log));
  t.Method("Log", static_cast<void (LogToConsole::*)(const std::string&)>(&LogToConsole::Log));
}

namespace {
void ListLayers(GameObject& g, LayerMask mask) {
  // An inactive object ends its whole branch, whereas an active one on another layer is only left
  // unnamed and its children are still visited.
  if (!g.activeInHierarchy()) return;
  if (mask.Contains(g.layer())) Log::Info(g.name());
  for (int i = 0; i < g.transform().childCount(); ++i) ListLayers(*g.transform().GetChild(i).gameObject(), mask);
}
}  // namespace

void DebugObjectLayers::OnValidate() {
  for (Scene* s : SceneManager::LoadedScenes())
    for (GameObject* root : s->GetRootGameObjects()) ListLayers(*root, debugLayers);
}

void DebugObjectLayers::DescribeType(Reflect::TypeBuilder<DebugObjectLayers>& t) {
  t.Base<Component>();
  t.Field("debugLayers", &DebugObjectLayers::debugLayers);
}

void DebugGamepadInput::DescribeType(Reflect::TypeBuilder<DebugGamepadInput>& t) { t.Base<Component>(); }

REGISTER_TYPE(LogToConsole)
REGISTER_TYPE(DebugObjectLayers)
REGISTER_TYPE(DebugGamepadInput)
