/*
 * Turns label text into a flat list of code points, each carrying its own style. Parse looks for
 * tags, ReadTag splits one into name and value, and an accepted tag pushes or pops a colour or
 * size stack whose top is stamped on the characters that follow. A rejected tag simply stays in
 * the pending run of text and so is shown. ParseColor reads the colour values for Parse and can
 * also be called on its own.
 */
#include "engine/ui/RichText.h"

#include <cctype>
#include <charconv>
#include <functional>
#include <string>

#include "engine/text/Utf8.h"

namespace RichText {
namespace {

struct NamedColor {
  const char* name;
  uint32_t rgba;
};
// Packed with red in the highest byte and alpha in the lowest. Names must be lower case here,
// since ParseColor lowers its input before comparing.
constexpr NamedColor kNames[] = {
    {"aqua", 0x00FFFFFF},    {"black", 0x000000FF},    {"blue", 0x0000FFFF},      {"brown", 0xA52A2AFF},
    {"cyan", 0x00FFFFFF},    {"darkblue", 0x0000A0FF}, {"fuchsia", 0xFF00FFFF},   {"green", 0x008000FF},
    {"grey", 0x808080FF},    {"gray", 0x808080FF},     {"lightblue", 0xADD8E6FF}, {"lime", 0x00FF00FF},
    {"magenta", 0xFF00FFFF}, {"maroon", 0x800000FF},   {"navy", 0x000080FF},      {"olive", 0x808000FF},
    {"orange", 0xFFA500FF},  {"purple", 0x800080FF},   {"red", 0xFF0000FF},       {"silver", 0xC0C0C0FF},
    {"teal", 0x008080FF},    {"white", 0xFFFFFFFF},    {"yellow", 0xFFFF00FF},    {"clear", 0x00000000},
};

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string_view Unquote(std::string_view v) {
  // The size check keeps a lone quote character from counting as both the opening and the closing
  // one.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

struct Tag {
  bool closing = false;
  std::string name;
  // Points into the parsed text, so it must not outlive that text.
  std::string_view value;
  size_t length = 0;  // bytes including < and >
};

// A tag at text[pos] ('<'), or false.
bool ReadTag(std::string_view text, size_t pos, Tag& tag) {
  size_t end = text.find('>', pos);
  if (end == std::string_view::npos) return false;
  std::string_view inner = text.substr(pos + 1, end - pos - 1);
  tag = {};
  if (!inner.empty() && inner.front() == '/') {
    tag.closing = true;
    inner.remove_prefix(1);
  }
  size_t eq = inner.find('=');
  // Without an equals sign eq is npos, and substr then takes everything that is left.
  std::string_view name = inner.substr(0, eq);
  for (char c : name) {
    // A space or digit in the name rejects the tag, which keeps plain comparisons such as "a < b >
    // c" as text.
    if (!std::isalpha(static_cast<unsigned char>(c))) return false;
    tag.name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  if (eq != std::string_view::npos) {
    // A closing tag carries no value; one that does is shown as text.
    if (tag.closing) return false;
    tag.value = Unquote(inner.substr(eq + 1));
  }
  tag.length = end - pos + 1;
  return !tag.name.empty();
}

}  // namespace

bool ParseColor(std::string_view v, Color& out) {
  v = Unquote(v);
  if (!v.empty() && v.front() == '#') {
    std::string_view h = v.substr(1);
    int digits[8];
    // Stops at eight digits so that a longer string can't overrun the array; the switch below then
    // rejects it by its length.
    for (size_t i = 0; i < h.size() && i < 8; ++i)
      if ((digits[i] = Hex(h[i])) < 0) return false;
    auto channel = [&](int i, bool shortForm) {
      // Multiplying by 17 doubles a short digit: F gives 15 * 17 = 255, and 8 gives 136, the same
      // as 88 in the long form.
      int value = shortForm ? digits[i] * 17 : digits[2 * i] * 16 + digits[2 * i + 1];
      return static_cast<float>(value) / 255.0f;
    };
    switch (h.size()) {
      case 3: out = Color(channel(0, true), channel(1, true), channel(2, true), 1.0f); return true;
      case 4: out = Color(channel(0, true), channel(1, true), channel(2, true), channel(3, true)); return true;
      case 6: out = Color(channel(0, false), channel(1, false), channel(2, false), 1.0f); return true;
      case 8: out = Color(channel(0, false), channel(1, false), channel(2, false), channel(3, false)); return true;
      default: return false;
    }
  }
  std::string lower;
  for (char c : v) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  for (const auto& n : kNames)
    if (lower == n.name) {
      out =
          Color(static_cast<float>((n.rgba >> 24) & 0xFF) / 255.0f, static_cast<float>((n.rgba >> 16) & 0xFF) / 255.0f,
                static_cast<float>((n.rgba >> 8) & 0xFF) / 255.0f, static_cast<float>(n.rgba & 0xFF) / 255.0f);
      return true;
    }
  return false;
}

std::vector<StyledChar> Parse(std::string_view text, bool markup) {
  std::vector<StyledChar> out;
  std::vector<Color> colors;
  std::vector<float> sizes;
  auto emit = [&](std::string_view run) {
    for (char32_t cp : Utf8::Decode(run)) {
      StyledChar c;
      c.codepoint = cp;
      // The innermost open tag wins, and closing it brings back the one around it.
      if (!colors.empty()) {
        c.hasColor = true;
        c.color = colors.back();
      }
      if (!sizes.empty()) c.size = sizes.back();
      out.push_back(c);
    }
  };
  size_t runStart = 0, i = 0;
  while (markup && i < text.size()) {
    if (text[i] != '<') {
      ++i;
      continue;
    }
    Tag tag;
    if (!ReadTag(text, i, tag)) {
      // Moves on by one byte only, because a real tag may start before the '>' that ended this
      // failed one.
      ++i;
      continue;
    }
    // What the tag does; the text before it is written out first.
    std::function<void()> apply;
    if (tag.name == "color") {
      Color c;
      if (tag.closing)
        apply = [&] {
          // A closing tag with nothing open is still accepted and removed from the text, but
          // changes nothing.
          if (!colors.empty()) colors.pop_back();
        };
      else if (RichText::ParseColor(tag.value, c))
        apply = [&colors, c] { colors.push_back(c); };
    } else if (tag.name == "size") {
      float s = 0;
      if (tag.closing) {
        apply = [&] {
          if (!sizes.empty()) sizes.pop_back();
        };
      } else {
        auto r = std::from_chars(tag.value.data(), tag.value.data() + tag.value.size(), s);
        // The whole value must be a number, so "12px" is refused. Zero is refused too, as it
        // stands for the label's own size.
        if (r.ec == std::errc() && r.ptr == tag.value.data() + tag.value.size() && s > 0)
          apply = [&sizes, s] { sizes.push_back(s); };
      }
    } else if ((tag.name == "b" || tag.name == "i") && tag.value.empty()) {
      // The action does nothing, but being set it marks the tag as accepted, so it is dropped from
      // the output.
      apply = [] {};
    }
    // No action means an unknown name or a bad value; the tag stays in the run.
    if (!apply) {
      ++i;
      continue;
    }
    // Must come before apply, which changes the style. With "a", an opening size 20, "b", a
    // closing size and "c", the three letters get sizes 0, 20 and 0.
    emit(text.substr(runStart, i - runStart));
    apply();
    i += tag.length;
    runStart = i;
  }
  // Writes the rest after the last accepted tag, or the entire text when markup is off.
  emit(text.substr(runStart));
  return out;
}

}  // namespace RichText
