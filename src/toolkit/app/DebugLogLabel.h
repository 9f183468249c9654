#pragma once
// Shows the last log lines in a rich-text label, each in the colour of its
// log type: "<color=#RRGGBBAA>[Type] : message</color>", an exception with
// its stack trace on the next line in the same colour. The text is shown as
// logged (rich-text markup inside a message is not escaped).
#include <deque>
#include <string>

#include "engine/io/Log.h"
#include "engine/math/Color.h"
#include "engine/reflect/AuthoredDictionary.h"
#include "foundation/binding/RunTimeState.h"
#include "foundation/binding/SerializedBehaviour.h"

class Text;

class DebugLogLabel : public SerializedBehaviour {
 public:
  Handle<Text> label;
  AuthoredDictionary<LogType, Color> messageColors;
  int maxMessageCount = 15;

  // "#" and red, green, blue (and alpha) × 255 as two upper-case hex digits
  // each, rounded to the nearest with halves to even.
  static std::string ColorToRichText(const Color& color, bool includeAlpha);

  const std::deque<std::string>& entries() const { return *logQueue; }

  static void DescribeType(Reflect::TypeBuilder<DebugLogLabel>& t);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnValidate() override;

 private:
  void OnLog(const std::string& message, const std::string& stackTrace, LogType type);

  RunTimeState<std::deque<std::string>> logQueue;
  RunTimeState<int> callback_;
};
