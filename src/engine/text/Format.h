#pragma once
// Composite formatting with numbered placeholders, as the game's texts use
// them: "{0}", "{1:F2}", "{0,5}", "{{" for a literal brace. Numbers are
// formatted with the invariant culture.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class FormatArg {
 public:
  enum class Kind { Null, Bool, Int, UInt, Float, Double, String };

  FormatArg() = default;
  FormatArg(bool v) : kind_(Kind::Bool), i_(v) {}
  FormatArg(char v) : kind_(Kind::String), s_(1, v) {}
  template <class T>
  requires(std::is_integral_v<T>&& std::is_signed_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
      FormatArg(T v)
      : kind_(Kind::Int), i_(static_cast<int64_t>(v)) {}
  template <class T>
  requires(std::is_integral_v<T>&& std::is_unsigned_v<T> && !std::is_same_v<T, bool>) FormatArg(T v)
      : kind_(Kind::UInt), u_(static_cast<uint64_t>(v)) {}
  template <class E>
  requires std::is_enum_v<E> FormatArg(E v) : kind_(Kind::Int), i_(static_cast<int64_t>(v)) {}
  FormatArg(float v) : kind_(Kind::Float), d_(v) {}
  FormatArg(double v) : kind_(Kind::Double), d_(v) {}
  FormatArg(const char* v) : kind_(Kind::String), s_(v ? v : "") {}
  FormatArg(std::string_view v) : kind_(Kind::String), s_(v) {}
  FormatArg(const std::string& v) : kind_(Kind::String), s_(v) {}
  FormatArg(std::string&& v) : kind_(Kind::String), s_(std::move(v)) {}

  Kind kind() const { return kind_; }
  // Formats with a format string such as "F2", "N0", "D3", "P0", "X", "E2",
  // "G", "R" or a custom pattern like "0.00" / "#,##0"; empty for default.
  std::string ToString(std::string_view format = {}) const;

 private:
  Kind kind_ = Kind::Null;
  int64_t i_ = 0;
  uint64_t u_ = 0;
  double d_ = 0.0;
  std::string s_;
};

// Throws std::invalid_argument for a malformed format or an index with no
// argument (a programming error).
std::string FormatText(std::string_view format, const std::vector<FormatArg>& args);

template <class... A>
std::string Format(std::string_view format, A&&... args) {
  return FormatText(format, std::vector<FormatArg>{FormatArg(std::forward<A>(args))...});
}

// For formats that come from data (localized texts): false, with `out`
// untouched and `error` saying why, where FormatText would throw.
bool TryFormatText(std::string_view format, const std::vector<FormatArg>& args, std::string& out, std::string& error);

// Shortest text that reads back as the same float ("0.1", "1E-05").
std::string FloatToString(float v);
std::string DoubleToString(double v);
