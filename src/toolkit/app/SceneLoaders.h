#pragma once
// Loading a named scene without a cover: at once or asynchronously on a
// click, asynchronously at start, and reloading the active scene. A second
// asynchronous load from the same component is ignored; a scene that cannot
// be loaded is logged as an error and the game goes on.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "foundation/binding/Observables.h"

class AsyncOperation;

class LoadSceneOnClick : public Component {
 public:
  std::string sceneName;
  int mode = 0;  // 0 replaces every open scene, 1 adds the scene to them
  bool isAsync = false;
  bool activate = true;
  Float progress{0.0f};
  std::shared_ptr<AsyncOperation> asyncOperation;

  void OnClick();
  // Lets the load under way activate; nothing when there is none.
  void Activate();

  static void DescribeType(Reflect::TypeBuilder<LoadSceneOnClick>& t);

 protected:
  void Update() override;
};

// `activate` is read once, when the load starts; while it reads false,
// `isLoaded` turns true once the load waits at 90 % for Activate().
class LoadSceneAsync : public Component {
 public:
  std::string sceneName;
  int mode = 0;
  Bool activate{false};
  Float progress{0.0f};
  Bool isLoaded{false};
  std::shared_ptr<AsyncOperation> asyncOperation;

  void Activate();

  static void DescribeType(Reflect::TypeBuilder<LoadSceneAsync>& t);

 protected:
  void Start() override;
  void Update() override;
};

class SceneHelpers {
 public:
  SceneHelpers() = delete;
  // Loads the active scene again at once, by its name (mode as above).
  static void ReloadCurrentScene(int mode = 0);
};
