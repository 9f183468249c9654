#pragma once
// Records as XML text, on the reflection registry. The text is framed like
// this:
//
//   <?xml version="1.0" encoding="utf-16"?><SessionDetails
//     xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
//     xmlns:xsd="http://www.w3.org/2001/XMLSchema"><score>3</score>...
//
// (on one line). The root is named after the type ("ArrayOfBuildingInstance"
// for a list, "int", "float", "dateTime" for plain values); inside stands one
// element per public field or read-write property not marked unserialised,
// in declaration order with the bases' first. Enumerations are written by
// member name (flags as names separated by blanks; a number that names no
// member as the number), byte lists in base64, floats in their shortest
// round-trip text, observable wrappers as their value. Reading takes the
// elements in document order, so a property that depends on an earlier
// field reads after it, and skips elements it does not know.
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/reflect/TypeInfo.h"

class XmlRecordError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace XmlRecord {

// The type's full name as saved keys and messages give it: "City.WorldData",
// and for a list its element's followed by "[]" ("City.BuildingInstance[]").
std::string TypeName(const Reflect::TypeInfo& type);

// Throws XmlRecordError for what XML text cannot hold (U+0000 or text that
// is not UTF-8, references, components).
std::string Write(const Reflect::TypeInfo& type, const void* value);

// Reads the text into `value`, a default-made value of the type. Returns
// false, leaving the value alone, when the text stands for no value at all
// (an xsi:nil root). Throws XmlRecordError when the text is not XML, has
// another root, or holds something the type cannot take.
bool Read(const Reflect::TypeInfo& type, void* value, std::string_view text);

}  // namespace XmlRecord
