/*
 * Turns the progress of a tween into label text. Both classes interpolate between whole-number
 * ends in double precision, format the result and replace the label's text only if formatting
 * succeeded. TweenTextValue also stores the truncated number, which its TweenTo uses as the next
 * start; PopulationLabel stores none.
 */
#include "toolkit/tween/TextTweens.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/math/Mathf.h"
#include "engine/text/Format.h"
#include "engine/ui/Text.h"

namespace {

// Truncated toward zero, saturated at the ends of the integer range (NaN: 0).
int Truncated(double v) {
  // NaN must be caught first: it fails both comparisons below and would reach the cast, which is
  // undefined for NaN and for values outside the int range.
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(v);
}

// An authored format that cannot be used is logged; the label keeps its text.
template <class... A>
bool TryFormat(const Component& owner, const char* what, const std::string& format, std::string& out, A&&... args) {
  try {
    // `out` is assigned only after Format returns, so a format that throws leaves it unchanged.
    out = Format(format, std::forward<A>(args)...);
    return true;
  } catch (const std::exception& e) {
    Log::Error("{0} on {1}: the format \"{2}\" cannot be used ({3})", what, owner.gameObject()->name(), format,
               std::string(e.what()));
    return false;
  }
}

}  // namespace

// ---- TweenTextValue ----------------------------------------------------------

void TweenTextValue::TweenTo(int tweenTo, bool resetToBeginning, Direction direction) {
  Tween(value_, tweenTo, resetToBeginning, direction);
}

void TweenTextValue::Set(int n) {
  Text* text = target.Get();
  if (!text) return;
  std::string shown;
  if (TryFormat(*this, "TweenTextValue", format, shown, n)) text->text = std::move(shown);
}

void TweenTextValue::Tween(float t) {
  // `to` is widened before the subtraction, as the distance between two ints may not fit an int:
  // from -2000000000 to 2000000000 it is 4000000000. From 0 to 10 at t = 0.37 gives 3.7, shown as
  // 3.
  const double v = from + static_cast<double>(Mathf::Clamp01(t)) * (static_cast<double>(to) - from);
  // The number is stored before it is shown, so it advances even with no label or an unusable
  // format.
  value_ = Truncated(v);
  Set(value_);
}

void TweenTextValue::DescribeType(Reflect::TypeBuilder<TweenTextValue>& t) {
  t.Base<TweenBaseOf<int>>();
  t.Field("target", &TweenTextValue::target);
  t.Field("format", &TweenTextValue::format);
  // Described but not serialized: the count is run-time state and starts at 0.
  t.Field("value", &TweenTextValue::value_, Reflect::Access::Private).serialized = false;
  t.Method("TweenTo", &TweenTextValue::TweenTo);
  t.Method("Set", &TweenTextValue::Set);
}

// ---- PopulationLabel ---------------------------------------------------------

void PopulationLabel::Override(std::string_view content) {
  if (Text* text = label.Get()) text->text = content.empty() ? overrideText : std::string(content);
}

bool PopulationLabel::TextFor(float v, std::string& text) const {
  std::string number;
  if (!TryFormat(*this, "PopulationLabel", numberFormat, number, v)) return false;
  if (replaceLeadingZeroes) {
    const size_t n = number.size();
    const size_t first = number.find_first_not_of('0');
    // "00042" splits into three hidden zeros and "42". A number made only of zeros has no other
    // digit, so all of it is hidden.
    const std::string digits = first == std::string::npos ? std::string() : number.substr(first);
    std::string hidden;
    if (!TryFormat(*this, "PopulationLabel", std::string(hideFormat), hidden, std::string(n - digits.size(), '0')))
      return false;
    number = hidden + digits;
  }
  return TryFormat(*this, "PopulationLabel", contentFormat, text, number);
}

void PopulationLabel::Tween(float t) {
  Text* text = label.Get();
  if (!text) return;
  // The fraction is kept here, unlike in TweenTextValue; `numberFormat` decides which digits
  // appear.
  const float v = static_cast<float>(from + static_cast<double>(Mathf::Clamp01(t)) * (static_cast<double>(to) - from));
  std::string shown;
  if (TextFor(v, shown)) text->text = std::move(shown);
}

void PopulationLabel::DescribeType(Reflect::TypeBuilder<PopulationLabel>& t) {
  t.Base<TweenBaseOf<int>>();
  t.Field("label", &PopulationLabel::label);
  t.Field("contentFormat", &PopulationLabel::contentFormat);
  t.Field("numberFormat", &PopulationLabel::numberFormat);
  t.Field("replaceLeadingZeroes", &PopulationLabel::replaceLeadingZeroes);
  t.Field("overrideText", &PopulationLabel::overrideText);
}

REGISTER_TYPE(TweenTextValue)
REGISTER_TYPE(PopulationLabel)
