/*
 * Collects log messages while enabled and rebuilds the label from them. Each message becomes one
 * coloured entry in a bounded queue, and the label's text is joined anew from the whole queue
 * every time.
 */
#include "toolkit/app/DebugLogLabel.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Text.h"
#include "foundation/util/Colors.h"

namespace {
const LogType kAllTypes[] = {LogType::Error, LogType::Assert, LogType::Warning, LogType::Log, LogType::Exception};

void AppendHex(std::string& out, float channel) {
  static const char digits[] = "0123456789ABCDEF";
  // Halves go to the even neighbour: 0.5 gives 127.5, written as 128.
  int v = static_cast<int>(std::nearbyint(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
  // High digit first: 128 is 8 × 16 + 0 and gives "80".
  out += digits[(v >> 4) & 15];
  out += digits[v & 15];
}
}  // namespace

std::string DebugLogLabel::ColorToRichText(const Color& color, bool includeAlpha) {
  std::string out = "#";
  AppendHex(out, color.r);
  AppendHex(out, color.g);
  AppendHex(out, color.b);
  if (includeAlpha) AppendHex(out, color.a);
  return out;
}

void DebugLogLabel::Awake() {
  logQueue->clear();
  messageColors.Build(Format("DebugLogLabel.messageColors on {0}", name()));
}

void DebugLogLabel::OnEnable() {
  *callback_ = Log::AddMessageCallback([this](const std::string& message, const std::string& stackTrace, LogType type) {
    OnLog(message, stackTrace, type);
  });
}

void DebugLogLabel::OnDisable() {
  // 0 stands for no registered callback, so a second call removes nothing.
  if (*callback_ != 0) Log::RemoveCallback(*callback_);
  *callback_ = 0;
}

void DebugLogLabel::OnValidate() {
  // Offers every log type an entry, so that each one has a colour to edit.
  for (LogType type : kAllTypes) messageColors.TryAdd(type, Colors::OffWhite);
}

void DebugLogLabel::OnLog(const std::string& message, const std::string& stackTrace, LogType type) {
  Text* text = label.Get();
  // Preset as the fallback for a type without a colour of its own.
  Color c = Colors::OffWhite;
  messageColors.TryGetValue(type, c);
  // The label's own alpha replaces the authored one, so entries are as transparent as the label.
  if (text) c.a = text->color.a;
  std::string hex = ColorToRichText(c, true);
  std::string entry = Format("<color={0}>[{1}] : {2}</color>", hex, LogTypeName(type), message);
  if (type == LogType::Exception) entry += "\n<color=" + hex + ">" + stackTrace + "</color>";
  // Added before trimming, so the newest entry counts towards the limit: with 15, the sixteenth
  // pushes out the oldest. A limit of 0 or less empties the queue, where the empty check ends the
  // loop.
  logQueue->push_back(std::move(entry));
  while (static_cast<int>(logQueue->size()) > maxMessageCount && !logQueue->empty()) logQueue->pop_front();
  // Without a label the entries are still kept for entries().
  if (!text) return;
  std::string all;
  for (const std::string& e : *logQueue) {
    all += e;
    all += '\n';
  }
  text->text = std::move(all);
}

void DebugLogLabel::DescribeType(Reflect::TypeBuilder<DebugLogLabel>& t) {
  t.Base<SerializedBehaviour>();
  t.Field("label", &DebugLogLabel::label).sibling = true;
  t.Field("messageColors", &DebugLogLabel::messageColors);
  t.Field("maxMessageCount", &DebugLogLabel::maxMessageCount);
}

REGISTER_TYPE(DebugLogLabel)
