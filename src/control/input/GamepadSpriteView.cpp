/*
 * Finds the glyph for a control on the running platform and shows it in an image.
 * GamepadSpriteManager maps the platform name to a file and keeps the loaded dataset;
 * GamepadSpriteView::Refresh fetches its glyph from there and then sets the visibility through
 * OnInputTypeChanged. A change of input kinds reaches only that last step, so code that changes
 * inputControlType must call Refresh itself.
 */
#include "control/input/GamepadSpriteView.h"

#include "control/input/InputHelper.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/data/JsonCodec.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Image.h"
#include "foundation/events/ApplicationEvents.h"
#include "foundation/events/EventAggregator.h"

// These names are the keys of platformSpecificDataset, so the authored keys must match them letter
// for letter.
std::string GamepadSpriteManager::PlatformName() {
  switch (Application::platform()) {
    case RuntimePlatform::OSXPlayer: return "OSXPlayer";
    case RuntimePlatform::WindowsPlayer: return "WindowsPlayer";
    case RuntimePlatform::IPhonePlayer: return "IPhonePlayer";
    case RuntimePlatform::Android: return "Android";
    case RuntimePlatform::LinuxPlayer: return "LinuxPlayer";
  }
  return "LinuxPlayer";
}

const GamepadSpriteDataset& GamepadSpriteManager::Dataset() {
  if (!dataset_) {
    const std::string* platform = platformSpecificDataset.Find(PlatformName());
    // A platform without an entry of its own falls back to the default file.
    const std::string& file = platform ? *platform : defaultDataset;
    // Filled before loading, so a missing or faulty file leaves an empty dataset behind and is
    // neither read nor logged again on the next call.
    dataset_.emplace();
    if (!file.empty()) {
      try {
        *dataset_ = GamepadSpriteDataset::Load(file);
      } catch (const DataError& e) {
        Log::Error(e.what());
      }
    }
  }
  return *dataset_;
}

void GamepadSpriteManager::DescribeType(Reflect::TypeBuilder<GamepadSpriteManager>& t) {
  t.Base<Component>();
  t.Field("defaultDataset", &GamepadSpriteManager::defaultDataset);
  t.Field("platformSpecificDataset", &GamepadSpriteManager::platformSpecificDataset);
}

Image* GamepadSpriteView::Target() const {
  // An assigned image comes before the one on the view's own object; both may be missing, so
  // callers check for null.
  if (Image* i = image.Get()) return i;
  return GetComponent<Image>();
}

bool GamepadSpriteView::HasSprite() const {
  GamepadSpriteManager* m = spriteManager.Get();
  return m && m->HasSprite(inputControlType);
}

void GamepadSpriteView::Refresh() {
  Image* target = Target();
  GamepadSpriteManager* m = spriteManager.Get();
  SpriteRef glyph;
  // Without a glyph the image keeps its previous one (and is hidden below).
  if (target && m && m->TryGetSprite(inputControlType, glyph)) target->sprite = glyph;
  // Outside play only the sprite is updated, and the image stays enabled or disabled as it was.
  if (Application::isPlaying()) OnInputTypeChanged(InputHelper::CurrentInputTypes());
}

void GamepadSpriteView::OnInputTypeChanged(InputType types) {
  // Both conditions are needed: a control without a glyph stays hidden even with a gamepad, which
  // also keeps the old sprite left by Refresh out of sight.
  if (Image* target = Target()) target->SetEnabled((types & InputType::Gamepad) != InputType::None && HasSprite());
}

void GamepadSpriteView::OnEnable() {
  GlobalEventAggregator::GetEvent<InputTypeChangedEvent>().Subscribe({this, &GamepadSpriteView::OnInputTypeChanged});
  // Brings the image up to date with any control or input kinds that changed while the view was
  // disabled.
  Refresh();
}

void GamepadSpriteView::OnDisable() {
  GlobalEventAggregator::GetEvent<InputTypeChangedEvent>().Unsubscribe({this, &GamepadSpriteView::OnInputTypeChanged});
}

void GamepadSpriteView::DescribeType(Reflect::TypeBuilder<GamepadSpriteView>& t) {
  t.Base<Component>();
  t.Field("spriteManager", &GamepadSpriteView::spriteManager);
  t.Field("image", &GamepadSpriteView::image);
  t.Field("inputControlType", &GamepadSpriteView::inputControlType);
}

REGISTER_TYPE(GamepadSpriteManager)
REGISTER_TYPE(GamepadSpriteView)
