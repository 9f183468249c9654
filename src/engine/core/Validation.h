#pragma once
// The authoring check run over authored data when it is loaded (debug builds
// and tests): each reference field marked as a sibling reference that is
// empty is filled with the matching component of the same object, with a
// warning, and then every component's own OnValidate runs.
class GameObject;
class Scene;

namespace Validation {
void RunHierarchy(GameObject& root);
void RunScene(Scene& scene);
}  // namespace Validation
