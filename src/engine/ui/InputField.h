#pragma once
// A one-line or multi-line text entry. Selecting it (click, submit or the
// event system) starts an edit: typed characters that the content type
// allows go in at the caret, up to the character limit; Backspace, Delete,
// the arrows, Home and End edit and move; Return ends a one-line edit (or
// breaks the line), Escape ends it and restores the text it began with.
// onValueChanged follows every change, onEndEdit the end of each edit.
#include <string>

#include "engine/reflect/SceneEventImpl.h"
#include "engine/ui/Selectable.h"

class Text;
class Image;

class InputField : public Selectable,
                   public IUpdateSelectedHandler,
                   public IPointerClickHandler,
                   public ISubmitHandler {
 public:
  REFLECT_NESTED_ENUM(ContentType, int, Standard = 0, Autocorrected = 1, IntegerNumber = 2, DecimalNumber = 3,
                      Alphanumeric = 4, Name = 5, EmailAddress = 6, Password = 7, Pin = 8, Custom = 9)
  REFLECT_NESTED_ENUM(LineType, int, SingleLine = 0, MultiLineSubmit = 1, MultiLineNewline = 2)

  Handle<Text> textComponent;
  Handle<Graphic> placeholder;
  ContentType contentType = ContentType::Standard;
  LineType lineType = LineType::SingleLine;
  int characterLimit = 0;  // 0: none
  std::string asteriskChar = "*";
  float caretBlinkRate = 0.85f;  // blinks per second
  float caretWidth = 1.0f;
  Color caretColor{50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f};
  bool readOnly = false;
  SceneEventOf<std::string> onValueChanged;
  SceneEventOf<std::string> onEndEdit;
  SceneEventOf<std::string> onSubmit;

  const std::string& text() const { return text_; }
  void SetText(const std::string& value) { Set(value, true); }
  void SetTextWithoutNotify(const std::string& value) { Set(value, false); }
  bool isFocused() const { return focused_; }
  // In code points from the start.
  int caretPosition() const { return caret_; }
  void SetCaretPosition(int position);

  void ActivateInputField();
  void DeactivateInputField();
  // Whether the content type lets `c` go in at `position` of `text`.
  bool IsValidCharacter(const std::u32string& text, int position, char32_t c) const;

  void OnSelect(BaseEventData& e) override;
  void OnDeselect(BaseEventData& e) override;
  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit(BaseEventData& e) override;
  void OnUpdateSelected(BaseEventData& e) override;

  static void DescribeType(Reflect::TypeBuilder<InputField>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  void Set(const std::string& value, bool notify);
  void Insert(char32_t c);
  std::string DisplayText() const;
  void UpdateLabel();
  void UpdateCaret();

  std::string text_;
  std::string original_;
  bool focused_ = false;
  bool wasCanceled_ = false;
  int caret_ = 0;
  float caretStart_ = 0.0f;
  Handle<Image> caretImage_;
};
