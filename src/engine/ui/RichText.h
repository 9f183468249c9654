#pragma once
// The markup labels may carry: <color=#RRGGBB>, <color=#RRGGBBAA>, the short
// forms #RGB and #RGBA, a colour name (<color=red>), optionally quoted,
// closed by </color>; <size=N> ... </size> in canvas units; <b>, <i> are
// accepted and dropped. Anything else is shown as written.
#include <string_view>
#include <vector>

#include "engine/math/Color.h"

struct StyledChar {
  char32_t codepoint = 0;
  bool hasColor = false;
  Color color;
  float size = 0.0f;  // 0: the label's own size
};

namespace RichText {
std::vector<StyledChar> Parse(std::string_view text, bool markup);
// "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a colour name; false otherwise.
bool ParseColor(std::string_view value, Color& out);
}  // namespace RichText
