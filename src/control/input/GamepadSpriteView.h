#pragma once
// Button glyphs on HUD widgets. The manager picks the glyph dataset of the
// running platform (else its default); a view shows the glyph of one
// control in its image, and shows the image only while a gamepad is among
// the input kinds and the control has a glyph (no control: hidden).
#include <memory>
#include <optional>
#include <string>

#include "control/input/GamepadSpriteDataset.h"
#include "engine/core/Component.h"
#include "foundation/rules/NeighbourEnumerations.h"

class Image;

class GamepadSpriteManager : public Component {
 public:
  std::string defaultDataset;  // a dataset file under the data path
  // Per running platform ("LinuxPlayer", ...), its dataset file.
  AuthoredDictionary<std::string, std::string> platformSpecificDataset;

  // Read on first use; a file that cannot be read logs its error and gives
  // no glyphs.
  const GamepadSpriteDataset& Dataset();
  bool HasSprite(GamepadControl control) { return Dataset().HasSprite(control); }
  bool TryGetSprite(GamepadControl control, SpriteRef& sprite) { return Dataset().TryGetSprite(control, sprite); }
  // Sets the dataset in place of the files (tests, tools).
  void SetDataset(GamepadSpriteDataset dataset) { dataset_ = std::move(dataset); }

  static std::string PlatformName();
  static void DescribeType(Reflect::TypeBuilder<GamepadSpriteManager>& t);

 private:
  std::optional<GamepadSpriteDataset> dataset_;
};

class GamepadSpriteView : public Component {
 public:
  Handle<GamepadSpriteManager> spriteManager;
  Handle<Image> image;  // else the image on its own object
  GamepadControl inputControlType = GamepadControl::None;

  bool HasSprite() const;
  void Refresh();
  void OnInputTypeChanged(InputType types);

  static void DescribeType(Reflect::TypeBuilder<GamepadSpriteView>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Image* Target() const;
};
