#include "play/setpieces/SetpieceSequence.h"

#include "engine/core/GameObject.h"

float SetpieceSequence::Duration() const {
  float total = 0.0f;
  for (const SetpieceCue& cue : Cues()) total += cue.Duration();
  return total;
}

void SetpieceSequence::Activate(GameEndType type) {
  gameEndType = type;
  gameObject()->SetActive(true);
}

void SetpieceSequence::DescribeType(Reflect::TypeBuilder<SetpieceSequence>& t) {
  t.Base<Component>();
  t.Field("winCues", &SetpieceSequence::winCues);
  t.Field("loseCues", &SetpieceSequence::loseCues);
  t.Field("gameEndType", &SetpieceSequence::gameEndType);
}

REGISTER_TYPE(SetpieceSequence)
