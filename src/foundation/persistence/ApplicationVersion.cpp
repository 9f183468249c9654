/*
 * Turns version text into a whole number of thousandths. ParseFloat checks the whole text against
 * a fixed grammar before converting it, TryParse scales and rounds the result, and TryCurrent
 * feeds in the running application's version. Failure travels as an empty optional, so the
 * fallback number is chosen by the header's callers and not here.
 */
#include "foundation/persistence/ApplicationVersion.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/core/Application.h"
#include "engine/io/Log.h"
#include "engine/math/Mathf.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// A float in the invariant form: [sign] digits [. digits] [e [sign] digits],
// or the names of infinity and not-a-number.
std::optional<float> ParseFloat(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  bool negative = false;
  std::string_view body = s;
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  if (EqualsIgnoreCase(body, "Infinity")) return negative ? -INFINITY : INFINITY;
  // Compared with s and not with body, so "-NaN" does not match here and fails below for want of
  // digits.
  if (EqualsIgnoreCase(s, "NaN")) return NAN;
  size_t i = 0, digits = 0;
  while (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i]))) ++i, ++digits;
  if (i < body.size() && body[i] == '.') {
    ++i;
    while (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i]))) ++i, ++digits;
  }
  // Digits before and after the point are counted together, so "5." and ".5" pass while "." and a
  // lone sign do not.
  if (digits == 0) return std::nullopt;
  if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
    ++i;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) ++i;
    size_t exponentDigits = 0;
    while (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i]))) ++i, ++exponentDigits;
    if (exponentDigits == 0) return std::nullopt;
  }
  // Anything left over refuses the whole text: in "1.2.3" the scan stops at the second point.
  if (i != body.size()) return std::nullopt;
  // A copy, because strtof below needs a terminated text. The sign stays out, as from_chars
  // refuses a plus, and is applied on return.
  std::string text(body);
  if (text.front() == '.') text.insert(text.begin(), '0');
  float value = 0.0f;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec == std::errc::result_out_of_range) {
    // Too large is infinity, too small is zero, as the invariant parser has it.
    value = std::strtof(text.c_str(), nullptr);
  } else if (ec != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

}  // namespace

std::optional<int> ApplicationVersion::TryParse(std::string_view text) {
  std::optional<float> number = ParseFloat(text);
  if (!number) {
    Log::Error("Failed to parse version number {0}", text);
    return std::nullopt;
  }
  return Mathf::RoundToInt(*number * 1000.0f);
}

std::optional<int> ApplicationVersion::TryCurrent() { return TryParse(Application::version()); }
