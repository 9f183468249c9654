/*
 * Runs value converters in both directions against a table of inputs and expected answers, then
 * checks their error, validation and logging behaviour. A conversion ends in one of three ways: it
 * answers true and fills the result box, it answers false because it declines, or it throws
 * ConversionError. The first test covers the two answers and the second covers the throws, so a
 * new behaviour belongs in one or the other. The small helpers build configured converters and
 * boxed values, which keeps each table row to one line.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/io/Log.h"
#include "foundation/binding/converters/BoolConverters.h"
#include "foundation/binding/converters/ButtonStateConverters.h"
#include "foundation/binding/converters/EnumToBoolConverter.h"
#include "foundation/binding/converters/GeneralConverters.h"
#include "foundation/binding/converters/NumberConverters.h"

namespace {

using Converter = std::shared_ptr<IValueConverter>;

// Builds a converter and lets the caller set its fields before it is used. The default empty
// function is tested first, because calling an empty std::function would throw.
template <class C>
std::shared_ptr<C> Make(std::function<void(C&)> configure = {}) {
  auto c = std::make_shared<C>();
  if (configure) configure(*c);
  return c;
}

// One row of the table. The back flag selects TryConvertBack instead of TryConvert, and answer is
// the expected return value, where false means the converter declines.
struct Case {
  const char* name;
  Converter converter;
  bool back;
  BoxedValue in;
  bool answer;
  BoxedValue out;  // checked when answer is true
};

// Compares boxes by presence, then type, then data. Two empty boxes are equal, and an empty box
// never equals a filled one. The type check comes first so that equals receives data of one type,
// which also makes int 2 differ from float 2.0.
bool SameValue(const BoxedValue& a, const BoxedValue& b) {
  if (a.HasValue() != b.HasValue()) return false;
  if (!a.HasValue()) return true;
  return a.Type() == b.Type() && a.Type()->equals(a.Data(), b.Data());
}

// Gives the type name as well as the value, since a failed comparison may differ in type alone.
std::string Show(const BoxedValue& v) { return v.TypeName() + " " + ToFormatArg(v).ToString(); }

template <class T>
BoxedValue V(T v) {
  return BoxedValue::Of(v);
}
// Boxes a std::string, not the character pointer, so the box holds text that compares by content.
BoxedValue S(const char* text) { return BoxedValue::Of(std::string(text)); }
// An empty box. It serves as the input with no value and as the filler for rows that expect a
// refusal.
const BoxedValue none;

// Builds a strict greater-than test: with a reference of 3, the input 4 gives true and 3 gives
// false. The threshold is an observable, so it is set through SetValue.
std::shared_ptr<IntToBoolConverter> MoreThan(int reference) {
  return Make<IntToBoolConverter>([reference](IntToBoolConverter& c) {
    c.comparison = Comparison::GreaterThan;
    c.reference.SetValue(reference);
  });
}

}  // namespace

TEST(ValueConverters, ConvertAndConvertBackByTheirRules) {
  auto redOrClear = Make<BoolToColorConverter>([](auto& c) {
    c.trueValue = Color::red();
    c.falseValue = Color::clear();
  });
  // falseValue is left unset on purpose: converting false then has no text to give, and the table
  // expects the converter to decline.
  auto onOrAbsent = Make<BoolToStringConverter>([](auto& c) { c.trueValue = "on"; });
  // The set is a combination of flags. A state counts as inside when it adds no flag beyond the
  // set, which is why the table expects true for the state with no flags at all.
  auto enabledOrSelected =
      Make<ButtonStateToBoolConverter>([](auto& c) { c.states = ButtonState::Enabled | ButtonState::Selected; });
  // Maps single states to numbers. A state that is not listed, such as Hidden, is expected to give
  // 0 and still answer true.
  auto stateNumbers = Make<ButtonStateToFloatConverter>([](auto& c) {
    c.values = {{ButtonState::Enabled, 1.0f}, {ButtonState::Pressed, 0.5f}};
  });
  auto floatOp = [](FloatOperationConverter::MathOperation op, float m) {
    return Make<FloatOperationConverter>([=](auto& c) {
      c.operation = op;
      c.modifier = m;
    });
  };
  // The modifier defaults to 0 for the rounding and truncating rows, which expect results that do
  // not depend on it.
  auto toInt = [](FloatToIntConverter::MathOperation op, float m = 0) {
    return Make<FloatToIntConverter>([=](auto& c) {
      c.operation = op;
      c.modifier = m;
    });
  };
  auto intOp = [](IntOperationConverter::MathOperation op, int m) {
    return Make<IntOperationConverter>([=](auto& c) {
      c.operation = op;
      c.modifier = m;
    });
  };
  // The reference is fixed at 1, so an input of 2 is above it, while an input of exactly 1 is not
  // below it.
  auto floatAbove = [](Comparison comparison) {
    return Make<FloatToBoolConverter>([=](auto& c) {
      c.comparison = comparison;
      c.reference = 1.0f;
    });
  };
  auto tornado = Make<DisasterTypeToBoolConverter>([](auto& c) { c.type = DisasterType::Tornado; });
  auto menu = Make<ControlModeToBoolConverter>([](auto& c) { c.type = ControlMode::Menu; });
  auto format = [](const char* f) { return Make<UniversalToStringConverter>([=](auto& c) { c.format = f; }); };
  // Takes type names as text. Converting forward aims at the second name and converting back aims
  // at the first, so the row from "1.5" back to Single expects the float 1.5.
  auto cast = [](const char* from, const char* to) {
    return Make<CastConverter>([=](auto& c) {
      c.typeFrom = from;
      c.typeTo = to;
    });
  };
  // Kept alive by the handles of the combined converter below.
  auto moreThan3 = MoreThan(3);
  // Chains two stages, each fed with the result of the one before: 5 is more than 3, so the first
  // gives true and the second turns that into red. Going back, the int comparison is one-way, so
  // the whole chain declines.
  auto combined = Make<CombinedValueConverter>([&](auto& c) {
    c.valueConverters = {Handle<IValueConverter>(moreThan3.get()), Handle<IValueConverter>(redOrClear.get())};
  });
  // With no stages there is nothing to produce a result, and the table expects a refusal, not the
  // input passed through.
  auto emptyChain = Make<CombinedValueConverter>();

  using F = FloatToIntConverter::MathOperation;
  using I = IntOperationConverter::MathOperation;
  using O = FloatOperationConverter::MathOperation;
  const float inf = std::numeric_limits<float>::infinity();
  // The arithmetic rows pin down the edges. Float to int saturates: 3e8 times 10 is 3e9, above
  // INT_MAX, so INT_MAX comes out. Int arithmetic wraps instead: INT_MAX times 2 is 4294967294,
  // which reads as -2 in 32 bits. Converting back applies the inverse operation, so undoing a
  // subtraction of 1 from INT_MAX adds 1 and wraps to INT_MIN. Dividing an int by 0 gives 0, also
  // when that division comes from undoing a multiplication.
  const std::vector<Case> cases = {
      {"bool to colour", redOrClear, false, V(true), true, V(Color::red())},
      {"colour back, true value", redOrClear, true, V(Color::red()), true, V(true)},
      {"colour back, false value", redOrClear, true, V(Color::clear()), true, V(false)},
      {"colour back, other colour", redOrClear, true, V(Color::blue()), false, none},
      {"absent text gives nothing", onOrAbsent, false, V(false), false, none},
      {"text", onOrAbsent, false, V(true), true, S("on")},
      {"text back", onOrAbsent, true, S("on"), true, V(true)},
      {"text back, unknown", onOrAbsent, true, S("On"), false, none},
      {"invert", Make<InvertBoolConverter>(), false, V(true), true, V(false)},
      {"invert back", Make<InvertBoolConverter>(), true, V(false), true, V(true)},
      {"state inside the set", enabledOrSelected, false, V(ButtonState::Selected), true, V(true)},
      {"state outside the set", enabledOrSelected, false, V(ButtonState::Pressed), true, V(false)},
      {"no state", enabledOrSelected, false, V(static_cast<ButtonState>(0)), true, V(true)},
      {"state flags one-way", enabledOrSelected, true, V(true), false, none},
      {"state number", stateNumbers, false, V(ButtonState::Pressed), true, V(0.5f)},
      {"state without number", stateNumbers, false, V(ButtonState::Hidden), true, V(0.0f)},
      {"float divide by 0", floatOp(O::Divide, 0), false, V(1.0f), true, V(inf)},
      {"float multiply back", floatOp(O::Multiply, 2), true, V(6.0f), true, V(3.0f)},
      {"float unknown operation", floatOp(static_cast<O>(7), 2), false, V(6.0f), false, none},
      {"float compare", floatAbove(Comparison::GreaterThan), false, V(2.0f), true, V(true)},
      {"float compare, exact", floatAbove(Comparison::LessThan), false, V(1.0f), true, V(false)},
      {"float unknown comparison", floatAbove(static_cast<Comparison>(9)), false, V(1.0f), true, V(false)},
      {"round half to even down", toInt(F::Round), false, V(2.5f), true, V(2)},
      {"round half to even up", toInt(F::Round), false, V(3.5f), true, V(4)},
      {"round negative half", toInt(F::Round), false, V(-2.5f), true, V(-2)},
      {"round", toInt(F::Round), false, V(2.6f), true, V(3)},
      {"floor", toInt(F::Floor), false, V(-2.5f), true, V(-3)},
      {"ceil", toInt(F::Ceil), false, V(2.1f), true, V(3)},
      {"truncate", toInt(F::None), false, V(2.9f), true, V(2)},
      {"truncate negative", toInt(F::None), false, V(-2.9f), true, V(-2)},
      {"NaN gives 0", toInt(F::None), false, V(std::nanf("")), true, V(0)},
      {"infinity saturates", toInt(F::Divide, 0), false, V(1.0f), true, V(INT_MAX)},
      {"minus infinity saturates", toInt(F::None), false, V(-inf), true, V(INT_MIN)},
      {"beyond the range saturates", toInt(F::Multiply, 10), false, V(3e8f), true, V(INT_MAX)},
      {"float to int divide back", toInt(F::Divide, 2), true, V(3), true, V(6.0f)},
      {"float to int round back", toInt(F::Round), true, V(3), false, none},
      {"int divide by 0", intOp(I::Divide, 0), false, V(5), true, V(0)},
      {"int divide truncates", intOp(I::Divide, 2), false, V(7), true, V(3)},
      {"int divide truncates negative", intOp(I::Divide, 2), false, V(-7), true, V(-3)},
      {"lowest divided by -1", intOp(I::Divide, -1), false, V(INT_MIN), true, V(INT_MIN)},
      {"add wraps", intOp(I::Add, 1), false, V(INT_MAX), true, V(INT_MIN)},
      {"multiply wraps", intOp(I::Multiply, 2), false, V(INT_MAX), true, V(-2)},
      {"subtract back wraps", intOp(I::Subtract, 1), true, V(INT_MAX), true, V(INT_MIN)},
      {"multiply back divides by 0", intOp(I::Multiply, 0), true, V(5), true, V(0)},
      {"int unknown operation", intOp(static_cast<I>(4), 1), false, V(5), false, none},
      {"int compare", MoreThan(3), false, V(4), true, V(true)},
      {"int compare, equal", MoreThan(3), false, V(3), true, V(false)},
      {"int unknown comparison", Make<IntToBoolConverter>([](auto& c) { c.comparison = static_cast<Comparison>(9); }),
       false, V(3), false, none},
      {"int compare one-way", MoreThan(3), true, V(true), false, none},
      {"enum member", tornado, false, V(DisasterType::Tornado), true, V(true)},
      {"other member", tornado, false, V(DisasterType::Meteor), true, V(false)},
      {"value of another type", menu, false, V(2), true, V(false)},
      {"enum back true", tornado, true, V(true), true, V(DisasterType::Tornado)},
      {"enum back false declines", tornado, true, V(false), false, none},
      {"format number", format("{0:F1}"), false, V(2.5f), true, S("2.5")},
      {"format member by name", format("{0}"), false, V(DisasterType::Tornado), true, S("Tornado")},
      {"format truth", format("<{0}>"), false, V(true), true, S("<True>")},
      {"format one-way", format("{0}"), true, S("x"), false, none},
      {"cast float to int rounds half to even", cast("Int32", "Int32"), false, V(2.5f), true, V(2)},
      {"cast text to int", cast("Int32", "Int32"), false, S(" 42 "), true, V(42)},
      {"cast int to text", cast("Int32", "String"), false, V(7), true, S("7")},
      {"cast back text to float", cast("Single", "String"), true, S("1.5"), true, V(1.5f)},
      {"cast int to truth", cast("Int32", "Boolean"), false, V(0), true, V(false)},
      {"cast text to member", cast("String", "DisasterType"), false, S("Meteor"), true, V(DisasterType::Meteor)},
      {"cast nothing to text", cast("Int32", "String"), false, none, false, none},
      {"chain", combined, false, V(5), true, V(Color::red())},
      {"chain back stops at a one-way stage", combined, true, V(Color::red()), false, none},
      {"empty chain", emptyChain, false, V(5), false, none},
  };
  for (const Case& c : cases) {
    // A fresh box for each row, so no result can carry over from the row before.
    BoxedValue result;
    bool answer = c.back ? c.converter->TryConvertBack(c.in, result) : c.converter->TryConvert(c.in, result);
    EXPECT_EQ(answer, c.answer) << c.name;
    // The value is compared only when both the actual and the expected answer are true. After a
    // refusal the contents of the box are not part of what is checked.
    if (answer && c.answer) {
      EXPECT_TRUE(SameValue(result, c.out)) << c.name << ": got " << Show(result);
    }
  }
}

// These inputs must throw, not answer false: a refusal is an ordinary outcome, while these are
// values a converter cannot read or casts that cannot be done.
TEST(ValueConverters, ValuesTheyCannotReadAndImpossibleCastsAreErrors) {
  auto cast = [](const char* to) { return Make<CastConverter>([=](auto& c) { c.typeTo = to; }); };
  // Growing the list to one element leaves a default-made handle that points to no converter.
  auto withHole = Make<CombinedValueConverter>([](auto& c) { c.valueConverters.resize(1); });
  // The calls are stored as functions so that they run inside EXPECT_THROW further down. Those
  // that capture by reference use cast and withHole, which live until the end of the test.
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"colour from a number",
       [] {
         BoxedValue r;
         Make<BoolToColorConverter>()->TryConvert(V(1), r);
       }},
      {"float operation on an int",
       [] {
         BoxedValue r;
         Make<FloatToIntConverter>()->TryConvert(V(1), r);
       }},
      {"flags from an int",
       [] {
         BoxedValue r;
         Make<ButtonStateToBoolConverter>()->TryConvert(V(1), r);
       }},
      {"int beyond Int32",
       [&] {
         BoxedValue r;
         // 3000000000 is above the Int32 maximum of 2147483647. The cast reports this, where
         // FloatToIntConverter would saturate.
         cast("Int32")->TryConvert(V(int64_t{3000000000}), r);
       }},
      {"NaN to Int32",
       [&] {
         BoxedValue r;
         // Differs from FloatToIntConverter, which turns NaN into 0.
         cast("Int32")->TryConvert(V(std::nanf("")), r);
       }},
      {"text that is no number",
       [&] {
         BoxedValue r;
         // Spaces around a number are accepted, as the " 42 " row above shows, but trailing
         // letters are not.
         cast("Int32")->TryConvert(S("4x"), r);
       }},
      {"nothing to a number",
       [&] {
         BoxedValue r;
         // An empty box is an error for a number, although the same box cast to String merely
         // declines.
         cast("Int32")->TryConvert(none, r);
       }},
      {"record to a number",
       [&] {
         BoxedValue r;
         cast("Int32")->TryConvert(V(Vector2{1, 2}), r);
       }},
      {"no target type",
       [&] {
         BoxedValue r;
         cast("")->TryConvert(V(1), r);
       }},
      {"empty chain slot",
       [&] {
         BoxedValue r;
         withHole->TryConvert(V(1), r);
       }},
  };
  for (const auto& [name, call] : cases) EXPECT_THROW(call(), ConversionError) << name;
}

TEST(ValueConverters, IntThresholdIsReadAtEachConversionAndMovedOnlyWhenLeftOver) {
  auto converter = MoreThan(3);
  BoxedValue r;
  ASSERT_TRUE(converter->TryConvert(V(4), r));
  EXPECT_TRUE(r.Get<bool>());
  // Moves the threshold on the live converter. The same input 4 now fails, since 4 is not more
  // than 5, which proves that the reference is read at each conversion and not stored beforehand.
  converter->reference.SetValue(5);
  ASSERT_TRUE(converter->TryConvert(V(4), r));
  EXPECT_FALSE(r.Get<bool>());

  // Authored without a left-over plain threshold: validation keeps the reference.
  converter->Validate();
  EXPECT_EQ(converter->reference.Value(), 5);
  // The old plain threshold is reached through reflection by its field name. The address is then
  // written as an int, so this test depends on both the name and the type of that field.
  const Reflect::FieldInfo* old = Reflect::TypeOf<IntToBoolConverter>().FindField("oldReference");
  int leftOver = 8;
  *static_cast<int*>(old->address(converter.get())) = leftOver;
  // Validation moves the left-over 8 into the reference, replacing the 5.
  converter->Validate();
  EXPECT_EQ(converter->reference.Value(), 8);
  // A second validation must not bring the 8 back. The value 2 survives only if the first one also
  // used up the left-over.
  converter->reference.SetValue(2);
  converter->Validate();
  EXPECT_EQ(converter->reference.Value(), 2);
}

TEST(ValueConverters, FormatWithoutPlaceholderIsReported) {
  // The capture has to exist before Validate runs, or the warning would not be recorded.
  LogCapture log;
  // A placeholder with a format part, as in {0:F2}, counts as a placeholder, so no warning is
  // expected.
  Make<UniversalToStringConverter>([](auto& c) { c.format = "{0:F2} km"; })->Validate();
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
  Make<UniversalToStringConverter>([](auto& c) { c.format = "km"; })->Validate();
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "UniversalToStringConverter format missing {0} parameter"));
}
