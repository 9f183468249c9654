#pragma once
// Settings that act when a scene starts, outside the settings screen: the
// first run's shrinking of a window larger than the display, the frame
// rate of the high-performance mode, and the image effects' quality.
#include "engine/core/Component.h"

class CameraEffect;

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

// Once ever (until the feature is marked explained): a window wider or
// taller than the main display becomes `resizeRatio` of it, windowed.
class FirstTimeUserExperienceResolutionHelper : public Component {
 public:
  bool resizeOnStart = true;
  float resizeRatio = 0.75f;
  static void DescribeType(Reflect::TypeBuilder<FirstTimeUserExperienceResolutionHelper>& t);

 protected:
  void Start() override;
};

class FramerateManager : public Component {
 public:
  static void DescribeType(Reflect::TypeBuilder<FramerateManager>& t);

 protected:
  void Start() override;
};

class ImageEffectQualitySettings : public Component {
 public:
  Handle<CameraEffect> component;
  int quality = -1;  // the effect's quality level; -1 follows the game's
  static void DescribeType(Reflect::TypeBuilder<ImageEffectQualitySettings>& t);

 protected:
  void Start() override;
};
