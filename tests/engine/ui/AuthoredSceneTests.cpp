// An interface authored as a JSON scene: components by type name, fields,
// references by path, sprites by name, and a button wired to a scene call.
#include <gtest/gtest.h>

#include "engine/data/SceneFile.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiAssets.h"
#include "engine/ui/UiFixture.h"

namespace {

// The reference resolution of 400 by 300 is half the screen size the fixture sets, so authored
// units are doubled on screen. The button finds its target through the path HUD/Panel, so renaming
// either object breaks the call.
const char* kHud = R"({"objects": [
  {"name": "Events", "components": [{"type": "EventSystem"}]},
  {"name": "HUD", "components": [
      {"type": "RectTransform"},
      {"type": "Canvas", "fields": {"sortingOrder": 2}},
      {"type": "CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [400, 300]}},
      {"type": "GraphicRaycaster"}],
   "children": [
      {"name": "Panel", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
          {"type": "Image", "fields": {"color": [0, 0, 0, 0.5], "sprite": "ui/panel", "type": "Sliced"}}]},
      {"name": "Close", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                                               "anchoredPosition": [-10, -10], "sizeDelta": [40, 40]}},
          {"type": "Image"},
          {"type": "Button", "fields": {"onClick": {"calls": [
              {"target": "HUD/Panel", "method": "SetActive", "mode": "Bool", "boolArgument": false}]}}}]},
      {"name": "Title", "components": [
          {"type": "RectTransform"},
          {"type": "Text", "fields": {"text": "<color=red>DAY 1</color>", "fontSize": 18, "alignment": "MiddleCenter"}}]}
   ]}
]})";

class AuthoredSceneTest : public EngineTest {
 protected:
  // The base set-up goes first because the engine is used right after it. The sprite must be
  // registered before a scene is loaded, since the JSON refers to it only by name.
  void SetUp() override {
    EngineTest::SetUp();
    ui = &engine->AddSystem<UiSystem>();
    ui->SetScreenSize({800, 600});
    auto texture = std::make_shared<Texture2D>(16, 16);
    texture->SetName("ui/panel");
    auto sprite = Sprite::FromTexture(texture, "ui/panel");
    sprite->border = {4, 4, 4, 4};
    UiAssets::RegisterSprite(sprite);
  }
  // The sprite registry is static and would otherwise carry the sprite over into later tests.
  void TearDown() override {
    UiAssets::Clear();
    EngineTest::TearDown();
  }
  // The text is taken by value and copied into the builder, so the builder does not depend on the
  // caller's string, which one test edits locally.
  static void Load(std::string text) {
    SceneManager::RegisterScene("Hud", [text](Scene& s) { SceneFile::BuildScene(Json::parse(text), s, "hud.json"); });
    SceneManager::LoadScene("Hud");
  }
  UiSystem* ui = nullptr;
};

}  // namespace

TEST_F(AuthoredSceneTest, AnAuthoredInterfaceBuildsAndItsButtonRunsItsCall) {
  Load(kHud);
  Frame();
  GameObject* panel = GameObject::Find("Panel");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetComponent<Image>()->sprite->name, "ui/panel");
  EXPECT_EQ(GameObject::Find("Title")->GetComponent<Text>()->alignment, TextAnchor::MiddleCenter);
  // Scaled by two: the close button's 40 units are 80 pixels, 20 from the corner.
  EXPECT_EQ(GameObject::Find("Close")->GetComponent<RectTransform>()->WorldRect(), Rect(700, 500, 80, 80));
  // The centre of the button's rectangle. Press and release are given to separate frames so that
  // the interface sees both states.
  ui->input().MoveMouse({740, 540});
  ui->input().PressMouse();
  Frame();
  ui->input().ReleaseMouse();
  Frame();
  // The authored call is SetActive with false, so the hidden panel proves that the click reached
  // it through the JSON wiring.
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(AuthoredSceneTest, AnUnknownSpriteNamesTheFileAndThePlace) {
  std::string text = kHud;
  // Replaces the 8 characters of the only sprite name in the text; the path HUD/Panel differs in
  // case and is not matched.
  text.replace(text.find("ui/panel"), 8, "ui/missing");
  try {
    Load(text);
    FAIL() << "the scene should not load";
  } catch (const std::exception& e) {
    std::string message = e.what();
    // The message has to carry the name given to BuildScene as well as the field at fault, so that
    // an author can find the mistake.
    EXPECT_NE(message.find("hud.json"), std::string::npos) << message;
    EXPECT_NE(message.find("sprite"), std::string::npos) << message;
  }
}
