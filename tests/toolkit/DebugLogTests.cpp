// The on-screen log views and the exception listener.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "support/EngineFixture.h"
#include "toolkit/app/DebugComponents.h"
#include "toolkit/app/DebugLogLabel.h"
#include "toolkit/app/ScreenDebugLog.h"
#include "toolkit/app/UnhandledExceptionHandler.h"

namespace {
// Sends messages through Log and checks what the components listening to it make of them: coloured
// lines in a text label, a column drawn on the screen, or new log entries. The views receive
// messages as they are logged, so their entries can be read without running a frame; the drawn
// column does need one. Both views keep the newest 15 entries.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    out.push_back(text.substr(start, nl - start));
  // Text after the last newline counts as a line if there is any, so "a\nb\n" gives two lines and
  // not a third, empty one.
  if (start < text.size()) out.push_back(text.substr(start));
  return out;
}
}  // namespace

class DebugLogTest : public EngineTest {};

TEST_F(DebugLogTest, RichTextColoursHalvesGoToEven) {
  struct Case {
    Color color;
    bool alpha;
    const char* text;
  };
  const Case cases[] = {
      {{1, 0, 0, 0.5f}, true, "#FF000080"},       // 127.5 rounds to the even 128
      {{0.5f, 0.5f, 0.5f, 1}, false, "#808080"},  // and so do red, green and blue
      {{0, 1, 0.2f, 0}, true, "#00FF3300"},
      {{2, -1, 1, 1}, true, "#FF00FFFF"},  // out-of-range channels are clamped
  };
  // Without alpha the result has six digits, with it eight. A channel of 0.2 gives 0.2 * 255 = 51,
  // which is 33 in hexadecimal.
  for (const Case& c : cases) EXPECT_EQ(DebugLogLabel::ColorToRichText(c.color, c.alpha), c.text);
}

TEST_F(DebugLogTest, TheLabelShowsTheLast15OldestFirstInTheirColours) {
  GameObject* g = GameObject::Create("Log");
  auto* text = g->AddComponent<Text>();
  // The text's own alpha replaces that of the message colour: the opaque yellow below comes out as
  // FFFF00 followed by 80.
  text->color.a = 0.5f;
  auto* label = g->AddComponent<DebugLogLabel>();
  label->label = text;
  label->messageColors.TryAdd(LogType::Warning, Color(1, 1, 0, 1));
  for (int i = 0; i < 20; ++i) Log::Info("line {0}", i);
  Log::Warning("careful <b>now</b>");
  std::vector<std::string> lines = Lines(text->text);
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_EQ(lines[0], "<color=#EEEEEE80>[Log] : line 6</color>");
  EXPECT_EQ(lines[13], "<color=#EEEEEE80>[Log] : line 19</color>");
  EXPECT_EQ(lines[14], "<color=#FFFF0080>[Warning] : careful <b>now</b></color>");  // not escaped
  EXPECT_EQ(text->text.back(), '\n');
}

TEST_F(DebugLogTest, AnExceptionIsOneLabelEntryAndTwoScreenEntries) {
  GameObject* g = GameObject::Create("Log");
  auto* text = g->AddComponent<Text>();
  auto* label = g->AddComponent<DebugLogLabel>();
  label->label = text;
  label->messageColors.TryAdd(LogType::Exception, Color::red());
  auto* screen = g->AddComponent<ScreenDebugLog>();
  Log::Exception("it broke", "  at Somewhere");
  ASSERT_EQ(label->entries().size(), 1u);
  // Message and trace share one entry, but each has its own colour tag, so the newline lies
  // between two closed tags.
  EXPECT_EQ(label->entries()[0],
            "<color=#FF0000FF>[Exception] : it broke</color>\n<color=#FF0000FF>  at Somewhere</color>");
  ASSERT_EQ(screen->entries().size(), 2u);
  EXPECT_EQ(screen->entries()[0], "[Exception] : it broke");
  EXPECT_EQ(screen->entries()[1], "  at Somewhere");
  // Two entries and 14 more make 16, one over the cap. The screen log drops single entries, so the
  // message goes while its trace stays.
  for (int i = 0; i < 14; ++i) Log::Info("more");
  EXPECT_EQ(screen->entries().size(), 15u);
  EXPECT_EQ(screen->entries()[0], "  at Somewhere");
}

TEST_F(DebugLogTest, TheScreenLogDrawsAColumnAtTheRightEdge) {
  UiSystem& ui = engine->AddSystem<UiSystem>();
  // A known size makes the column predictable: 400 wide at the right of 1000 starts at x = 600 and
  // takes the full height of 500.
  ui.SetScreenSize({1000, 500});
  RenderSystem& render = engine->AddSystem<RenderSystem>();
  auto* screen = GameObject::Create("Screen log")->AddComponent<ScreenDebugLog>();
  Log::Info("first");
  Log::Warning("second");
  Frame();
  const auto& labels = dynamic_cast<NullRenderBackend&>(render.backend()).lastFrame().labels;
  ASSERT_EQ(labels.size(), 1u);
  // A newline precedes each entry, which is why the text starts with one.
  EXPECT_EQ(labels[0].text, "\n[Log] : first\n[Warning] : second");
  EXPECT_EQ(labels[0].rect, Rect(600, 0, 400, 500));
  EXPECT_EQ(labels[0].color, screen->textColor);
  screen->SetEnabled(false);
  Frame();
  EXPECT_TRUE(dynamic_cast<NullRenderBackend&>(render.backend()).lastFrame().labels.empty());
}

TEST_F(DebugLogTest, TheExceptionHandlerLogsEachTraceOnceAndIgnoresTheRest) {
  GameObject::Create("Handler")->AddComponent<UnhandledExceptionHandler>();
  // Cleared so that the count below covers just the three messages and what the handler adds.
  log->Clear();
  Log::Warning("w");
  Log::Error("e");
  Log::Exception("x", "  at Place");
  auto entries = log->entries();
  ASSERT_EQ(entries.size(), 4u);
  // The handler writes the trace as a plain log message. It reacts to exceptions, so its own
  // output does not set it off again and the count stops at four.
  EXPECT_EQ(entries[3].type, LogType::Log);
  EXPECT_EQ(entries[3].message, "  at Place");
}

TEST_F(DebugLogTest, LogToConsoleWritesTheValue) {
  auto* c = GameObject::Create("Console")->AddComponent<LogToConsole>();
  c->Log(3);
  c->Log(true);
  c->Log(std::string("text"));
  EXPECT_TRUE(log->Contains(LogLevel::Info, "3"));
  EXPECT_TRUE(log->Contains(LogLevel::Info, "text"));
}

TEST_F(DebugLogTest, RepeatedColourKeysWarnAtCreationAndValidationFillsTheMissing) {
  GameObject* g = GameObject::Create("Colours");
  // Inactive while the repeated key is put in, because the check for repeats runs when the object
  // is activated.
  g->SetActive(false);
  auto* label = g->AddComponent<DebugLogLabel>();
  label->messageColors.entries = {{LogType::Error, Color::red()}, {LogType::Error, Color::blue()}};
  g->SetActive(true);
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Warning, "DebugLogLabel.messageColors on Colours: the key Error"));
  label->Validate();
  EXPECT_EQ(label->messageColors.size(), 5u);
}
