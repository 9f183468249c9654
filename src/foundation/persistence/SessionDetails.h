#pragma once
// The saved result of one finished city (the arcade mode keeps its own as
// city 0 of level -1): when it was first and last finished, when the best
// result was reached, and that best score (stars 1 to 3; destroyed
// buildings for the arcade).
#include "engine/core/DateTime.h"
#include "engine/reflect/TypeBuilder.h"

class SessionDetails {
 public:
  DateTime firstFinishTime;
  DateTime lastFinishTime;
  DateTime bestFinishTime;
  int score = 1;

  // Records a finish at `time`; true when `newScore` beats the best.
  bool Apply(DateTime time, int newScore) {
    lastFinishTime = time;
    if (newScore <= score) return false;
    bestFinishTime = time;
    score = newScore;
    return true;
  }

  bool operator==(const SessionDetails&) const = default;

  static void DescribeType(Reflect::TypeBuilder<SessionDetails>& t) {
    t.Field("firstFinishTime", &SessionDetails::firstFinishTime);
    t.Field("lastFinishTime", &SessionDetails::lastFinishTime);
    t.Field("bestFinishTime", &SessionDetails::bestFinishTime);
    t.Field("score", &SessionDetails::score);
  }
};
