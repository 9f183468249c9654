/*
 * Writes values described by the reflection registry as XML text and reads such text back into
 * existing values, with the type's description deciding the shape in both directions. Write builds
 * a pugixml document and fills it with WriteValue, which goes through WriteField for members and
 * calls itself for list entries. Read parses the text, checks the root element and descends the
 * same way with ReadValue and ReadField. Both sides take element names from ElementName and
 * members from IsXmlMember, so a change to either affects writing and reading together. Problems
 * found on the way are thrown as XmlRecordError by Fail.
 */
#include "engine/data/XmlRecord.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <pugixml.hpp>
#include <vector>

#include "engine/reflect/EnumText.h"
#include "engine/text/Escape.h"
#include "engine/text/Format.h"
#include "engine/text/Utf8.h"

namespace XmlRecord {
namespace {

using Reflect::FieldInfo;
using Reflect::TypeInfo;
using Reflect::TypeKind;

constexpr const char* kXsiNamespace = "http://www.w3.org/2001/XMLSchema-instance";
constexpr const char* kXsdNamespace = "http://www.w3.org/2001/XMLSchema";
// Records nest only as deep as their types do; this stops a type that
// contains lists of itself from recursing without end on hostile text.
constexpr int kMaxDepth = 200;

[[noreturn]] void Fail(const std::string& message) { throw XmlRecordError(message); }

bool IsByteList(const TypeInfo& t) { return t.kind == TypeKind::List && t.element().kind == TypeKind::UInt8; }

// Narrower than XML itself: only ASCII letters, digits, '_', '.' and '-' pass, and a digit, dot or
// dash cannot come first. "Vector3" passes, while "3D" and "List<int>" do not.
bool IsXmlName(std::string_view name) {
  if (name.empty()) return false;
  auto start = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  auto rest = [&](char c) { return start(c) || (c >= '0' && c <= '9') || c == '.' || c == '-'; };
  if (!start(name[0])) return false;
  for (char c : name.substr(1))
    if (!rest(c)) return false;
  return true;
}

// The first attribute that begins with the prefix wins over the type's own name: "XmlName=point"
// gives "point". Only without one must the type name itself be usable in XML.
std::string NamedTypeElement(const TypeInfo& t) {
  static constexpr std::string_view kPrefix = "XmlName=";
  for (const std::string& a : t.attributes)
    if (a.compare(0, kPrefix.size(), kPrefix) == 0) return a.substr(kPrefix.size());
  if (!IsXmlName(t.name)) Fail("type " + t.name + " has no name that XML can use");
  return t.name;
}

// Scalars get their XML Schema names, and lists build theirs from the element type: a list of
// Int32 is "ArrayOfInt", a list of those "ArrayOfArrayOfInt". A list of UInt8 is "base64Binary"
// instead, since its content is one text and not a row of elements. The reader compares against
// these names, so changing one makes earlier text unreadable.
std::string ElementName(const TypeInfo& t) {
  switch (t.kind) {
    case TypeKind::Bool: return "boolean";
    case TypeKind::Int8: return "byte";
    case TypeKind::UInt8: return "unsignedByte";
    case TypeKind::Int16: return "short";
    case TypeKind::UInt16: return "unsignedShort";
    case TypeKind::Int32: return "int";
    case TypeKind::UInt32: return "unsignedInt";
    case TypeKind::Int64: return "long";
    case TypeKind::UInt64: return "unsignedLong";
    case TypeKind::Float: return "float";
    case TypeKind::Double: return "double";
    case TypeKind::String: return "string";
    case TypeKind::List: {
      if (IsByteList(t)) return "base64Binary";
      std::string inner = ElementName(t.element());
      // The cast to unsigned char is needed because toupper is undefined for negative values.
      inner[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(inner[0])));
      return "ArrayOf" + inner;
    }
    case TypeKind::Record:
    case TypeKind::Enum:
    case TypeKind::Opaque: return NamedTypeElement(t);
    default: Fail("values of " + t.name + " cannot be written as XML");
  }
}

// Used for writing and for reading alike, so a member that is not public is neither written nor
// settable from the text.
bool IsXmlMember(const FieldInfo& f) { return f.serialized && f.access == Reflect::Access::Public; }

// Public members in the order the text holds them: the bases' first.
void ForEachMember(const TypeInfo& type, void* object, const std::function<void(const FieldInfo&, void*)>& fn) {
  // toBase adjusts the pointer, so fn receives each field with the part of the object that
  // declares it.
  if (const TypeInfo* base = type.base()) ForEachMember(*base, type.toBase(object), fn);
  for (const FieldInfo& f : type.fields)
    if (IsXmlMember(f)) fn(f, object);
}

// On success, object is moved to the part that owns the field, which is what ReadField needs; on
// failure it is left as it was.
const FieldInfo* FindMember(const TypeInfo& type, std::string_view name, void*& object) {
  void* owner = object;
  const FieldInfo* f = type.FindField(name, false, owner);
  if (!f || !IsXmlMember(*f)) return nullptr;
  object = owner;
  return f;
}

// An observable wrapper is written as the one field that holds its value,
// whatever that field's access.
const FieldInfo* WrappedField(const TypeInfo& type, void*& object) {
  // The first serialized field found wins and later ones are ignored. As in FindMember, object
  // ends up pointing to the owner of that field.
  const FieldInfo* only = nullptr;
  void* owner = object;
  type.ForEachField(object, [&](const FieldInfo& f, void* o) {
    if (!only && f.serialized) {
      only = &f;
      owner = o;
    }
  });
  if (!only) Fail(type.name + " has no field that holds its value");
  object = owner;
  return only;
}

// A value of a property, copied out for writing or in after reading.
class Temporary {
 public:
  // If this throws, the destructor does not run, so destroy is never given a value that was not
  // created. The type is held by reference and must outlive the temporary.
  explicit Temporary(const TypeInfo& type) : type_(type) {
    if (!type.create) Fail("cannot make a value of " + type.name);
    value_ = type.create();
  }
  ~Temporary() { type_.destroy(value_); }
  // A copy would destroy the same value a second time.
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;
  void* get() const { return value_; }

 private:
  const TypeInfo& type_;
  void* value_ = nullptr;
};

// --- Text forms of scalars ---

std::string FloatText(double v, bool single) {
  // NaN, INF and -INF are the XML Schema spellings, and ParseFloat looks for exactly these.
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "INF" : "-INF";
  if (v == 0 && std::signbit(v)) return "-0";
  // A float goes through its own formatter because widening it shows digits it was never given:
  // 0.1f as a double is about 0.10000000149.
  return single ? FloatToString(static_cast<float>(v)) : DoubleToString(v);
}

// The separator between flags must stay the one ParseEnum splits at.
std::string EnumText(const TypeInfo& type, int64_t v) {
  return Reflect::EnumToText(type.enumMembers, type.isFlags, v, " ");
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each group of three bytes becomes four characters of six bits, and '=' stands in for missing
// bytes. The single byte 0x4D gives n = 0x4D0000, whose top two sixes are 19 and 16, so the result
// is "TQ==". No bytes give an empty text.
std::string Base64Encode(const uint8_t* data, size_t size) {
  std::string out;
  out.reserve((size + 2) / 3 * 4);
  for (size_t i = 0; i < size; i += 3) {
    uint32_t n = static_cast<uint32_t>(data[i]) << 16;
    if (i + 1 < size) n |= static_cast<uint32_t>(data[i + 1]) << 8;
    if (i + 2 < size) n |= data[i + 2];
    out += kBase64[(n >> 18) & 63];
    out += kBase64[(n >> 12) & 63];
    out += i + 1 < size ? kBase64[(n >> 6) & 63] : '=';
    out += i + 2 < size ? kBase64[n & 63] : '=';
  }
  return out;
}

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The reverse of Base64Encode, with XML blanks allowed anywhere. In "TQ==" the values 19, 16, 0
// and 0 make bits 0x4D0000, and a padding of 2 lets only the top byte 0x4D through.
std::vector<uint8_t> Base64Decode(std::string_view text) {
  std::vector<uint8_t> out;
  uint32_t bits = 0;
  int count = 0, padding = 0;
  for (char c : text) {
    if (IsXmlSpace(c)) continue;
    int v;
    if (c >= 'A' && c <= 'Z')
      v = c - 'A';
    else if (c >= 'a' && c <= 'z')
      v = c - 'a' + 26;
    else if (c >= '0' && c <= '9')
      v = c - '0' + 52;
    else if (c == '+')
      v = 62;
    else if (c == '/')
      v = 63;
    else if (c == '=')
      v = -1;
    else
      Fail("invalid base64 text");
    // Padding counts as a zero digit so that the group still fills up to four; a real digit after
    // it, as in "T=Q=", is refused.
    if (v < 0) {
      ++padding;
      v = 0;
    } else if (padding > 0) {
      Fail("invalid base64 text");
    }
    bits = (bits << 6) | static_cast<uint32_t>(v);
    if (++count == 4) {
      // Three signs of padding would leave only six bits, too few for a byte.
      if (padding > 2) Fail("invalid base64 text");
      out.push_back(static_cast<uint8_t>(bits >> 16));
      if (padding < 2) out.push_back(static_cast<uint8_t>(bits >> 8));
      if (padding < 1) out.push_back(static_cast<uint8_t>(bits));
      bits = 0;
      count = 0;
      if (padding > 0) padding = 3;  // nothing may follow the padding
    }
  }
  // An incomplete last group is an error, so padding cannot be left off.
  if (count != 0) Fail("invalid base64 text");
  return out;
}

// Returns a view into the argument, so the text it came from must outlive the result.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && IsXmlSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsXmlSpace(s.back())) s.remove_suffix(1);
  return s;
}

template <class T>
T ParseInteger(std::string_view text, const std::string& where) {
  std::string_view s = Trimmed(text);
  // from_chars does not accept a leading plus sign, though XML Schema numbers may have one.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  T v{};
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Three ways to fail: nothing to read, a value outside T such as 300 for uint8_t, and characters
  // left over as in "12x". The message shows the text before trimming.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size())
    Fail("'" + EscapeForMessage(text) + "' is not a whole number of the range of " + where);
  return v;
}

template <class T>
T ParseFloat(std::string_view text, const std::string& where) {
  std::string_view s = Trimmed(text);
  if (s == "INF") return std::numeric_limits<T>::infinity();
  if (s == "-INF") return -std::numeric_limits<T>::infinity();
  if (s == "NaN") return std::numeric_limits<T>::quiet_NaN();
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  T v{};
  // Parsed directly as T, so 1e50 is out of range for a float and fails instead of turning into
  // infinity. from_chars also ignores the locale, so the decimal sign is always a dot.
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size())
    Fail("'" + EscapeForMessage(text) + "' is not a number for " + where);
  return v;
}

// --- Writing ---

void SetText(pugi::xml_node node, const std::string& text) {
  // An empty text adds no node, and TextOf gives an empty string back for such an element.
  if (!text.empty()) node.append_child(pugi::node_pcdata).set_value(text.c_str());
}

void WriteValue(pugi::xml_node node, const TypeInfo& type, const void* value, int depth);

// The field's value as the content of `node`.
void WriteField(pugi::xml_node node, const FieldInfo& f, void* owner, int depth) {
  // A field with an address is written in place. One without, such as a property, is copied out
  // into a temporary that lives until its content has been written.
  if (f.address) {
    WriteValue(node, f.Type(), f.address(owner), depth + 1);
    return;
  }
  Temporary temp(f.Type());
  f.CopyOut(owner, temp.get());
  WriteValue(node, f.Type(), temp.get(), depth + 1);
}

void WriteValue(pugi::xml_node node, const TypeInfo& type, const void* value, int depth) {
  // WriteField and list entries each add one to the depth, and so does the field inside a wrapper.
  if (depth > kMaxDepth) Fail("record nests too deep");
  switch (type.kind) {
    case TypeKind::Bool: return SetText(node, *static_cast<const bool*>(value) ? "true" : "false");
    case TypeKind::Int8: return SetText(node, std::to_string(*static_cast<const int8_t*>(value)));
    case TypeKind::UInt8: return SetText(node, std::to_string(*static_cast<const uint8_t*>(value)));
    case TypeKind::Int16: return SetText(node, std::to_string(*static_cast<const int16_t*>(value)));
    case TypeKind::UInt16: return SetText(node, std::to_string(*static_cast<const uint16_t*>(value)));
    case TypeKind::Int32: return SetText(node, std::to_string(*static_cast<const int32_t*>(value)));
    case TypeKind::UInt32: return SetText(node, std::to_string(*static_cast<const uint32_t*>(value)));
    case TypeKind::Int64: return SetText(node, std::to_string(*static_cast<const int64_t*>(value)));
    case TypeKind::UInt64: return SetText(node, std::to_string(*static_cast<const uint64_t*>(value)));
    case TypeKind::Float: return SetText(node, FloatText(*static_cast<const float*>(value), true));
    case TypeKind::Double: return SetText(node, FloatText(*static_cast<const double*>(value), false));
    case TypeKind::String: {
      const auto& s = *static_cast<const std::string*>(value);
      // SetText hands over a C string, so a zero character would cut the text short without
      // notice; it is refused instead.
      if (s.find('\0') != std::string::npos) Fail("XML text cannot hold the character U+0000");
      if (!Utf8::IsValid(s)) Fail("text is not valid UTF-8");
      return SetText(node, s);
    }
    case TypeKind::Enum: return SetText(node, EnumText(type, type.enumGet(value)));
    case TypeKind::Opaque: return SetText(node, type.toText(value));
    case TypeKind::List: {
      // listAt is called with a non-const pointer; the list is only read through it here.
      void* list = const_cast<void*>(value);
      size_t n = type.listSize(value);
      if (IsByteList(type)) {
        std::vector<uint8_t> bytes(n);
        for (size_t i = 0; i < n; ++i) bytes[i] = *static_cast<const uint8_t*>(type.listAt(list, i));
        return SetText(node, Base64Encode(bytes.data(), n));
      }
      const TypeInfo& element = type.element();
      std::string name = ElementName(element);
      // One child per entry, named after the element type: a list holding 1 and 2 becomes two
      // "int" elements.
      for (size_t i = 0; i < n; ++i)
        WriteValue(node.append_child(name.c_str()), element, type.listAt(list, i), depth + 1);
      return;
    }
    case TypeKind::Record: {
      void* object = const_cast<void*>(value);
      // A wrapper leaves no trace in the text: its inner value becomes the content of this same
      // node, and ReadValue unwraps it the same way.
      if (type.wrapper) {
        const FieldInfo* f = WrappedField(type, object);
        return WriteField(node, *f, object, depth);
      }
      ForEachMember(type, object, [&](const FieldInfo& f, void* owner) {
        // A member that reports itself not present gets no element at all, and on reading a
        // missing element leaves the field alone.
        if (f.present && !f.present(owner)) return;
        WriteField(node.append_child(f.name.c_str()), f, owner, depth);
      });
      return;
    }
    default: Fail("values of " + type.name + " cannot be written as XML");
  }
}

// pugixml may deliver its output in several pieces, so each call appends.
class StringWriter : public pugi::xml_writer {
 public:
  void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
  std::string text;
};

// --- Reading ---

// The character content of an element; elements inside a plain value are
// an error.
std::string TextOf(pugi::xml_node node) {
  // The text can be split over several nodes, for example around a CDATA section, so the pieces
  // are joined in order.
  std::string out;
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
      out += c.value();
    else if (c.type() == pugi::node_element)
      Fail("unexpected element <" + EscapeForMessage(c.name()) + "> in <" + EscapeForMessage(node.name()) + ">");
  }
  return out;
}

// The attribute is found by its literal prefix, not by namespace, so the text must use "xsi" as
// Write declares it. A missing attribute reads as an empty text and counts as not nil.
bool IsNil(pugi::xml_node node) {
  std::string_view v = Trimmed(node.attribute("xsi:nil").value());
  return v == "true" || v == "1";
}

// Reads what EnumText writes, and numbers as well. Each kind of fault gets its own message, and a
// text with several values is refused for an enumeration that is not a set of flags.
int64_t ParseEnum(const TypeInfo& type, std::string_view text) {
  using Fault = Reflect::EnumTextRead::Fault;
  Reflect::EnumTextRead read = Reflect::EnumFromText(type.enumMembers, type.isFlags, text, " ", {.numbers = true});
  if (read.fault == Fault::Empty) Fail("no value of " + type.name + " in the text");
  if (read.fault == Fault::UnknownPart)
    Fail("'" + EscapeForMessage(read.part) + "' is not a whole number of the range of " + type.name);
  if (read.fault == Fault::NotFlags) Fail("'" + EscapeForMessage(text) + "' is not one value of " + type.name);
  return read.value;
}

void ReadValue(pugi::xml_node node, const TypeInfo& type, void* value, int depth);

// The content of `node` into the field.
void ReadField(pugi::xml_node node, const FieldInfo& f, void* owner, int depth) {
  if (f.address) {
    ReadValue(node, f.Type(), f.address(owner), depth + 1);
    return;
  }
  // The temporary starts from the current value, so members missing from the text keep what the
  // property had. It is copied in only after reading has succeeded, so a half-read value does not
  // reach the property.
  Temporary temp(f.Type());
  f.CopyOut(owner, temp.get());
  ReadValue(node, f.Type(), temp.get(), depth + 1);
  f.CopyIn(owner, temp.get());
}

// T must be the type that value really points to, since the pointer carries no type; the switch in
// ReadValue pairs the two.
template <class T>
void ReadInteger(pugi::xml_node node, void* value, const TypeInfo& type) {
  *static_cast<T*>(value) = ParseInteger<T>(TextOf(node), type.name);
}

// Fills a value that already exists. If something fails partway, what was read before it stays in
// place.
void ReadValue(pugi::xml_node node, const TypeInfo& type, void* value, int depth) {
  if (depth > kMaxDepth) Fail("record nests too deep");
  switch (type.kind) {
    case TypeKind::Bool: {
      // Kept in a local because s is a view into it.
      std::string text = TextOf(node);
      std::string_view s = Trimmed(text);
      if (s == "true" || s == "1")
        *static_cast<bool*>(value) = true;
      else if (s == "false" || s == "0")
        *static_cast<bool*>(value) = false;
      else
        Fail("'" + EscapeForMessage(text) + "' is not true or false");
      return;
    }
    case TypeKind::Int8: return ReadInteger<int8_t>(node, value, type);
    case TypeKind::UInt8: return ReadInteger<uint8_t>(node, value, type);
    case TypeKind::Int16: return ReadInteger<int16_t>(node, value, type);
    case TypeKind::UInt16: return ReadInteger<uint16_t>(node, value, type);
    case TypeKind::Int32: return ReadInteger<int32_t>(node, value, type);
    case TypeKind::UInt32: return ReadInteger<uint32_t>(node, value, type);
    case TypeKind::Int64: return ReadInteger<int64_t>(node, value, type);
    case TypeKind::UInt64: return ReadInteger<uint64_t>(node, value, type);
    case TypeKind::Float: *static_cast<float*>(value) = ParseFloat<float>(TextOf(node), type.name); return;
    case TypeKind::Double: *static_cast<double*>(value) = ParseFloat<double>(TextOf(node), type.name); return;
    // Not trimmed, unlike the other scalars, because blanks are part of a string.
    case TypeKind::String: *static_cast<std::string*>(value) = TextOf(node); return;
    case TypeKind::Enum: type.enumSet(value, ParseEnum(type, TextOf(node))); return;
    case TypeKind::Opaque: {
      std::string text = TextOf(node);
      if (!type.fromText(value, Trimmed(text))) Fail("'" + EscapeForMessage(text) + "' is not a value of " + type.name);
      return;
    }
    case TypeKind::List: {
      if (IsByteList(type)) {
        // Decoded before the list is touched, so invalid text leaves the old bytes as they were.
        std::vector<uint8_t> bytes = Base64Decode(TextOf(node));
        type.listResize(value, bytes.size());
        for (size_t i = 0; i < bytes.size(); ++i) *static_cast<uint8_t*>(type.listAt(value, i)) = bytes[i];
        return;
      }
      const TypeInfo& element = type.element();
      std::string name = ElementName(element);
      // Emptied first, so the entries of the text replace the old ones instead of following them.
      type.listResize(value, 0);
      // Only children with the name of the element type are visited; others are passed over.
      for (pugi::xml_node c = node.child(name.c_str()); c; c = c.next_sibling(name.c_str())) {
        if (IsNil(c)) Fail("a list of " + TypeName(element) + " cannot hold an empty entry");
        // The list grows by one and the entry is read in place. Its address is asked for after the
        // resize, because growing may move the entries.
        size_t n = type.listSize(value);
        type.listResize(value, n + 1);
        ReadValue(c, element, type.listAt(value, n), depth + 1);
      }
      return;
    }
    case TypeKind::Record: {
      if (type.wrapper) {
        void* owner = value;
        const FieldInfo* f = WrappedField(type, owner);
        return ReadField(node, *f, owner, depth);
      }
      // Elements may come in any order. Names that match no member are skipped, a nil element
      // leaves its field unchanged, and if a scalar member appears twice the later one stays.
      for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element || IsNil(c)) continue;
        // Reset for each element, since FindMember moves it to the part that owns the field.
        void* owner = value;
        if (const FieldInfo* f = FindMember(type, c.name(), owner)) ReadField(c, *f, owner, depth);
      }
      return;
    }
    default: Fail("values of " + type.name + " cannot be read from XML");
  }
}

}  // namespace

// The name used in messages, with a pair of brackets for each level of list.
std::string TypeName(const Reflect::TypeInfo& type) {
  if (type.kind == TypeKind::List) return TypeName(type.element()) + "[]";
  return type.fullName;
}

std::string Write(const Reflect::TypeInfo& type, const void* value) {
  pugi::xml_document doc;
  pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  // Only a label in the text: the save below produces UTF-8, and Read states its encoding itself
  // instead of relying on this one.
  declaration.append_attribute("encoding") = "utf-16";
  pugi::xml_node root = doc.append_child(ElementName(type).c_str());
  root.append_attribute("xmlns:xsi") = kXsiNamespace;
  root.append_attribute("xmlns:xsd") = kXsdNamespace;
  WriteValue(root, type, value, 0);
  StringWriter writer;
  // The raw format adds no indentation or line breaks. The other flag only holds back pugixml's
  // default declaration; the node added above is still written.
  doc.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  // The text is a member of a local object, so without the move it would be copied.
  return std::move(writer.text);
}

// Returns false when the root is marked nil, leaving value untouched, and true once it has been
// read.
bool Read(const Reflect::TypeInfo& type, void* value, std::string_view text) {
  // Line ends are kept as they are, and a text of blanks is kept as a text,
  // so that every string reads back as it was written.
  if (!Utf8::IsValid(text)) Fail("XML text is not valid UTF-8");
  // Blanks are kept only where they are the sole content of an element, so indentation between
  // elements creates no nodes.
  const unsigned flags = (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_ws_pcdata_single;
  pugi::xml_document doc;
  pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size(), flags, pugi::encoding_utf8);
  if (!parsed) Fail(Format("XML error at offset {0}: {1}", static_cast<int64_t>(parsed.offset), parsed.description()));
  pugi::xml_node root;
  for (pugi::xml_node c = doc.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_element) {
      // pugixml accepts several elements at the top level, so the rule of a single root is
      // enforced here.
      if (root) Fail("XML text with more than one root element");
      root = c;
    } else if (c.type() == pugi::node_pcdata && !Trimmed(c.value()).empty()) {
      Fail("text outside the root element");
    }
  }
  if (!root) Fail("XML text without a root element");
  std::string expected = ElementName(type);
  if (expected != root.name())
    Fail("<" + EscapeForMessage(root.name()) + "> was not expected; " + TypeName(type) + " is read from <" + expected +
         ">");
  // Tested after the name, so a nil element of another type is still an error.
  if (IsNil(root)) return false;
  try {
    ReadValue(root, type, value, 0);
  } catch (const XmlRecordError&) {
    // Errors raised by this code already have their message and pass unchanged, instead of being
    // wrapped by the handler below.
    throw;
  } catch (const std::exception& e) {
    // A property's setter refused the value.
    Fail(std::string("cannot read ") + TypeName(type) + ": " + e.what());
  }
  return true;
}

}  // namespace XmlRecord
