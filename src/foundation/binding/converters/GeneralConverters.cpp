/*
 * Casts values between types chosen at run time, runs chains of converters, and formats values as
 * text. ChangeType settles absent values, identical types and text targets itself; the rest is
 * read into a Scalar by Read and boxed as the target type by Make, which first parses a text
 * source. A cast that cannot be done throws a ConversionError, while a return of false means that
 * there is no result. The converters keep only authored fields, so nothing carries over from one
 * conversion to the next.
 */
#include "foundation/binding/converters/GeneralConverters.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/io/Log.h"
#include "engine/text/Escape.h"
#include "foundation/binding/BindingAttributes.h"

namespace {

using Reflect::TypeInfo;
using Reflect::TypeKind;

// A value read as one of the kinds a cast goes through.
struct Scalar {
  // Says which one of the fields below holds the value; the others keep their defaults, so kind
  // must be checked before any of them is read.
  enum class Kind { Bool, Signed, Unsigned, Real, Text } kind = Kind::Bool;
  bool truth = false;
  int64_t whole = 0;
  uint64_t natural = 0;
  double real = 0.0;
  std::string text;
};

[[noreturn]] void InvalidCast(const std::string& from, const TypeInfo& to) {
  throw ConversionError("Invalid cast from '" + from + "' to '" + to.name + "'.");
}

bool IsSigned(TypeKind k) {
  return k == TypeKind::Int8 || k == TypeKind::Int16 || k == TypeKind::Int32 || k == TypeKind::Int64;
}
bool IsUnsigned(TypeKind k) {
  return k == TypeKind::UInt8 || k == TypeKind::UInt16 || k == TypeKind::UInt32 || k == TypeKind::UInt64;
}
// Meant for integer kinds only, since the default answers 64 for whatever is not listed. Whole
// deals with enumerations before calling it.
int Bits(TypeKind k) {
  switch (k) {
    case TypeKind::Int8:
    case TypeKind::UInt8: return 8;
    case TypeKind::Int16:
    case TypeKind::UInt16: return 16;
    case TypeKind::Int32:
    case TypeKind::UInt32: return 32;
    default: return 64;
  }
}

// The value must be present, as its type is dereferenced at once; ChangeType has checked that. The
// target type serves only the error message.
Scalar Read(const BoxedValue& value, const TypeInfo& to) {
  const TypeInfo& type = *value.Type();
  const void* p = value.Data();
  Scalar s;
  switch (type.kind) {
    case TypeKind::Bool:
      s.kind = Scalar::Kind::Bool;
      s.truth = *static_cast<const bool*>(p);
      return s;
    case TypeKind::Int8: s.whole = *static_cast<const int8_t*>(p); break;
    case TypeKind::Int16: s.whole = *static_cast<const int16_t*>(p); break;
    case TypeKind::Int32: s.whole = *static_cast<const int32_t*>(p); break;
    case TypeKind::Int64: s.whole = *static_cast<const int64_t*>(p); break;
    case TypeKind::Enum: s.whole = type.enumGet(p); break;
    case TypeKind::UInt8:
      s.kind = Scalar::Kind::Unsigned;
      s.natural = *static_cast<const uint8_t*>(p);
      return s;
    case TypeKind::UInt16:
      s.kind = Scalar::Kind::Unsigned;
      s.natural = *static_cast<const uint16_t*>(p);
      return s;
    case TypeKind::UInt32:
      s.kind = Scalar::Kind::Unsigned;
      s.natural = *static_cast<const uint32_t*>(p);
      return s;
    case TypeKind::UInt64:
      s.kind = Scalar::Kind::Unsigned;
      s.natural = *static_cast<const uint64_t*>(p);
      return s;
    case TypeKind::Float:
      s.kind = Scalar::Kind::Real;
      s.real = *static_cast<const float*>(p);
      return s;
    case TypeKind::Double:
      s.kind = Scalar::Kind::Real;
      s.real = *static_cast<const double*>(p);
      return s;
    case TypeKind::String:
      s.kind = Scalar::Kind::Text;
      s.text = *static_cast<const std::string*>(p);
      return s;
    default: InvalidCast(type.name, to);
  }
  // Only signed integers and enumerations get here, by breaking out of the switch; the other kinds
  // have returned or thrown.
  s.kind = Scalar::Kind::Signed;
  return s;
}

// The result is a view into the given text, so that text must outlive it. The casts to unsigned
// char matter because isspace is undefined for negative char values.
std::string_view Trimmed(std::string_view t) {
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.remove_prefix(1);
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.remove_suffix(1);
  return t;
}

[[noreturn]] void BadFormat() { throw ConversionError("Input string was not in a correct format."); }
[[noreturn]] void Overflow(const TypeInfo& to) {
  throw ConversionError("Value was either too large or too small for " + to.name + ".");
}

// A text as the number or truth value the target kind reads.
Scalar Parse(const std::string& text, const TypeInfo& to) {
  std::string_view t = Trimmed(text);
  // from_chars does not accept a leading plus. A lone "+" is kept and then fails as a bad format.
  if (t.size() > 1 && t.front() == '+') t.remove_prefix(1);
  Scalar s;
  // from_chars reports success even when it stops early, as after the 12 in "12abc", so the end
  // position has to be checked too.
  auto fullyRead = [&](auto result) { return result.ec == std::errc() && result.ptr == t.data() + t.size(); };
  if (to.kind == TypeKind::Bool) {
    if (Reflect::EqualsIgnoreCase(t, "True"))
      s.truth = true;
    else if (!Reflect::EqualsIgnoreCase(t, "False"))
      BadFormat();
    return s;
  }
  if (to.kind == TypeKind::Float || to.kind == TypeKind::Double) {
    s.kind = Scalar::Kind::Real;
    if (!fullyRead(std::from_chars(t.data(), t.data() + t.size(), s.real))) BadFormat();
    return s;
  }
  // Member names are tried first. A text that names no member falls through to the signed parse
  // below, so "2" is read as the number 2.
  if (to.kind == TypeKind::Enum) {
    if (const Reflect::EnumMember* m = to.FindMember(t)) {
      s.kind = Scalar::Kind::Signed;
      s.whole = m->value;
      return s;
    }
  }
  if (IsUnsigned(to.kind)) {
    s.kind = Scalar::Kind::Unsigned;
    auto r = std::from_chars(t.data(), t.data() + t.size(), s.natural);
    // Tested before fullyRead, which would fail as well and report a bad format instead. This
    // catches only what exceeds 64 bits; narrower targets are checked in Whole.
    if (r.ec == std::errc::result_out_of_range) Overflow(to);
    if (!fullyRead(r)) BadFormat();
    return s;
  }
  s.kind = Scalar::Kind::Signed;
  auto r = std::from_chars(t.data(), t.data() + t.size(), s.whole);
  if (r.ec == std::errc::result_out_of_range) Overflow(to);
  if (!fullyRead(r)) BadFormat();
  return s;
}

// A whole number in the target's range, as a signed or unsigned 64-bit value.
template <class Out>
Out Whole(const Scalar& s, const TypeInfo& to) {
  const bool isSigned = IsSigned(to.kind) || to.kind == TypeKind::Enum;
  const int bits = to.kind == TypeKind::Enum ? 64 : Bits(to.kind);
  // An exclusive upper limit for reals. A power of two is exact in a double, whereas the largest
  // 64-bit integers would round up and let a value one too high through.
  const double top = std::ldexp(1.0, isSigned ? bits - 1 : bits);
  const int64_t low = isSigned ? (bits == 64 ? std::numeric_limits<int64_t>::min() : -(int64_t{1} << (bits - 1))) : 0;
  // Int8 gets low -128, high 127 and top 128; UInt8 gets 0, 255 and 256. The 64-bit case stands
  // apart because shifting a 64-bit one by 64 is undefined.
  const uint64_t high = bits == 64 ? (isSigned ? static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                                               : std::numeric_limits<uint64_t>::max())
                                   : (uint64_t{1} << (isSigned ? bits - 1 : bits)) - 1;
  switch (s.kind) {
    case Scalar::Kind::Bool: return static_cast<Out>(s.truth ? 1 : 0);
    case Scalar::Kind::Signed:
      // The sign is tested before the cast to unsigned, which would turn a negative number into a
      // huge one. For unsigned targets low is 0, so negatives overflow.
      if (s.whole < low || (s.whole >= 0 && static_cast<uint64_t>(s.whole) > high)) Overflow(to);
      return static_cast<Out>(s.whole);
    case Scalar::Kind::Unsigned:
      if (s.natural > high) Overflow(to);
      return static_cast<Out>(s.natural);
    case Scalar::Kind::Real: {
      // Rounding comes before the range check: for UInt8, 255.4 becomes 255 and fits, while 255.5
      // becomes 256 and overflows.
      double r = std::nearbyint(s.real);
      if (!std::isfinite(r) || r < static_cast<double>(low) || r >= top) Overflow(to);
      // Goes through the 64-bit type of matching sign, since a UInt64 result may be larger than
      // int64_t can hold.
      return isSigned ? static_cast<Out>(static_cast<int64_t>(r)) : static_cast<Out>(static_cast<uint64_t>(r));
    }
    default: BadFormat();
  }
}

double Real(const Scalar& s) {
  switch (s.kind) {
    case Scalar::Kind::Bool: return s.truth ? 1.0 : 0.0;
    case Scalar::Kind::Signed: return static_cast<double>(s.whole);
    case Scalar::Kind::Unsigned: return static_cast<double>(s.natural);
    default: return s.real;
  }
}

// NaN counts as true, because it differs from 0.
bool Truth(const Scalar& s) {
  switch (s.kind) {
    case Scalar::Kind::Signed: return s.whole != 0;
    case Scalar::Kind::Unsigned: return s.natural != 0;
    case Scalar::Kind::Real: return s.real != 0.0;
    default: return s.truth;
  }
}

BoxedValue Make(Scalar s, const TypeInfo& to, const std::string& fromName) {
  // Parsing first means that the cases below never see a text. "300" for UInt8 parses as the
  // natural number 300, and Whole then rejects it as above 255.
  if (s.kind == Scalar::Kind::Text) s = Parse(s.text, to);
  switch (to.kind) {
    case TypeKind::Bool: return BoxedValue::Of(Truth(s));
    case TypeKind::Int8: return BoxedValue::Of(Whole<int8_t>(s, to));
    case TypeKind::Int16: return BoxedValue::Of(Whole<int16_t>(s, to));
    case TypeKind::Int32: return BoxedValue::Of(Whole<int32_t>(s, to));
    case TypeKind::Int64: return BoxedValue::Of(Whole<int64_t>(s, to));
    case TypeKind::UInt8: return BoxedValue::Of(Whole<uint8_t>(s, to));
    case TypeKind::UInt16: return BoxedValue::Of(Whole<uint16_t>(s, to));
    case TypeKind::UInt32: return BoxedValue::Of(Whole<uint32_t>(s, to));
    case TypeKind::UInt64: return BoxedValue::Of(Whole<uint64_t>(s, to));
    case TypeKind::Float: return BoxedValue::Of(static_cast<float>(Real(s)));
    case TypeKind::Double: return BoxedValue::Of(Real(s));
    case TypeKind::Enum: {
      // A text has become a signed number by now, so this refuses only sources that were
      // themselves truth values or reals.
      if (s.kind == Scalar::Kind::Bool || s.kind == Scalar::Kind::Real) InvalidCast(fromName, to);
      return BoxedValue::OfEnumNumber(to, Whole<int64_t>(s, to));
    }
    default: InvalidCast(fromName, to);
  }
}

// The name is looked up again on each conversion, so an unknown one shows up when a value is
// converted.
const TypeInfo& NamedType(const std::string& name, const char* field) {
  const TypeInfo* t = FindTypeByName(name);
  if (!t)
    throw ConversionError(std::string("CastConverter.") + field + " names no type: '" + EscapeForMessage(name) + "'");
  return *t;
}

}  // namespace

BoxedValue CastConverter::ChangeType(const BoxedValue& value, const TypeInfo& type) {
  if (!value.HasValue()) {
    if (type.kind == TypeKind::String) return {};
    throw ConversionError("Null object cannot be converted to a value type.");
  }
  // Comes before Read, so a type that Read has no case for can still be cast to itself.
  if (value.Type()->cppType == type.cppType) return value;
  // Text targets must be handled here, since Make has no case for them.
  if (type.kind == TypeKind::String) return BoxedValue::Of(ToFormatArg(value).ToString());
  return Make(Read(value, type), type, value.Type()->name);
}

bool CastConverter::TryConvert(const BoxedValue& value, BoxedValue& result) const {
  // Only typeTo matters in this direction; the source type is taken from the value itself, and
  // typeFrom is not compared with it.
  result = ChangeType(value, NamedType(typeTo, "typeTo"));
  return result.HasValue();
}

bool CastConverter::TryConvertBack(const BoxedValue& value, BoxedValue& result) const {
  result = ChangeType(value, NamedType(typeFrom, "typeFrom"));
  return result.HasValue();
}

void CastConverter::DescribeType(Reflect::TypeBuilder<CastConverter>& t) {
  t.Base<SerializedBehaviour>();
  t.Field("typeFrom", &CastConverter::typeFrom);
  t.Field("typeTo", &CastConverter::typeTo);
  // Neither side has a fixed type, as the authored names decide it.
  ValueConverterAttribute::Declare(t, nullptr, nullptr, true);
}

namespace {
const IValueConverter& Stage(const Handle<IValueConverter>& slot) {
  const IValueConverter* c = slot.Get();
  if (!c) throw ConversionError("CombinedValueConverter has an empty converter slot");
  return *c;
}
}  // namespace

bool CombinedValueConverter::TryConvert(const BoxedValue& value, BoxedValue& result) const {
  if (valueConverters.empty()) return false;
  // The chain works on its own copy and writes result only at the end, so a stage that declines
  // midway leaves the caller's result unchanged.
  BoxedValue current = value;
  for (const auto& slot : valueConverters) {
    BoxedValue next;
    if (!Stage(slot).TryConvert(current, next)) return false;
    current = std::move(next);
  }
  result = std::move(current);
  // A last stage that succeeds but leaves an empty value still counts as no result.
  return result.HasValue();
}

bool CombinedValueConverter::TryConvertBack(const BoxedValue& value, BoxedValue& result) const {
  if (valueConverters.empty()) return false;
  BoxedValue current = value;
  // Undoes the stages in reverse: after A then B going forward, B must be undone first to give A
  // the kind of value it produced.
  for (auto it = valueConverters.rbegin(); it != valueConverters.rend(); ++it) {
    BoxedValue next;
    if (!Stage(*it).TryConvertBack(current, next)) return false;
    current = std::move(next);
  }
  result = std::move(current);
  return result.HasValue();
}

void CombinedValueConverter::DescribeType(Reflect::TypeBuilder<CombinedValueConverter>& t) {
  t.Base<SerializedBehaviour>();
  t.Field("valueConverters", &CombinedValueConverter::valueConverters);
  ValueConverterAttribute::Declare(t, nullptr, nullptr, true);
}

bool UniversalToStringConverter::TryConvert(const BoxedValue& value, BoxedValue& result) const {
  // The value is the only argument, so the format can refer to index 0 alone.
  result = BoxedValue::Of(FormatText(format, {ToFormatArg(value)}));
  return true;
}

bool UniversalToStringConverter::TryConvertBack(const BoxedValue&, BoxedValue&) const { return false; }

void UniversalToStringConverter::OnValidate() {
  // Searches for "{0" without the closing brace so that forms such as "{0:F1}" pass. It only warns
  // and leaves the format as authored.
  if (format.find("{0") == std::string::npos) Log::Warning("UniversalToStringConverter format missing {0} parameter");
}

void UniversalToStringConverter::DescribeType(Reflect::TypeBuilder<UniversalToStringConverter>& t) {
  t.Base<Component>();
  t.Field("format", &UniversalToStringConverter::format);
  // Any source type is accepted, but the result is always text; the final false matches
  // TryConvertBack, which always declines.
  ValueConverterAttribute::Declare(t, nullptr, &Reflect::TypeOf<std::string>(), false);
}

REGISTER_TYPE(CastConverter)
REGISTER_TYPE(CombinedValueConverter)
REGISTER_TYPE(UniversalToStringConverter)
