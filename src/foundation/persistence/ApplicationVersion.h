#pragma once
// Version numbers as saves compare them: the application's version text
// read as a number, times 1000 in single precision, rounded with halves to
// the even integer ("0.95" gives 950, "1" gives 1000).
#include <optional>
#include <string_view>

class ApplicationVersion {
 public:
  // What a version that does not parse counts as.
  static constexpr int FallbackVersionNumber = 1;

  // Takes blanks around the number, a sign, a decimal point and an
  // exponent. Logs "Failed to parse version number {0}" and gives none for
  // anything else (such as "1.2.3").
  static std::optional<int> TryParse(std::string_view text);
  static int Parse(std::string_view text) { return TryParse(text).value_or(FallbackVersionNumber); }

  // Of the running application (Application::version()).
  static std::optional<int> TryCurrent();
  static int Current() { return TryCurrent().value_or(FallbackVersionNumber); }
};
