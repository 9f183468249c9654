#pragma once
// Small components of the application shell: the frame rate and screen
// size as observables, the version label, quitting, and keeping an object
// across scene loads.
#include <string>

#include "engine/core/Component.h"
#include "foundation/binding/Observables.h"

class Text;

// Frames per second from the real frame time, so a slowed game does not
// read faster; it keeps its last value while the game is paused.
class FramerateHelper : public Component {
 public:
  Int framerate{0};
  static void DescribeType(Reflect::TypeBuilder<FramerateHelper>& t);

 protected:
  void Update() override;
};

class ResolutionMonitor : public Component {
 public:
  Int width{0};
  Int height{0};
  static void DescribeType(Reflect::TypeBuilder<ResolutionMonitor>& t);

 protected:
  void Update() override;
};

class VersionLabel : public Component {
 public:
  Handle<Text> label;
  std::string format = "v{0}";
  static void DescribeType(Reflect::TypeBuilder<VersionLabel>& t);

 protected:
  void Start() override;
};

class QuitGame : public Component {
 public:
  void Quit();
  static void DescribeType(Reflect::TypeBuilder<QuitGame>& t);
};

// Moves its object to the top of the scene, keeping its pose, and marks it
// to survive scene loads.
class KeepAcrossScenes : public Component {
 public:
  static void DescribeType(Reflect::TypeBuilder<KeepAcrossScenes>& t);

 protected:
  void Awake() override;
};
