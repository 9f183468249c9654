#pragma once
// Loading scenes by name. A scene comes from a registered builder function or
// from the data file "scenes/<name>.json" under the data path. Loads asked
// for during a frame happen at the end of that frame. Objects marked with
// DontDestroyOnLoad survive every load.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Scene.h"

enum class LoadSceneMode { Single = 0, Additive = 1 };

class SceneLoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The progress of an asynchronous load; can be awaited by a routine.
class AsyncOperation : public CustomYieldInstruction {
 public:
  // Loading runs up to 0.9 and stays there until activation is allowed.
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool allowSceneActivation = true;
  bool keepWaiting() const override { return !done_; }
  const std::string& sceneName() const { return name_; }
  // Raised once the scene is active.
  Event<AsyncOperation&> completed;

 private:
  friend class SceneManagerState;
  std::string name_;
  LoadSceneMode mode_ = LoadSceneMode::Single;
  float progress_ = 0.0f;
  bool prepared_ = false;
  bool done_ = false;
};

class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;

  // Builders are process-wide; they outlive engines.
  static void RegisterScene(std::string name, Builder builder);
  static bool HasScene(std::string_view name);

  static void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                        LoadSceneMode mode = LoadSceneMode::Single);
  static void ReloadActiveScene();
  static void UnloadScene(Scene& scene);

  static Scene* GetActiveScene();
  static void SetActiveScene(Scene& scene);
  // Loaded scenes in load order (without the one for surviving objects).
  static std::vector<Scene*> LoadedScenes();
  static int sceneCount();

  // The object must be a root; it moves to the scene of surviving objects.
  static void DontDestroyOnLoad(GameObject& object);

  static Event<Scene&>& sceneLoaded();
  static Event<Scene&>& sceneUnloaded();
  static Event<Scene*, Scene*>& activeSceneChanged();

  // Every live scene, surviving objects last, in search order.
  static std::vector<Scene*> SearchOrder();
};

// First component of class T (or implementing interface T) on an object of
// the loaded scenes; only objects active in the hierarchy unless
// includeInactive. Scenes in load order, roots in order, depth first.
template <class T>
T* FindFirstObjectOfType(bool includeInactive = false) {
  for (Scene* s : SceneManager::SearchOrder())
    for (GameObject* root : s->GetRootGameObjects())
      if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  for (Scene* s : SceneManager::SearchOrder())
    for (GameObject* root : s->GetRootGameObjects())
      for (T* t : root->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
  return out;
}

// Engine-side state of scene management (one per engine).
class SceneManagerState {
 public:
  SceneManagerState();
  ~SceneManagerState();

  Scene& active() { return *active_; }
  Scene* building() const { return building_; }
  Scene& surviving() { return *surviving_; }
  Scene& templates() { return *templates_; }
  const std::vector<std::unique_ptr<Scene>>& loaded() const { return loaded_; }

  // The scene that a new object joins.
  Scene& TargetForNewObjects();

  void Load(std::string_view name, LoadSceneMode mode);
  std::shared_ptr<AsyncOperation> LoadAsync(std::string_view name, LoadSceneMode mode);
  void Unload(Scene& scene);
  void SetActive(Scene& scene);
  // End-of-frame work: pending loads and asynchronous operations.
  void ProcessPending();
  // Ends every scene (engine shutdown).
  void TearDownAll();

  Event<Scene&> sceneLoaded;
  Event<Scene&> sceneUnloaded;
  Event<Scene*, Scene*> activeSceneChanged;

 private:
  void LoadNow(const std::string& name, LoadSceneMode mode);
  void Build(Scene& scene);

  std::vector<std::unique_ptr<Scene>> loaded_;
  std::unique_ptr<Scene> surviving_;
  std::unique_ptr<Scene> templates_;
  Scene* active_ = nullptr;
  Scene* building_ = nullptr;
  struct PendingLoad {
    std::string name;
    LoadSceneMode mode;
  };
  std::vector<PendingLoad> pending_;
  std::vector<std::shared_ptr<AsyncOperation>> operations_;
};
