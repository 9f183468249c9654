#pragma once
// Scenes and templates authored as JSON files under the data path:
// "scenes/<name>.json" holds {"objects": [object, ...]}; "templates/<name>.json"
// holds one object. An object is
//   {"name": "Tower", "tag": "Untagged", "layer": 0 or "Building", "active": true,
//    "position": [x, y, z], "rotation": [ex, ey, ez] (Euler degrees), "scale": [x, y, z],
//    "template": "Name" (start from a copy of a template; children only),
//    "components": [{"type": "Class", "enabled": true, "fields": {...}}],
//    "children": [object, ...]}
// References name objects by path: from the scene's roots ("Root/Child"), or
// from a template's root ("" is the root itself, "Child/Grandchild").
// Errors throw DataError naming the file and the place in it.
#include <filesystem>
#include <string_view>

#include "engine/data/Json.h"

class GameObject;
class Scene;

namespace SceneFile {

// Names may use letters, digits, '_', '-', ' ' and '/' between parts; a name
// that could leave the data folder is refused.
bool IsSafeName(std::string_view name);

bool Exists(std::string_view sceneName);
void Build(std::string_view sceneName, Scene& scene);
bool TemplateExists(std::string_view templateName);
void BuildTemplate(std::string_view templateName, GameObject& root);

// The same from parsed documents (`file` names the source in errors).
void BuildScene(const Json& document, Scene& scene, const std::string& file);
void BuildObject(const Json& document, GameObject& root, const std::string& file);

}  // namespace SceneFile
