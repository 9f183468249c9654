/*
 * Logs repeated keys for the AuthoredDictionary template, whose header thus needs no log include.
 */
#include "engine/reflect/AuthoredDictionary.h"

#include "engine/io/Log.h"

namespace detail {
void WarnRepeatedKey(std::string_view where, const std::string& key) {
  Log::Warning("{0}: the key {1} is given more than once; its first value is kept", where, key);
}
}  // namespace detail
