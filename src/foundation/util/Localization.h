#pragma once
// The game's one entry to its localized texts: every text shown to the
// player is fetched here by key. Each language is a flat JSON object of
// key -> text in "localization/<language>.json" under the data folder,
// read on first use. A key missing from the current language gives its
// English text; missing from both, no text (the empty text, TryGet false).
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/text/Format.h"

class Localization {
 public:
  static std::string Get(std::string_view key);
  static bool TryGet(std::string_view key, std::string& value);
  // The key itself built by composite formatting, as in "ExplainableFeature/{0}".
  template <class A0, class... A>
  static std::string Get(std::string_view format, A0&& a0, A&&... args) {
    return Get(std::string_view(::Format(format, std::forward<A0>(a0), std::forward<A>(args)...)));
  }

  // `text` (the text of `key`) filled with the arguments; a text that is no
  // valid format for them (a translator's slip) is given as it stands, with
  // an error naming the key.
  static std::string FormatReported(std::string_view key, const std::string& text, const std::vector<FormatArg>& args);
  // The text of `key` filled with the arguments, as above.
  template <class... A>
  static std::string GetFormatted(std::string_view key, A&&... args) {
    return FormatReported(key, Get(key), std::vector<FormatArg>{FormatArg(std::forward<A>(args))...});
  }

  // Language codes such as "en"; "en" until set. Setting another language
  // raises OnLanguageChanged, after which every shown text is fetched again.
  static const std::string& CurrentLanguage();
  static void SetCurrentLanguage(std::string language);
  static Event<>& OnLanguageChanged();
  // Whether the data folder has a table for the language.
  static bool HasLanguage(std::string_view language);
  // The device's language when it has a table, else "en".
  static std::string DeviceLanguage();
  // The languages with a table in the data folder, sorted.
  static std::vector<std::string> Languages();
  // Forgets the tables read so far (after the data folder changed).
  static void Reload();

  // Where right-to-left texts are put into display order; every text of a
  // right-to-left language goes through here.
  static std::string FixRightToLeft(std::string_view text, int maxLineLength, bool ignoreNumbers);
  static bool IsRightToLeft(std::string_view language);
};
