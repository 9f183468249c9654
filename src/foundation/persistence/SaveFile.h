#pragma once
// The text of the save file: one pretty-printed JSON object with the members
// "strings", "floats" and "ints", in this order, each {"data": [...]} with
// one {"key", "value"} object per entry. Floats are written in their
// shortest text that reads back as the same float.
#include <stdexcept>
#include <string>
#include <string_view>

#include "foundation/persistence/DataCache.h"

// The text is not a complete store: a JSON syntax error, no record at all
// (an empty text, null), a value of the wrong type or range, or a key that
// stands twice in one table.
class SaveFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace SaveFile {

std::string Write(const DataCache& store);

// A missing table reads as an empty one; members it does not know are
// skipped. Throws SaveFileError.
DataCache Parse(std::string_view text);

}  // namespace SaveFile
