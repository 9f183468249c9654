/*
 * Edits a string by code point and mirrors it into a label, with a separate thin image as the
 * caret. Key presses and typed characters arrive in OnUpdateSelected while an edit is open;
 * insertions and deletions work on a decoded copy and end in Set, the common place where text is
 * cleaned, stored and announced. ActivateInputField opens an edit and remembers the text for a
 * cancel; DeactivateInputField closes it. LateUpdate refreshes label and caret, so changes made to
 * the fields directly also show up.
 */
#include "engine/ui/InputField.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/text/Utf8.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiSystem.h"

namespace {

bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Letters of any script count as letters for names.
bool IsLetter(char32_t c) { return IsAsciiLetter(c) || (c >= 0xC0 && c != 0xD7 && c != 0xF7); }

}  // namespace

// Cleans first, compares second: a single-line field with limit 3 turns "ab\ncd" into "abcd" and
// then "abc". If that equals the current text, nothing is updated or announced. The content type
// is not consulted here, so text set from code may hold characters that typing would refuse.
void InputField::Set(const std::string& value, bool notify) {
  std::u32string cps;
  for (char32_t c : Utf8::Decode(value))
    if (lineType != LineType::SingleLine || c != '\n') cps.push_back(c);
  if (characterLimit > 0 && static_cast<int>(cps.size()) > characterLimit)
    cps.resize(static_cast<size_t>(characterLimit));
  std::string clean = Utf8::Encode(cps);
  if (clean == text_) return;
  text_ = clean;
  // A shorter text may leave the caret past its end, and later edits index by it. The clamp comes
  // before the event, so listeners see text and caret in agreement.
  caret_ = std::min(caret_, static_cast<int>(cps.size()));
  UpdateLabel();
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::SetCaretPosition(int position) {
  caret_ = Mathf::Clamp(position, 0, static_cast<int>(Utf8::CodepointCount(text_)));
  // Restarts the blink, so the caret shows solid right after it moves.
  caretStart_ = Time::unscaledTime();
}

// `position` must not exceed the length of `text`, since the name rule reads the character before
// it. Only the one character is judged, against what is already there.
bool InputField::IsValidCharacter(const std::u32string& text, int position, char32_t c) const {
  if (c < 0x20 && c != '\n' && c != '\t') return false;
  if (c == '\n' && lineType != LineType::MultiLineNewline) return false;
  bool hasMinus = !text.empty() && text[0] == '-';
  switch (contentType) {
    case ContentType::IntegerNumber:
    case ContentType::Pin:
      // Nothing may go in before a leading minus: with "-5", a digit at position 0 is refused and
      // one at position 1 is accepted.
      if (IsDigit(c)) return !(hasMinus && position == 0);
      return contentType == ContentType::IntegerNumber && c == '-' && position == 0 && !hasMinus;
    case ContentType::DecimalNumber:
      if (IsDigit(c)) return !(hasMinus && position == 0);
      if (c == '-') return position == 0 && !hasMinus;
      if (c == '.') return text.find(U'.') == std::u32string::npos && !(hasMinus && position == 0);
      return false;
    case ContentType::Alphanumeric: return IsAsciiLetter(c) || IsDigit(c);
    case ContentType::Name:
      if (IsLetter(c)) return true;
      // A space or apostrophe can't come first or directly follow its own kind, so "Ann " takes no
      // second space.
      if (c == ' ' || c == '\'') return position > 0 && text[static_cast<size_t>(position - 1)] != c;
      return false;
    case ContentType::EmailAddress: {
      if (IsAsciiLetter(c) || IsDigit(c)) return true;
      if (c == '@') return text.find(U'@') == std::u32string::npos;
      static const std::u32string allowed = U"!#$%&'*+-/=?^_`{|}~.";
      return allowed.find(c) != std::u32string::npos;
    }
    default: return true;
  }
}

void InputField::Insert(char32_t c) {
  std::u32string cps = Utf8::Decode(text_);
  // Checked before inserting because Set would cut the tail instead: with limit 3, an x typed at
  // the start of "abc" would give "xab".
  if (characterLimit > 0 && static_cast<int>(cps.size()) >= characterLimit) return;
  if (!IsValidCharacter(cps, caret_, c)) return;
  // Names start each word with a capital.
  if (contentType == ContentType::Name && c >= 'a' && c <= 'z' &&
      (caret_ == 0 || cps[static_cast<size_t>(caret_ - 1)] == ' '))
    c = c - 'a' + 'A';
  cps.insert(cps.begin() + caret_, c);
  // Moved before Set, so the clamp there sees the final position and listeners find the caret
  // after the new character.
  ++caret_;
  Set(Utf8::Encode(cps), true);
}

void InputField::ActivateInputField() {
  // The focus test keeps a second click during an edit from overwriting the remembered text or
  // moving the caret.
  if (!textComponent || !IsActive() || !IsInteractable() || focused_) return;
  focused_ = true;
  wasCanceled_ = false;
  original_ = text_;
  SetCaretPosition(static_cast<int>(Utf8::CodepointCount(text_)));
  UpdateLabel();
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before any event fires, so a listener that calls this method again returns at once. On
  // a cancel, the restored text raises onValueChanged if it differs, and onEndEdit then reports
  // the restored text.
  focused_ = false;
  if (wasCanceled_) SetText(original_);
  UpdateLabel();
  UpdateCaret();
  onEndEdit.Invoke(text_);
}

void InputField::OnSelect(BaseEventData& e) {
  Selectable::OnSelect(e);
  ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& e) {
  DeactivateInputField();
  Selectable::OnDeselect(e);
}

void InputField::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  ActivateInputField();
}

void InputField::OnSubmit(BaseEventData&) {
  if (!IsActive() || !IsInteractable()) return;
  if (!focused_) ActivateInputField();
}

// Keys are handled before typed text, whatever order they came in within the frame. A read-only
// field still moves its caret and accepts Return and Escape.
void InputField::OnUpdateSelected(BaseEventData& e) {
  if (!focused_) return;
  UiSystem* ui = UiSystem::Find();
  if (!ui) return;
  const UiInput& in = ui->input();
  int count = static_cast<int>(Utf8::CodepointCount(text_));
  for (UiKey key : in.keysPressed) {
    std::u32string cps = Utf8::Decode(text_);
    switch (key) {
      case UiKey::Backspace:
        if (!readOnly && caret_ > 0) {
          cps.erase(cps.begin() + caret_ - 1);
          --caret_;
          Set(Utf8::Encode(cps), true);
        }
        break;
      case UiKey::Delete:
        if (!readOnly && caret_ < static_cast<int>(cps.size())) {
          cps.erase(cps.begin() + caret_);
          Set(Utf8::Encode(cps), true);
        }
        break;
      case UiKey::Left: SetCaretPosition(caret_ - 1); break;
      case UiKey::Right: SetCaretPosition(caret_ + 1); break;
      case UiKey::Home: SetCaretPosition(0); break;
      case UiKey::End: SetCaretPosition(count); break;
      case UiKey::Return:
        if (lineType == LineType::MultiLineNewline && !readOnly) {
          Insert('\n');
        } else {
          // Submitting comes before closing, so onSubmit fires ahead of onEndEdit.
          onSubmit.Invoke(text_);
          DeactivateInputField();
        }
        break;
      case UiKey::Escape:
        // Must be set before closing, which reads it to decide whether to restore the text.
        wasCanceled_ = true;
        DeactivateInputField();
        break;
      default: break;
    }
    // Once a key has closed the edit, the remaining keys and the typed text of this frame are
    // dropped.
    if (!focused_) break;
    count = static_cast<int>(Utf8::CodepointCount(text_));
  }
  if (focused_ && !readOnly)
    for (char32_t c : Utf8::Decode(in.typedText)) Insert(c == '\r' ? U'\n' : c);
  e.Use();
}

// The mask is repeated once per code point, not per byte, so a caret index fits the masked text as
// long as the mask is a single code point.
std::string InputField::DisplayText() const {
  if (contentType != ContentType::Password && contentType != ContentType::Pin) return text_;
  std::string out;
  for (size_t i = 0, n = Utf8::CodepointCount(text_); i < n; ++i) out += asteriskChar;
  return out;
}

void InputField::UpdateLabel() {
  if (Text* t = textComponent.Get()) {
    // Typed tags have to appear as plain characters; the caret measurement also turns rich text
    // off, and the two must agree.
    t->supportRichText = false;
    t->text = DisplayText();
  }
  if (Graphic* p = placeholder.Get()) p->SetEnabled(text_.empty());
}

void InputField::UpdateCaret() {
  Text* label = textComponent.Get();
  Image* caret = caretImage_.Get();
  if (!label || !caret) return;
  float period = caretBlinkRate > 0 ? 1.0f / caretBlinkRate : 0.0f;
  float since = Time::unscaledTime() - caretStart_;
  // Shown for the first half of each period: at 0.85 blinks per second the period is about 1.18 s,
  // with the caret visible for about 0.59 s. A rate of zero or less keeps it steady.
  bool visible = focused_ && (period <= 0 || std::fmod(since, period) < period * 0.5f);
  caret->SetEnabled(visible);
  if (!visible) return;
  // The caret stands after the text before it on its line.
  std::u32string shown = Utf8::Decode(DisplayText());
  std::u32string before = shown.substr(0, static_cast<size_t>(std::min<int>(caret_, static_cast<int>(shown.size()))));
  // Only the part after the last line break counts towards the width: for "ab\ncd" with the caret
  // at 4, that is "c" on line index 1.
  size_t lineStart = before.rfind(U'\n');
  int lineIndex = 0;
  for (char32_t c : before) lineIndex += c == '\n' ? 1 : 0;
  std::u32string onLine = lineStart == std::u32string::npos ? before : before.substr(lineStart + 1);
  TextSettings s = label->Settings();
  s.richText = false;
  float width = TextLayout::PreferredWidth(Utf8::Encode(onLine), s);
  const TextLayoutResult& layout = label->Layout();
  float x = s.rect.xMin(), top = s.rect.yMax(), height = static_cast<float>(label->fontSize) * 1.2f;
  // Takes the position and height from the laid-out line if there is one. Past the last line, the
  // caret goes directly below it, at the x the alignment gives an empty line; with no lines at all
  // it starts at the rectangle's top left, 1.2 font sizes high.
  if (lineIndex < static_cast<int>(layout.lines.size())) {
    const TextLine& line = layout.lines[static_cast<size_t>(lineIndex)];
    x = line.x;
    top = line.top;
    height = line.height;
  } else if (!layout.lines.empty()) {
    x = s.rect.xMin() + (s.rect.width) * TextAnchorX(label->alignment);
    top = layout.lines.back().top - layout.lines.back().height;
  }
  RectTransform* caretRect = RectTransform::Of(caret);
  RectTransform* labelRect = label->rectTransform();
  if (!caretRect || !labelRect) return;
  // The point is known in the label's space, but the caret hangs under another parent, so it goes
  // through world space. Half the height is subtracted because the caret is placed by its centre.
  Vector3 world = labelRect->transform().TransformPoint({x + width, top - height * 0.5f, 0.0f});
  Vector3 local = caretRect->transform().parent()->InverseTransformPoint(world);
  caretRect->SetPlacement({0.5f, 0.5f}, {0.5f, 0.5f}, Vector2::zero(), {caretWidth, height});
  caretRect->transform().SetLocalPosition({local.x, local.y, 0.0f});
  caret->color = caretColor;
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  // Made once and reused on later enables. It sits beside the label when the label has a parent,
  // ignores layout so that a group there won't move it, and takes no rays so that clicks reach the
  // field.
  if (!caretImage_ && textComponent) {
    GameObject* parent = textComponent->gameObject()->parent() ? textComponent->gameObject()->parent() : gameObject();
    GameObject* caret = GameObject::CreateChild(gameObject()->name() + " Input Caret", *parent);
    caret->AddComponent<RectTransform>();
    caret->AddComponent<LayoutElement>()->ignoreLayout = true;
    auto* image = caret->AddComponent<Image>();
    image->raycastTarget = false;
    image->SetEnabled(false);
    caretImage_ = image;
  }
  UpdateLabel();
}

void InputField::OnDisable() {
  // Ends an open edit first, so onEndEdit still fires when the field is switched off in the middle
  // of typing.
  DeactivateInputField();
  if (Image* caret = caretImage_.Get()) caret->SetEnabled(false);
  Selectable::OnDisable();
}

void InputField::LateUpdate() {
  UpdateLabel();
  UpdateCaret();
}

void InputField::DescribeType(Reflect::TypeBuilder<InputField>& t) {
  t.Base<Selectable>();
  t.Field("textComponent", &InputField::textComponent);
  t.Field("placeholder", &InputField::placeholder);
  t.Field("contentType", &InputField::contentType);
  t.Field("lineType", &InputField::lineType);
  t.Field("characterLimit", &InputField::characterLimit);
  t.Field("asteriskChar", &InputField::asteriskChar);
  t.Field("caretBlinkRate", &InputField::caretBlinkRate);
  t.Field("caretWidth", &InputField::caretWidth);
  t.Field("caretColor", &InputField::caretColor);
  t.Field("readOnly", &InputField::readOnly);
  // Bound to the member itself, so a value written this way skips the cleaning and the event in
  // Set; the label picks it up at the next LateUpdate.
  t.Field("text", &InputField::text_);
  t.Field("onValueChanged", &InputField::onValueChanged);
  t.Field("onEndEdit", &InputField::onEndEdit);
  t.Field("onSubmit", &InputField::onSubmit);
  t.Method("SetText", &InputField::SetText);
  t.Method("SetTextWithoutNotify", &InputField::SetTextWithoutNotify);
  t.Method("ActivateInputField", &InputField::ActivateInputField);
  t.Method("DeactivateInputField", &InputField::DeactivateInputField);
}

REGISTER_TYPE(InputField)
