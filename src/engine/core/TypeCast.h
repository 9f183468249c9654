#pragma once
// dynamic_cast, cheaper for a final class: an object is one of those only if
// it is exactly of that class, so one type comparison decides, where a failed
// cast walks every base of the object's own class. Lookups by type (a
// component of an object, a system of the engine) fail on most of what they
// look at.
//
// The comparison is of the type records' addresses: the game is linked into
// one program from static libraries, where the linker keeps one record per
// class. (`==` on two records compares their mangled names as strings when
// the addresses differ, which is what a failed lookup would pay each time.)
#include <type_traits>
#include <typeinfo>

template <class T, class B>
T* TypeCast(B* p) {
  if constexpr (std::is_final_v<T> && requires { static_cast<T*>(p); })
    return p && &typeid(*p) == &typeid(T) ? static_cast<T*>(p) : nullptr;
  else
    return dynamic_cast<T*>(p);
}
