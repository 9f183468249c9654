/*
 * Reveals a text step by step from a routine: Type stores the text and restarts the routine,
 * StepCuts supplies the byte offsets to reveal up to, and Show writes each stage to the label.
 * Both a finished run and Fill end with the plain text and OnFinished.
 */
#include "toolkit/ui/TextTypeout.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/text/Format.h"
#include "engine/ui/Text.h"

std::vector<size_t> TextTypeout::StepCuts(std::string_view s) {
  std::vector<size_t> cuts;
  size_t i = 0;
  while (i < s.size()) {
    const auto lead = static_cast<unsigned char>(s[i]);
    // The lead byte tells the length of the UTF-8 sequence. A one-byte, a two-byte and a four-byte
    // character in a row give the cuts 1, 3, 7, 7.
    size_t bytes = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (lead >= 0x80 && lead < 0xC0) bytes = 1;  // a stray continuation byte stands alone
    i = std::min(s.size(), i + bytes);
    // Characters past the basic plane take two UTF-16 units.
    cuts.push_back(i);
    if (bytes == 4) cuts.push_back(i);
  }
  return cuts;
}

void TextTypeout::Start() {
  if (!label.IsAlive()) label = GetComponent<Text>();
  if (playOnStart) Type(content);
}

void TextTypeout::Show(const std::string& text) {
  if (Text* l = label.Get()) l->text = text;
}

void TextTypeout::Type(const std::string& text) {
  content = text;
  StopRoutine(typeout_);
  typeout_ = {};
  // While inactive, the new text is kept in content, but the label is untouched and OnFinished
  // isn't raised.
  if (!gameObject()->activeInHierarchy()) return;
  typeout_ = StartRoutine(TypeoutSequence(text));
}

void TextTypeout::Fill(const std::string& text) {
  StopRoutine(typeout_);
  typeout_ = {};
  Show(text);
  OnFinished.Invoke();
}

// The text is taken by value because the routine outlives the call that started it.
Routine TextTypeout::TypeoutSequence(std::string text) {
  for (size_t cut : StepCuts(text)) {
    // With the default tags, "abc" cut at 1 becomes a<color=#FFFFFF00>bc</color> once formatted.
    std::string partial = text.substr(0, cut) + insert + text.substr(cut);
    std::string shown;
    try {
      shown = Format(format, partial);
    } catch (const std::invalid_argument& e) {
      // A bad authored format: the text stands at once, as if typed.
      Log::Error("The typeout format \"{0}\" on {1} is malformed: {2}", format, name(), e.what());
      break;
    }
    Show(shown);
    if (updateMode == UpdateMode::UnscaledTime)
      co_await WaitForSecondsRealtime(characterTypeTime);
    else
      co_await WaitForSeconds(characterTypeTime);
  }
  Show(text);
  OnFinished.Invoke();
}

void TextTypeout::DescribeType(Reflect::TypeBuilder<TextTypeout>& t) {
  t.Base<Component>();
  t.Field("label", &TextTypeout::label);
  t.Field("content", &TextTypeout::content);
  t.Field("characterTypeTime", &TextTypeout::characterTypeTime);
  t.Field("format", &TextTypeout::format);
  t.Field("insert", &TextTypeout::insert);
  t.Field("updateMode", &TextTypeout::updateMode);
  t.Field("playOnStart", &TextTypeout::playOnStart);
  t.EventMember("OnFinished", &TextTypeout::OnFinished);
}

REGISTER_TYPE(TextTypeout)
