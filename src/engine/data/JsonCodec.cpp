/*
 * Converts between JSON and live objects by walking their reflected type descriptions. Read
 * switches on the kind of a type and recurses through records and lists, passing along a JsonPlace
 * that links back to the root so that a failure can name the exact field. Values are stored as
 * they are read, so a throw leaves the earlier ones changed. Path references are only noted in the
 * context for resolving later, and properties that contain them are set again by
 * SetPendingProperties after that. Write goes the other way, except that handles come out as null.
 */
#include "engine/data/JsonCodec.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/io/Log.h"
#include "engine/reflect/EnumText.h"
#include "engine/scene/Templates.h"
#include "engine/text/Escape.h"

std::string JsonPlace::ToString() const {
  // Parts from the root; a deep place keeps its first and last parts.
  constexpr size_t kEnds = 8;
  // Collected from the innermost place outwards, so the loop below indexes from the back to print
  // the root first.
  std::vector<const JsonPlace*> parts;
  for (const JsonPlace* p = this; p; p = p->parent_) parts.push_back(p);
  std::string out;
  size_t n = parts.size();
  for (size_t i = 0; i < n; ++i) {
    // The cut starts at 18 parts, so it hides at least two levels. With 20 parts, the first 8 are
    // printed, then "...(4 levels)...", and i jumps to 11 so that the loop's increment resumes at
    // part 12, the first of the last 8.
    if (n > 2 * kEnds + 1 && i == kEnds) {
      out += "...(" + std::to_string(n - 2 * kEnds) + " levels)...";
      i = n - kEnds - 1;
      continue;
    }
    const JsonPlace& p = *parts[n - 1 - i];
    if (!p.parent_) {
      out += p.key_;  // the reader's own name for the root
    } else if (p.index_ != kNoIndex) {
      out += "[" + std::to_string(p.index_) + "]";
    } else {
      // Only names take a dot, and not at the very start, giving forms such as "items[2].name".
      if (!out.empty()) out += '.';
      out += EscapeForMessage(p.key_, 80);
    }
  }
  return out;
}

void JsonReadContext::Fail(const std::string& where, const std::string& message) const {
  throw DataError(file + ": " + where + ": " + message);
}

void JsonReadContext::Fail(const JsonPlace& where, const std::string& message) const {
  Fail(where.ToString(), message);
}

// Must run after the noted references are resolved, since only then do the kept copies hold their
// targets. The owners are plain pointers and have to be alive still. If a value is refused, the
// throw leaves the list as it was, including entries already set.
void JsonReadContext::SetPendingProperties() {
  for (const PendingProperty& p : pendingProperties) {
    try {
      p.field->CopyIn(p.owner, p.value.get());
    } catch (const std::exception& e) {
      Fail(p.where, e.what());
    }
  }
  pendingProperties.clear();
}

namespace JsonCodec {
namespace {

using Reflect::TypeInfo;
using Reflect::TypeKind;

// The JSON number as written, for messages.
std::string NumberText(const Json& j) { return EscapeForMessage(j.dump(), 40); }

template <class T>
void ReadInteger(void* value, const Json& j, JsonReadContext& ctx, const JsonPlace& where) {
  // A float with no fraction counts as whole, so 3.0 is read as 3 while 3.5 is refused. Infinity
  // equals its own floor and passes here, but the range check below stops it.
  if (!j.is_number_integer() && !(j.is_number_float() && std::floor(j.get<double>()) == j.get<double>()))
    ctx.Fail(where, "expected a whole number");
  long double v = j.is_number_unsigned()  ? static_cast<long double>(j.get<uint64_t>())
                  : j.is_number_integer() ? static_cast<long double>(j.get<int64_t>())
                                          : static_cast<long double>(j.get<double>());
  // The range is checked before the cast, because converting a floating value that the target
  // cannot hold is undefined in C++. For uint8_t, 255 passes, while 256 and -1 fail.
  if (v < static_cast<long double>(std::numeric_limits<T>::min()) ||
      v > static_cast<long double>(std::numeric_limits<T>::max()))
    ctx.Fail(where, "number out of range: " + NumberText(j) + " does not fit " +
                        (std::numeric_limits<T>::is_signed ? "a signed " : "an unsigned ") +
                        std::to_string(sizeof(T) * 8) + "-bit whole number");
  *static_cast<T*>(value) = static_cast<T>(v);
}

template <class T>
void ReadReal(void* value, const Json& j, JsonReadContext& ctx, const JsonPlace& where) {
  if (!j.is_number()) ctx.Fail(where, "expected a number");
  // The test below is a negated "not above the maximum" so that NaN, which fails every comparison,
  // is refused too. 1e39 is an error for a float but fits a double.
  double d = j.get<double>();
  // The parser keeps a number too large for a double as infinity.
  if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<T>::max())))
    ctx.Fail(where, "number out of range: " + NumberText(j) + " is beyond the range of a " +
                        (sizeof(T) == sizeof(float) ? "float" : "double"));
  *static_cast<T*>(value) = static_cast<T>(d);
}

// A number for an enumeration must name a member (or, for flags, a set of
// members); the name lookup below stays apart from this range check.
int64_t EnumNumber(const TypeInfo& type, const Json& j, JsonReadContext& ctx, const JsonPlace& where) {
  // Unsigned values above the int64 maximum are caught first, because get<int64_t> would turn them
  // negative. A float is refused even when whole, unlike in ReadInteger.
  if (!j.is_number_integer() ||
      (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())))
    ctx.Fail(where, NumberText(j) + " is not a member of " + type.name);
  int64_t v = j.get<int64_t>();
  if (type.isFlags) {
    // With members 1, 2 and 4 the mask is 7: 5 passes as 1 and 4 together, while 8 leaves a bit
    // outside the mask and fails. 0 always passes, even if no member has that value.
    uint64_t all = 0;
    for (const Reflect::EnumMember& m : type.enumMembers) all |= static_cast<uint64_t>(m.value);
    if ((static_cast<uint64_t>(v) & ~all) != 0)
      ctx.Fail(where, NumberText(j) + " is not a set of flags of " + type.name);
  } else if (!type.FindMember(v)) {
    ctx.Fail(where, NumberText(j) + " is not a member of " + type.name);
  }
  return v;
}

int64_t ReadEnum(const TypeInfo& type, const Json& j, JsonReadContext& ctx, const JsonPlace& where) {
  if (!j.is_string()) ctx.Fail(where, "expected a member name of " + type.name);
  std::string text = j.get<std::string>();
  Reflect::EnumTextRead read = Reflect::EnumFromText(type.enumMembers, type.isFlags, text, "|");
  // Tested ahead of the general failure so that combining names of a plain enumeration gets its
  // own message instead of blaming one of the names.
  if (read.fault == Reflect::EnumTextRead::Fault::NotFlags) ctx.Fail(where, type.name + " is not a set of flags");
  if (!read) ctx.Fail(where, "'" + EscapeForMessage(read.part) + "' is not a member of " + type.name);
  return read.value;
}

// A property (no address): read into a copy of its value, then set. The
// copy stays with the context while it holds references still to resolve.
void ReadProperty(const Reflect::FieldInfo& f, void* owner, bool fromCurrent, const Json& j, JsonReadContext& ctx,
                  const JsonPlace& where) {
  const TypeInfo& ft = f.Type();
  if (!ft.create || !ft.destroy || !f.setter) ctx.Fail(where, "property cannot be set");
  // The type's own destroy function is the deleter, as a void pointer alone does not know how to
  // free the value.
  std::shared_ptr<void> temp(ft.create(), ft.destroy);
  // Starting from the current value lets a partial object change only what it names: {"x": 1}
  // leaves the other fields of a vector property alone. Without it, fields not named keep what
  // create gave them.
  if (fromCurrent && f.getter) f.getter(owner, temp.get());
  // The count before reading shows afterwards whether this value contains references.
  size_t references = ctx.references.size();
  Read(ft, temp.get(), j, ctx, where);
  try {
    // The setter runs now even if references are still open, so it may be called with handles not
    // yet filled in and again once they are resolved.
    f.setter(owner, temp.get());
  } catch (const std::exception& e) {  // the setter refused the value
    ctx.Fail(where, e.what());
  }
  // The new references point into temp, so it has to outlive this call. The place is stored as
  // text because the JsonPlace chain links to objects on the stack, which are gone by the time it
  // is needed.
  if (ctx.references.size() > references)
    ctx.pendingProperties.push_back({&f, owner, std::move(temp), where.ToString()});
}

// {"template": "Name"} or {"template": "Name", "component": "Type"}: the
// template itself (or its first component of that class), found now. An
// unknown or broken template is logged with the file and the field, and
// the reference stays empty: play goes on without the effect.
void ReadTemplateReference(const TypeInfo& type, void* value, const Json& j, JsonReadContext& ctx,
                           const JsonPlace& where) {
  // Wrong keys, wrong value types and unknown class names are faults of the document and throw. A
  // template that is missing or cannot be made is only logged.
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "template" && it.key() != "component")
      ctx.Fail(where.Key(it.key()), "unknown key of a template reference");
  if (!j["template"].is_string()) ctx.Fail(where.Key("template"), "expected a template name");
  std::string component;
  if (j.contains("component")) {
    if (!j["component"].is_string()) ctx.Fail(where.Key("component"), "component must be a class name");
    component = j["component"].get<std::string>();
  }
  const std::string name = j["template"].get<std::string>();
  // Cleared first, so that each early return below leaves the reference empty instead of keeping
  // an older target.
  type.handleSet(value, nullptr);
  const std::string place = ctx.file + ": " + where.ToString();
  GameObject* original = nullptr;
  if (!Templates::Has(name)) {
    Log::Error("{0}: no template named '{1}'; the reference stays empty", place, EscapeForMessage(name));
    return;
  }
  try {
    original = &Templates::Require(name);
  } catch (const std::exception& e) {
    Log::Error("{0}: template '{1}' could not be made: {2}", place, EscapeForMessage(name), e.what());
    return;
  }
  // With no class named, the template object itself is offered first. If the handle refuses it,
  // the components are tried in order, so the field's own type picks the match.
  if (component.empty() && type.handleSet(value, original)) return;
  const TypeInfo* wanted = component.empty() ? nullptr : Reflect::Registry::FindByName(component);
  if (!component.empty() && !wanted)
    ctx.Fail(where.Key("component"), "unknown component type '" + EscapeForMessage(component) + "'");
  for (const auto& c : original->components()) {
    if (wanted) {
      const TypeInfo* ct = Reflect::Registry::FindFor(*c);
      // IsA rather than equality, so a component of a derived class also answers to the name of
      // its base.
      if (!ct || !ct->IsA(*wanted)) continue;
    }
    // A component of the wanted class may still not fit the field; the search then goes on to the
    // next.
    if (type.handleSet(value, c.get())) return;
  }
  Log::Error("{0}: template '{1}' has no component of the referenced kind; the reference stays empty", place,
             EscapeForMessage(name));
}

void ReadRecord(const TypeInfo& type, void* value, const Json& j, JsonReadContext& ctx, const JsonPlace& where) {
  // A wrapper is authored as the bare value of its first serialized field, with no object around
  // it; Write produces the same form.
  if (type.wrapper) {
    const Reflect::FieldInfo* only = nullptr;
    void* owner = value;
    type.ForEachField(value, [&](const Reflect::FieldInfo& f, void* o) {
      if (!only && f.serialized) {
        only = &f;
        // The owner handed over with the field is kept, because address and setter take that
        // pointer and not the record's.
        owner = o;
      }
    });
    if (!only) ctx.Fail(where, type.name + " has no field to hold the value");
    if (only->address)
      Read(only->Type(), only->address(owner), j, ctx, where);
    else
      ReadProperty(*only, owner, false, j, ctx, where);
    return;
  }
  // The short form of a record: [1, 2, 3] fills three serialized fields in the order ForEachField
  // gives them. The count must match exactly, since a missing value could not be told from a
  // shifted one.
  if (j.is_array()) {
    std::vector<std::pair<const Reflect::FieldInfo*, void*>> fields;
    type.ForEachField(value, [&](const Reflect::FieldInfo& f, void* o) {
      if (f.serialized) fields.emplace_back(&f, o);
    });
    if (j.size() != fields.size())
      ctx.Fail(where, "expected " + std::to_string(fields.size()) + " values for " + type.name);
    for (size_t i = 0; i < fields.size(); ++i) {
      auto [f, o] = fields[i];
      if (!f->address) ctx.Fail(where, "property " + f->name + " cannot be read from a list");
      Read(f->Type(), f->address(o), j[i], ctx, where.Index(i));
    }
    return;
  }
  if (!j.is_object()) ctx.Fail(where, "expected an object for " + type.name);
  // Only the keys present are applied, so fields left out keep the value they had. That lets a
  // document override part of an object already filled in.
  for (auto it = j.begin(); it != j.end(); ++it) {
    void* owner = value;
    const Reflect::FieldInfo* f = type.FindField(it.key(), false, owner);
    JsonPlace at = where.Key(it.key());
    if (!f) ctx.Fail(at, "unknown field of " + type.name);
    if (f->address)
      Read(f->Type(), f->address(owner), it.value(), ctx, at);
    else
      ReadProperty(*f, owner, true, it.value(), ctx, at);
  }
}

}  // namespace

void Read(const TypeInfo& type, void* value, const Json& j, JsonReadContext& ctx, const std::string& where) {
  Read(type, value, j, ctx, JsonPlace(where));
}

void Read(const TypeInfo& type, void* value, const Json& j, JsonReadContext& ctx, const JsonPlace& where) {
  // Only a type that holds itself (a tree) can nest without end; the bound
  // keeps the reader's stack safe from such a document.
  constexpr size_t kMaxDepth = 512;
  if (where.depth() > kMaxDepth) ctx.Fail(where, "values nest deeper than " + std::to_string(kMaxDepth) + " levels");
  switch (type.kind) {
    case TypeKind::Bool:
      if (!j.is_boolean()) ctx.Fail(where, "expected true or false");
      *static_cast<bool*>(value) = j.get<bool>();
      return;
    case TypeKind::Int8: return ReadInteger<int8_t>(value, j, ctx, where);
    case TypeKind::UInt8: return ReadInteger<uint8_t>(value, j, ctx, where);
    case TypeKind::Int16: return ReadInteger<int16_t>(value, j, ctx, where);
    case TypeKind::UInt16: return ReadInteger<uint16_t>(value, j, ctx, where);
    case TypeKind::Int32: return ReadInteger<int32_t>(value, j, ctx, where);
    case TypeKind::UInt32: return ReadInteger<uint32_t>(value, j, ctx, where);
    case TypeKind::Int64: return ReadInteger<int64_t>(value, j, ctx, where);
    case TypeKind::UInt64: return ReadInteger<uint64_t>(value, j, ctx, where);
    case TypeKind::Float: return ReadReal<float>(value, j, ctx, where);
    case TypeKind::Double: return ReadReal<double>(value, j, ctx, where);
    case TypeKind::String:
      if (!j.is_string()) ctx.Fail(where, "expected a text");
      *static_cast<std::string*>(value) = j.get<std::string>();
      return;
    case TypeKind::Enum:
      // Numbers and names take separate paths, so a number written as text is looked up as a name
      // and not as a value.
      type.enumSet(value, j.is_number() ? EnumNumber(type, j, ctx, where) : ReadEnum(type, j, ctx, where));
      return;
    case TypeKind::Record:
    case TypeKind::Component: ReadRecord(type, value, j, ctx, where); return;
    case TypeKind::List: {
      if (!j.is_array()) ctx.Fail(where, "expected a list");
      // The full size is set before any element is read, because references noted along the way
      // keep addresses of elements, which a later resize could move.
      type.listResize(value, j.size());
      for (size_t i = 0; i < j.size(); ++i) Read(type.element(), type.listAt(value, i), j[i], ctx, where.Index(i));
      return;
    }
    case TypeKind::Handle: {
      // Null empties the handle at once and leaves nothing to resolve.
      if (j.is_null()) {
        type.handleSet(value, nullptr);
        return;
      }
      // A template is looked up right away, while a path has to wait, since the object it names
      // may not have been read yet.
      if (j.is_object() && j.contains("template")) {
        ReadTemplateReference(type, value, j, ctx, where);
        return;
      }
      // Keeps the address of the handle, so the object around it must stay where it is until the
      // references are resolved. The handle itself is not touched here.
      JsonReadContext::Reference ref{&type, value, {}, {}, where.ToString()};
      // A bare text is short for {"ref": text} and cannot name a component.
      if (j.is_string()) {
        ref.path = j.get<std::string>();
      } else if (j.is_object() && j.contains("ref") && j["ref"].is_string()) {
        ref.path = j["ref"].get<std::string>();
        if (j.contains("component")) {
          if (!j["component"].is_string()) ctx.Fail(where, "component must be a class name");
          ref.component = j["component"].get<std::string>();
        }
        // Two components of one kind on an object (two fades, say) are told
        // apart by their order.
        if (j.contains("index")) {
          const Json& i = j["index"];
          // The parser stores whole numbers without a minus sign as unsigned, so this test refuses
          // -1 and 1.0 alike. Without a class there is nothing for the index to count.
          if (ref.component.empty() || !i.is_number_unsigned() || i.get<uint64_t>() > 255)
            ctx.Fail(where.Key("index"), "index must be 0..255 and come with a component class");
          ref.index = static_cast<size_t>(i.get<uint64_t>());
        }
      } else {
        ctx.Fail(where, "expected a reference {\"ref\": \"path\"} or null");
      }
      ctx.references.push_back(std::move(ref));
      return;
    }
    case TypeKind::Opaque:
      // The text check comes first because get<std::string> throws on any other kind, and that
      // error would not carry the place.
      if (!j.is_string() || !type.fromText(value, j.get<std::string>())) ctx.Fail(where, "cannot read " + type.name);
      return;
    default: ctx.Fail(where, "values of " + type.name + " cannot be authored");
  }
}

// Mirrors Read kind by kind, so a change to the form of one needs the same change in the other.
Json Write(const TypeInfo& type, const void* value) {
  switch (type.kind) {
    case TypeKind::Bool: return *static_cast<const bool*>(value);
    case TypeKind::Int8: return *static_cast<const int8_t*>(value);
    case TypeKind::UInt8: return *static_cast<const uint8_t*>(value);
    case TypeKind::Int16: return *static_cast<const int16_t*>(value);
    case TypeKind::UInt16: return *static_cast<const uint16_t*>(value);
    case TypeKind::Int32: return *static_cast<const int32_t*>(value);
    case TypeKind::UInt32: return *static_cast<const uint32_t*>(value);
    case TypeKind::Int64: return *static_cast<const int64_t*>(value);
    case TypeKind::UInt64: return *static_cast<const uint64_t*>(value);
    case TypeKind::Float: return *static_cast<const float*>(value);
    case TypeKind::Double: return *static_cast<const double*>(value);
    case TypeKind::String: return *static_cast<const std::string*>(value);
    case TypeKind::Enum: {
      int64_t v = type.enumGet(value);
      // A set of flags that matches no single member is written as its number: with members 1, 2
      // and 4, the value 5 comes out as 5, which EnumNumber accepts again.
      if (const auto* m = type.FindMember(v)) return m->name;
      return v;
    }
    case TypeKind::List: {
      Json out = Json::array();
      // listAt takes a mutable list; the elements are only read here.
      void* list = const_cast<void*>(value);
      size_t n = type.listSize(value);
      for (size_t i = 0; i < n; ++i) out.push_back(Write(type.element(), type.listAt(list, i)));
      return out;
    }
    case TypeKind::Opaque: return type.toText(value);
    case TypeKind::Record:
    case TypeKind::Component: {
      Json out = Json::object();
      bool wrapped = false;
      Json single;
      type.ForEachField(const_cast<void*>(value), [&](const Reflect::FieldInfo& f, void* owner) {
        // Absent fields are left out altogether, and Read then leaves them untouched, so the
        // result need not name every field.
        if (!f.serialized || (f.present && !f.present(owner))) return;
        Json v;
        if (f.address) {
          v = Write(f.Type(), f.address(owner));
        } else {
          const TypeInfo& ft = f.Type();
          if (!ft.create || !f.getter) return;
          // A property has no address to read from, so its getter fills a fresh value that is
          // written and then destroyed. One that lacks a getter or a create function is skipped.
          void* temp = ft.create();
          f.getter(owner, temp);
          v = Write(ft, temp);
          ft.destroy(temp);
        }
        // Only the first field written stands for a wrapper, matching the one that ReadRecord
        // fills. It is copied, as the line after this block moves v away.
        if (type.wrapper && !wrapped) {
          single = v;
          wrapped = true;
        }
        out[f.name] = std::move(v);
      });
      // A wrapper whose field was skipped gives null, because single was never assigned.
      return type.wrapper ? single : out;
    }
    // Handles end up here, so writing an object and reading it back empties its references.
    default: return nullptr;
  }
}

}  // namespace JsonCodec
