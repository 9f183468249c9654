#pragma once
// The C++ name of a type with its namespaces joined by dots
// ("City::WorldData" gives "City.WorldData"): the default name of a
// described type, and the name messages give a type. Light enough for any
// header; the descriptions themselves are in TypeBuilder.h.
#include <string>
#include <typeinfo>

namespace Reflect {

std::string DemangledName(const std::type_info& t);

}  // namespace Reflect
