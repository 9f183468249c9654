/*
 * Renders arguments as text and splices them into format strings. FormatText walks the format,
 * cuts each placeholder into index, alignment and format, and hands the last to
 * FormatArg::ToString, which picks the renderer: plain text when it is empty, Fixed or Exponential
 * for letter formats, Custom for digit patterns. Fixed and Custom take the sign off first and put
 * it back last, so that padding and grouping count digits only. Malformed input raises
 * std::invalid_argument, which TryFormatText turns into a return value.
 */
#include "engine/text/Format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace {

std::string ShortestGeneral(const char* digitsAndExp, bool isFloat);

// Renders a shortest round-trip number the way the invariant culture does:
// plain digits for moderate exponents, "1E-05" / "1E+15" beyond.
template <class T>
std::string Shortest(T v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  // Without a precision, to_chars writes the fewest digits that read back as the same value. It
  // does not terminate the text, so the NUL is added by hand.
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  *res.ptr = '\0';
  return ShortestGeneral(buf, std::is_same_v<T, float>);
}

std::string ShortestGeneral(const char* sci, bool isFloat) {
  // sci looks like "-1.2345e+06".
  std::string s(sci);
  bool neg = !s.empty() && s[0] == '-';
  if (neg) s.erase(0, 1);
  size_t e = s.find('e');
  std::string mant = s.substr(0, e);
  int exp = std::stoi(s.substr(e + 1));
  std::string digits;
  for (char c : mant)
    if (c != '.') digits += c;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  if (digits == "0") return "0";  // negative zero formats as 0
  // From this exponent up the number is written with E: a float 1234567 stays plain and 1E+07 does
  // not, while a double stays plain up to exponent 14.
  const int limit = isFloat ? 7 : 15;
  std::string out = neg ? "-" : "";
  if (exp >= limit || exp < -4) {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out += digits.substr(1);
    }
    char eb[16];
    std::snprintf(eb, sizeof eb, "E%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
    out += eb;
    return out;
  }
  if (exp < 0) {
    out += "0.";
    // The point moves left past the first digit: digits "12" with exp -3 need two zeros and give
    // 0.0012.
    out.append(static_cast<size_t>(-exp - 1), '0');
    out += digits;
  } else {
    int intLen = exp + 1;
    // Digits "12" with exp 3 fill a four-digit integer part, 1200; digits "12345" with exp 2 are
    // split after the third, 123.45.
    if (static_cast<int>(digits.size()) <= intLen) {
      out += digits;
      out.append(static_cast<size_t>(intLen - static_cast<int>(digits.size())), '0');
    } else {
      out += digits.substr(0, static_cast<size_t>(intLen));
      out += '.';
      out += digits.substr(static_cast<size_t>(intLen));
    }
  }
  return out;
}

// Expects bare digits, since a sign would be counted as one. A comma follows each digit that has a
// non-zero multiple of three digits after it: in "1234567" that is the 1 and the 4, giving
// 1,234,567.
std::string GroupThousands(const std::string& intDigits) {
  std::string out;
  int n = static_cast<int>(intDigits.size());
  for (int i = 0; i < n; ++i) {
    out += intDigits[static_cast<size_t>(i)];
    int left = n - 1 - i;
    if (left > 0 && left % 3 == 0) out += ',';
  }
  return out;
}

// Fixed notation with halves rounded away from zero, as the invariant culture does.
std::string Fixed(double v, int decimals, bool group) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[512];
  double scale = std::pow(10.0, decimals);
  // Rounding is done before printing because snprintf would settle an exact tie towards the even
  // digit: 0.125 with two decimals becomes 12.5, then 13, then 0.13, where "%.2f" alone commonly
  // prints 0.12.
  double r = std::round(v * scale) / scale;  // std::round rounds halves away from zero
  // When scaling overflows, or the value is too large for scaling to keep its digits, the
  // unrounded value is printed instead.
  if (!std::isfinite(r) || std::fabs(v) >= 1e15) r = v;
  std::snprintf(buf, sizeof buf, "%.*f", decimals, r);
  std::string s(buf);
  bool neg = s[0] == '-';
  if (neg) s.erase(0, 1);
  size_t dot = s.find('.');
  std::string ip = dot == std::string::npos ? s : s.substr(0, dot);
  std::string fp = dot == std::string::npos ? "" : s.substr(dot);
  if (group) ip = GroupThousands(ip);
  // A negative value that rounds to nothing loses its sign: -0.001 with two decimals prints as
  // 0.00, not -0.00.
  bool allZero = true;
  for (char c : ip + fp)
    if (c >= '1' && c <= '9') allZero = false;
  return (neg && !allZero ? "-" : "") + ip + fp;
}

std::string Custom(double v, std::string_view pattern) {
  // Supports the patterns the game uses: "0", "0.0#", "#,##0.00", "00".
  size_t dot = pattern.find('.');
  std::string_view ip = pattern.substr(0, dot);
  std::string_view fp = dot == std::string_view::npos ? std::string_view{} : pattern.substr(dot + 1);
  // Only the counts of digit marks matter. "#,##0.00" gives minInt 1, two decimals at least and at
  // most, and grouping, so 1234.5 becomes 1,234.50.
  int minInt = 0, minDec = 0, maxDec = 0;
  bool group = ip.find(',') != std::string_view::npos;
  for (char c : ip)
    if (c == '0') ++minInt;
  for (char c : fp) {
    if (c == '0') {
      ++minDec;
      ++maxDec;
    } else if (c == '#')
      ++maxDec;
  }
  // Rounds to the most decimals the pattern allows; optional trailing zeros are then trimmed, so
  // "0.0#" turns 1.5 into "1.50" and then 1.5. Grouping waits until the zero padding is in place.
  std::string s = Fixed(v, maxDec, false);
  bool neg = !s.empty() && s[0] == '-';
  if (neg) s.erase(0, 1);
  size_t d = s.find('.');
  std::string intPart = d == std::string::npos ? s : s.substr(0, d);
  std::string decPart = d == std::string::npos ? "" : s.substr(d + 1);
  while (static_cast<int>(decPart.size()) > minDec && !decPart.empty() && decPart.back() == '0') decPart.pop_back();
  // With no '0' before the point a lone zero is dropped, so "#.00" shows 0.5 as .50.
  if (intPart == "0" && minInt == 0) intPart.clear();
  while (static_cast<int>(intPart.size()) < minInt) intPart.insert(0, "0");
  if (group) intPart = GroupThousands(intPart);
  std::string out = (neg ? "-" : "") + intPart;
  if (!decPart.empty()) out += "." + decPart;
  // Zero under a pattern such as "#" has lost all its digits by now and still has to show
  // something.
  if (out.empty() || out == "-") out = "0";
  return out;
}

// Reads the number after the format letter: "F2" gives 2, and "F" alone the fallback. The -1 for a
// non-digit is how ToString tells a custom pattern from a standard format.
int ParsePrecision(std::string_view f, int fallback) {
  if (f.size() <= 1) return fallback;
  int p = 0;
  for (char c : f.substr(1)) {
    if (c < '0' || c > '9') return -1;
    p = p * 10 + (c - '0');
  }
  return p;
}

std::string Exponential(double v, int precision, bool upper) {
  char buf[128];
  std::snprintf(buf, sizeof buf, upper ? "%.*E" : "%.*e", precision, v);
  // Three exponent digits, as the invariant culture writes them.
  std::string s(buf);
  size_t e = s.find(upper ? 'E' : 'e');
  // Skips the letter and the sign, then pads what follows: "1.50e+06" becomes "1.50e+006".
  if (e != std::string::npos && e + 2 < s.size()) {
    std::string digits = s.substr(e + 2);
    while (digits.size() < 3) digits.insert(0, "0");
    s = s.substr(0, e + 2) + digits;
  }
  return s;
}

}  // namespace

std::string FloatToString(float v) { return Shortest(v); }
std::string DoubleToString(double v) { return Shortest(v); }

std::string FormatArg::ToString(std::string_view f) const {
  switch (kind_) {
    case Kind::Null: return "";
    case Kind::String: return s_;
    case Kind::Bool: return i_ ? "True" : "False";
    default: break;
  }
  const bool integral = kind_ == Kind::Int || kind_ == Kind::UInt;
  const double dv = kind_ == Kind::Int ? static_cast<double>(i_) : kind_ == Kind::UInt ? static_cast<double>(u_) : d_;
  auto plain = [&]() -> std::string {
    if (kind_ == Kind::Int) return std::to_string(i_);
    if (kind_ == Kind::UInt) return std::to_string(u_);
    // A float is held widened to double; without narrowing it back, 0.1f would print the extra
    // digits of its double value.
    if (kind_ == Kind::Float) return Shortest(static_cast<float>(d_));
    return Shortest(d_);
  };
  if (f.empty()) return plain();
  char c = f[0];
  // Setting bit 0x20 lower-cases an ASCII letter; c keeps the original case, which E and X still
  // need.
  char lc = static_cast<char>(c | 0x20);
  // A letter followed by nothing but digits is a standard format; anything else, such as "0.00",
  // goes to Custom.
  bool standard = ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) && ParsePrecision(f, 0) >= 0;
  if (!standard) return Custom(dv, f);
  switch (lc) {
    case 'f': return Fixed(dv, ParsePrecision(f, 2), false);
    case 'n': return Fixed(dv, ParsePrecision(f, 2), true);
    case 'p': return Fixed(dv * 100.0, ParsePrecision(f, 2), true) + " %";
    case 'e': return Exponential(dv, ParsePrecision(f, 6), c == 'E');
    case 'd': {
      if (!integral) throw std::invalid_argument("Format specifier was invalid.");
      int width = ParsePrecision(f, 0);
      bool neg = kind_ == Kind::Int && i_ < 0;
      // Adding one before negating keeps the lowest int64_t from overflowing: -5 becomes -4, then
      // 4, then 5.
      uint64_t magnitude = kind_ == Kind::UInt ? u_
                           : neg               ? static_cast<uint64_t>(-(i_ + 1)) + 1u
                                               : static_cast<uint64_t>(i_);
      std::string digits = std::to_string(magnitude);
      while (static_cast<int>(digits.size()) < width) digits.insert(0, "0");
      return (neg ? "-" : "") + digits;
    }
    case 'x': {
      if (!integral) throw std::invalid_argument("Format specifier was invalid.");
      char buf[32];
      uint64_t bits = kind_ == Kind::Int ? static_cast<uint64_t>(i_) : u_;
      // A negative value that fits in 32 bits shows as 32 bits, whatever its type was: -1 gives
      // FFFFFFFF, not sixteen F's.
      if (kind_ == Kind::Int && i_ >= INT32_MIN && i_ <= INT32_MAX) bits &= 0xFFFFFFFFull;
      std::snprintf(buf, sizeof buf, c == 'X' ? "%llX" : "%llx", static_cast<unsigned long long>(bits));
      std::string s(buf);
      int width = ParsePrecision(f, 0);
      while (static_cast<int>(s.size()) < width) s.insert(0, "0");
      return s;
    }
    case 'g':
    case 'r': {
      int precision = ParsePrecision(f, 0);
      // "G" without a precision means the shortest form, and R ignores any precision given.
      if (precision == 0 || lc == 'r') return plain();
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.*g", precision, dv);
      return buf;
    }
    default: throw std::invalid_argument("Format specifier was invalid.");
  }
}

std::string FormatText(std::string_view format, const std::vector<FormatArg>& args) {
  std::string out;
  out.reserve(format.size() + 16);
  size_t i = 0;
  const size_t n = format.size();
  while (i < n) {
    char c = format[i];
    if (c == '}') {
      if (i + 1 < n && format[i + 1] == '}') {
        out += '}';
        i += 2;
        continue;
      }
      throw std::invalid_argument("Input string was not in a correct format.");
    }
    if (c != '{') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 < n && format[i + 1] == '{') {
      out += '{';
      i += 2;
      continue;
    }
    // For "{1,8:F2}" the colon is split off first, leaving head "1,8" and fmt "F2", and the comma
    // then parts index from alignment. In this order the comma in "{0:#,##0}" stays in the
    // pattern.
    size_t close = format.find('}', i);
    if (close == std::string_view::npos) throw std::invalid_argument("Input string was not in a correct format.");
    std::string_view spec = format.substr(i + 1, close - i - 1);
    size_t colon = spec.find(':');
    std::string_view head = spec.substr(0, colon);
    std::string_view fmt = colon == std::string_view::npos ? std::string_view{} : spec.substr(colon + 1);
    size_t comma = head.find(',');
    std::string_view idxText = head.substr(0, comma);
    int align = 0;
    if (comma != std::string_view::npos) {
      std::string_view a = head.substr(comma + 1);
      while (!a.empty() && a.front() == ' ') a.remove_prefix(1);
      auto r = std::from_chars(a.data(), a.data() + a.size(), align);
      if (r.ec != std::errc()) throw std::invalid_argument("Input string was not in a correct format.");
    }
    while (!idxText.empty() && idxText.back() == ' ') idxText.remove_suffix(1);
    int index = -1;
    auto r = std::from_chars(idxText.data(), idxText.data() + idxText.size(), index);
    // The pointer check refuses trailing characters, as in "{1x}"; an empty index already fails in
    // from_chars.
    if (r.ec != std::errc() || r.ptr != idxText.data() + idxText.size() || index < 0)
      throw std::invalid_argument("Input string was not in a correct format.");
    if (static_cast<size_t>(index) >= args.size())
      throw std::invalid_argument(
          "Index (zero based) must be greater than or equal to zero and less than the size of the argument list.");
    std::string piece = args[static_cast<size_t>(index)].ToString(fmt);
    // Width is counted in bytes. With alignment 5, "42" gets three blanks in front, with -5 three
    // behind; a longer piece is never cut.
    int pad = (align < 0 ? -align : align) - static_cast<int>(piece.size());
    if (pad > 0 && align > 0) out.append(static_cast<size_t>(pad), ' ');
    out += piece;
    if (pad > 0 && align < 0) out.append(static_cast<size_t>(pad), ' ');
    i = close + 1;
  }
  return out;
}

bool TryFormatText(std::string_view format, const std::vector<FormatArg>& args, std::string& out, std::string& error) {
  try {
    // Assigned only once FormatText has finished, which keeps `out` as it was on failure.
    // Exceptions other than std::invalid_argument still reach the caller.
    out = FormatText(format, args);
    return true;
  } catch (const std::invalid_argument& e) {
    error = e.what();
    return false;
  }
}
