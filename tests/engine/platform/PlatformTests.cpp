/*
 * Checks what the platform layer tells and does for game code: which links may be opened, screen
 * sizes and modes, facts about the device, and the culture read from the locale. Plain tests call
 * functions that need no engine, while PlatformTest cases run inside a headless engine with a
 * known screen and a null graphics device. Some tests change state, such as the resolution or
 * environment variables, so their checks depend on the order of the calls before them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SystemInfo.h"
#include "engine/platform/UrlOpener.h"
#include "engine/render/RenderSystem.h"
#include "support/EngineFixture.h"

namespace {

TEST(UrlOpenerTest, OnlyWebAndMailLinksAreOpened) {
  struct Case {
    const char* url;
    bool allowed;
  };
  // The scheme is matched without regard to case, and a web link needs both the "//" and something
  // after it. A line break refuses even a link that starts well, and text beginning with a dash,
  // which a program could take for an option, is refused too.
  for (Case c : {Case{"https://example.org/page?a=1&b=2", true}, Case{"HTTP://example.org", true},
                 Case{"mailto:help@example.org?subject=Hi%20there&body=x", true}, Case{"http:example.org", false},
                 Case{"https://", false}, Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
                 Case{"-e /bin/sh", false}, Case{"", false}, Case{"https://a.org/\nrm -rf", false},
                 Case{"example.org", false}}) {
    std::string why;
    EXPECT_EQ(UrlOpener::IsAllowed(c.url, why), c.allowed) << c.url;
    // The reason is filled exactly when the link is refused, so callers can log it as it is.
    EXPECT_EQ(why.empty(), c.allowed) << c.url;
  }
}

TEST(UrlOpenerTest, TheAddressIsOneArgumentOfTheOpener) {
  // Spaces, quotes, semicolons and $( ) would all mean something to a shell. The address must come
  // through unchanged as a single list element, so that nothing splits or expands it.
  const std::string url = "https://example.org/a b;$(touch x)'\"&c=`id`";
  EXPECT_EQ(UrlOpener::Command(url), (std::vector<std::string>{"xdg-open", url}));
}

using PlatformTest = EngineTest;

TEST_F(PlatformTest, AHeadlessScreenHasAFixedSizeThatResolutionsChange) {
  EXPECT_EQ(Screen::width(), 1280);
  EXPECT_EQ(Screen::height(), 720);
  EXPECT_FLOAT_EQ(Screen::dpi(), 96.0f);
  EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 1280, 720));
  EXPECT_TRUE(Screen::cutouts().empty());
  // The window is 1280 x 720 but the desktop is 1920 x 1080, and while windowed both systemHeight
  // and currentResolution report the desktop.
  EXPECT_EQ(Screen::systemHeight(), 1080);
  EXPECT_FALSE(Screen::fullScreen());
  EXPECT_EQ(Screen::currentResolution(), (Resolution{1920, 1080, 60}));
  Screen::SetResolution(800, 600, false);
  EXPECT_EQ(Screen::width(), 800);
  // The render system has to follow each change of size, or it would go on drawing for the old
  // one.
  EXPECT_EQ(RenderSystem::Of().screenWidth(), 800);
  Screen::SetResolution(1366, 768, true);
  EXPECT_EQ(Screen::fullScreenMode(), FullScreenMode::ExclusiveFullScreen);
  EXPECT_EQ(Screen::currentResolution().width, 1600) << "full screen: the closest mode that holds it";
  EXPECT_EQ(RenderSystem::Of().screenWidth(), 1600);
  Screen::SetResolution(1280, 720, true);
  EXPECT_EQ(Screen::width(), 1280) << "a new size in full screen changes the mode";
  Screen::SetResolution(640, 480, FullScreenMode::FullScreenWindow);
  EXPECT_EQ(Screen::width(), 1920) << "the desktop mode ignores the size";
  Screen::SetFullScreen(false);
  EXPECT_EQ(Screen::fullScreenMode(), FullScreenMode::Windowed);
  EXPECT_FALSE(Screen::resolutions().empty());
}

TEST(DisplayTest, FullScreenTakesTheSmallestModeThatHoldsTheSizeElseTheLargest) {
  // The list is out of order on purpose of the check: the choice may not depend on position. For
  // 1366 x 768 the 1280 mode is too narrow and 1920 is the smaller of the two that fit; for 3440 x
  // 1440 none fits, so the largest, 2560, is taken.
  const std::vector<Resolution> modes{{1920, 1080}, {1280, 720}, {2560, 1440}};
  struct Case {
    int width, height, expectedWidth;
  } cases[] = {{1280, 720, 1280}, {1366, 768, 1920}, {2000, 1000, 2560}, {3440, 1440, 2560}, {100, 100, 1280}};
  for (const Case& c : cases)
    EXPECT_EQ(Display::ClosestMode(modes, c.width, c.height).width, c.expectedWidth) << c.width;
  // With no modes to choose from, the requested size comes back as it is.
  EXPECT_EQ(Display::ClosestMode({}, 800, 600), (Resolution{800, 600}));
}

TEST_F(PlatformTest, TheDeviceIsADesktopLinuxMachine) {
  EXPECT_EQ(Application::platform(), RuntimePlatform::LinuxPlayer);
  EXPECT_FALSE(Application::isMobilePlatform());
  EXPECT_EQ(SystemInfo::deviceType(), DeviceType::Desktop);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(SystemInfo::operatingSystem().rfind("Linux", 0), 0u);
  EXPECT_FALSE(SystemInfo::deviceModel().empty());
  EXPECT_GE(SystemInfo::processorCount(), 1);
  EXPECT_GT(SystemInfo::systemMemorySize(), 0);
  EXPECT_EQ(SystemInfo::graphicsDeviceName(), "Null");
  EXPECT_TRUE(SystemInfo::supportsAsyncGPUReadback());
  EXPECT_FALSE(SystemInfo::supportsAudio());
  EXPECT_EQ(Application::systemLanguageCode().size(), 2u);
}

TEST_F(PlatformTest, FrameRateAndQualityAreSettingsOfTheRun) {
  EXPECT_EQ(Application::targetFrameRate(), -1);
  Application::SetTargetFrameRate(30);
  EXPECT_EQ(Application::targetFrameRate(), 30);
  // Zero is stored as -1, the same value as before any target was set.
  Application::SetTargetFrameRate(0);
  EXPECT_EQ(Application::targetFrameRate(), -1);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
  EXPECT_EQ(QualitySettings::names()[3], "High");
  // A level past the end is held to the last one, here 5, instead of being refused.
  QualitySettings::SetQualityLevel(42);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);
  EXPECT_EQ(QualitySettings::activeColorSpace(), ColorSpace::Gamma);
}

TEST_F(PlatformTest, RefusedLinksAreLoggedAndNotOpened) {
  EXPECT_FALSE(Application::OpenURL("file:///etc/passwd"));
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Warning, "only http, https and mailto"));
}

TEST(CultureNameTest, LocaleNamesGiveTheLanguageAndRegionForm) {
  struct Case {
    const char* locale;
    const char* culture;
  };
  // The encoding after '.' and the modifier after '@' are dropped, the language goes to lower case
  // and the region to upper. A region may be digits, as in es-419, and an empty one leaves just
  // the language; a language that is too short or holds a digit gives an empty name.
  for (Case c : {Case{"en_US.UTF-8", "en-US"}, Case{"de_CH.UTF-8@euro", "de-CH"}, Case{"fr", "fr"},
                 Case{"sr_RS@latin", "sr-RS"}, Case{"es_419.UTF-8", "es-419"}, Case{"EN_gb", "en-GB"},
                 Case{"ast_ES", "ast-ES"}, Case{"en_", "en"}, Case{"x", ""}, Case{"", ""}, Case{"1a_US", ""}}) {
    EXPECT_EQ(SystemInfo::CultureNameFromLocale(c.locale), c.culture) << c.locale;
  }
}

TEST(CultureNameTest, TheProcessLocaleNamesTheCurrentCulture) {
  struct Saved {
    const char* name;
    std::string value;
    // Tells a variable that was unset from one that was set but empty, so each can be put back as
    // it was.
    bool set;
  };
  std::vector<Saved> saved;
  for (const char* n : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(n);
    // The value is copied because later changes to the environment may invalidate the pointer from
    // getenv.
    saved.push_back({n, v ? v : "", v != nullptr});
    unsetenv(n);
  }
  setenv("LANG", "pt_BR.UTF-8", 1);
  EXPECT_EQ(SystemInfo::cultureName(), "pt-BR");
  // LC_ALL takes precedence over LANG, which is still pt_BR here. That is also why all three
  // variables are cleared first.
  setenv("LC_ALL", "C.UTF-8", 1);
  EXPECT_EQ(SystemInfo::cultureName(), "");  // the invariant culture
  // The checks above use EXPECT, so the test reaches this loop even when one fails and later tests
  // see the old environment.
  for (const Saved& s : saved) {
    if (s.set)
      setenv(s.name, s.value.c_str(), 1);
    else
      unsetenv(s.name);
  }
}

TEST_F(PlatformTest, AnOpenerSetForTheRunReceivesAllowedAddressesOnly) {
  std::vector<std::string> opened;
  // The hook takes the place of the desktop's opener, so no browser starts, and its result is what
  // OpenURL returns. The address is copied, as a string_view is not sure to outlive the call.
  PlatformSystem::Of().urlOpener = [&](std::string_view url) {
    opened.emplace_back(url);
    return true;
  };
  EXPECT_TRUE(Application::OpenURL("mailto:help@example.org?subject=Hi"));
  EXPECT_FALSE(Application::OpenURL("file:///etc/passwd"));
  // Only the mail link arrived: the address is checked before the hook is called, so a custom
  // opener cannot get round the rule.
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "mailto:help@example.org?subject=Hi");
}

}  // namespace
