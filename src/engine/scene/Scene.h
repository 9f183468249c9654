#pragma once
// A scene owns its root game objects; destroying the scene destroys them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GameObject;

class Scene {
 public:
  enum class State {
    Dormant,  // holds templates: objects never run
    Loading,  // being built: objects wake when it activates
    Loaded,
    Unloading,
  };

  Scene(std::string name, State state);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  // Unique for the life of the process.
  uint64_t id() const { return id_; }
  State state() const { return state_; }
  bool isLoaded() const { return state_ == State::Loaded; }
  // Objects in it run their lifecycle.
  bool isLive() const { return state_ == State::Loaded; }

  std::vector<GameObject*> GetRootGameObjects() const;
  int rootCount() const { return static_cast<int>(roots_.size()); }

 private:
  friend class Engine;
  friend class GameObject;
  friend class Transform;
  friend class SceneManager;
  friend class SceneManagerState;
  friend class Cloner;

  std::unique_ptr<GameObject> TakeRoot(GameObject* object);
  // Every root, including those whose destruction is pending.
  std::vector<GameObject*> AllRoots() const;
  void AddRoot(std::unique_ptr<GameObject> object, int index = -1);

  std::string name_;
  uint64_t id_;
  State state_;
  std::vector<std::unique_ptr<GameObject>> roots_;
};
