#pragma once
// A plain on-screen log: the last lines as "[Type] : message" (an
// exception's stack trace as an entry of its own), drawn in the immediate
// interface pass in a 400-pixel column at the right edge of the screen.
#include <deque>
#include <string>

#include "engine/core/Component.h"
#include "engine/io/Log.h"
#include "engine/math/Color.h"
#include "engine/ui/ImmediateGui.h"
#include "foundation/binding/RunTimeState.h"

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

class ScreenDebugLog : public Component {
 public:
  static constexpr float kWidth = 400.0f;

  int maxMessageCount = 15;
  Color textColor;  // off-white
  GuiStyle guiStyle;

  ScreenDebugLog();

  const std::deque<std::string>& entries() const { return *logQueue; }
  // The label's text: a line break, then the entries joined by line breaks.
  std::string LabelText() const;

  static void DescribeType(Reflect::TypeBuilder<ScreenDebugLog>& t);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnLog(const std::string& message, const std::string& stackTrace, LogType type);
  void Draw(ImmediateGui& gui);
  void Push(std::string entry);

  RunTimeState<std::deque<std::string>> logQueue;
  RunTimeState<int> callback_;
  RunTimeState<int> pass_;
};
