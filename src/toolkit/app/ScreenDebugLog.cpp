/*
 * Collects log messages in a bounded queue and paints them as one label. OnEnable registers a log
 * callback and a drawing pass, and OnDisable removes both, so messages logged while the component
 * is disabled are not recorded. OnLog fills and trims the queue, and Draw builds the text anew
 * from it on each pass.
 */
#include "toolkit/app/ScreenDebugLog.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/UiSystem.h"
#include "foundation/util/Colors.h"

ScreenDebugLog::ScreenDebugLog() : textColor(Colors::OffWhite) {}

void ScreenDebugLog::Awake() {
  logQueue->clear();
  guiStyle = GuiStyle{};
  // The colour is copied here once; changing `textColor` after Awake does not alter the drawn
  // text.
  guiStyle.textColor = textColor;
}

void ScreenDebugLog::OnEnable() {
  *callback_ = Log::AddMessageCallback([this](const std::string& message, const std::string& stackTrace, LogType type) {
    OnLog(message, stackTrace, type);
  });
  *pass_ = UiSystem::Of().immediateGui().AddPass([this](ImmediateGui& gui) { Draw(gui); });
}

void ScreenDebugLog::OnDisable() {
  // Zero stands for no registration, which makes a repeated disable harmless.
  if (*callback_ != 0) Log::RemoveCallback(*callback_);
  *callback_ = 0;
  if (*pass_ != 0)
    if (UiSystem* ui = UiSystem::Find()) ui->immediateGui().RemovePass(*pass_);
  *pass_ = 0;
}

void ScreenDebugLog::Push(std::string entry) { logQueue->push_back(std::move(entry)); }

// An exception takes two places: with 15 entries held and a limit of 15, it pushes the count to 17
// and the two oldest entries go.
void ScreenDebugLog::OnLog(const std::string& message, const std::string& stackTrace, LogType type) {
  Push("[" + std::string(LogTypeName(type)) + "] : " + message);
  if (type == LogType::Exception) Push(stackTrace);
  while (static_cast<int>(logQueue->size()) > maxMessageCount && !logQueue->empty()) logQueue->pop_front();
}

// Entries "a" and "b" give "\na\nb"; an empty queue gives just "\n".
std::string ScreenDebugLog::LabelText() const {
  std::string text = "\n";
  bool first = true;
  for (const std::string& e : *logQueue) {
    if (!first) text += '\n';
    text += e;
    first = false;
  }
  return text;
}

void ScreenDebugLog::Draw(ImmediateGui& gui) {
  Vector2 screen = gui.screenSize();
  // On a screen 1920 wide the column starts at x = 1520 and covers the full height.
  gui.Label(Rect(screen.x - kWidth, 0.0f, kWidth, screen.y), LabelText(), guiStyle);
}

void ScreenDebugLog::DescribeType(Reflect::TypeBuilder<ScreenDebugLog>& t) {
  t.Base<Component>();
  t.Field("maxMessageCount", &ScreenDebugLog::maxMessageCount);
  t.Field("textColor", &ScreenDebugLog::textColor);
}

REGISTER_TYPE(ScreenDebugLog)
