#pragma once
// The settings screens on a display of the test's choosing: a headless
// screen whose monitor and window sizes are given, over the news tests'
// own data folder and save store.
#include <memory>

#include "../news/NewsFixture.h"
#include "engine/platform/Display.h"
#include "engine/platform/PlatformSystem.h"

class SettingsTest : public NewsTest {
 protected:
  void SetUp() override {
    NewsTest::SetUp();
    Localization::SetCurrentLanguage("en");
  }
  void TearDown() override {
    Localization::SetCurrentLanguage("en");
    NewsTest::TearDown();
  }
  // Before anything asks for the screen.
  void UseDisplay(int monitorWidth, int monitorHeight, int windowWidth, int windowHeight) {
    engine->AddSystem<PlatformSystem>(
        std::make_unique<NullDisplay>(windowWidth, windowHeight, 96.0f, Resolution{monitorWidth, monitorHeight, 60}));
  }
};
