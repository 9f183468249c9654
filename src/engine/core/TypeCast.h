#pragma once
// dynamic_cast, cheaper. Lookups by type (a component of an object, a
// system of the engine) fail on most of what they look at, and a failed cast
// walks every base of the object's own class. For a final class an object is
// one only if it is exactly of that class, so one type comparison decides;
// for any other, a class once found not to be one is remembered.
//
// The comparison is of the type records' addresses: the game is linked into
// one program from static libraries, where the linker keeps one record per
// class. (`==` on two records compares their mangled names as strings when
// the addresses differ, which is what a failed lookup would pay each time.)
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace TypeCastDetail {
// The classes objects were found not to be of, for one target class. Whether
// a class derives from another never changes, so a failed cast (the common
// case, and the dearest: it walks every base comparing names) need not be
// worked out again for that class. A slot holds the last class that missed
// there; a class whose slot another has taken is cast again, so the table
// only ever answers what a cast would.
struct Misses {
  static constexpr size_t kSlots = 16;
  const std::type_info* slot[kSlots] = {};
  static size_t SlotOf(const std::type_info* t) { return (reinterpret_cast<uintptr_t>(t) >> 4) & (kSlots - 1); }
};
}  // namespace TypeCastDetail

template <class T, class B>
T* TypeCast(B* p) {
  if constexpr (std::is_base_of_v<std::remove_cv_t<T>, std::remove_cv_t<B>>)
    return p;
  else if constexpr (std::is_final_v<T> && requires { static_cast<T*>(p); })
    return p && &typeid(*p) == &typeid(T) ? static_cast<T*>(p) : nullptr;
  else {
    if (!p) return nullptr;
    const std::type_info* type = &typeid(*p);
    // One table per thread and target class: the main thread's lookups
    // never wait on the water's workers.
    thread_local TypeCastDetail::Misses misses;
    const size_t s = TypeCastDetail::Misses::SlotOf(type);
    if (misses.slot[s] == type) return nullptr;
    T* t = dynamic_cast<T*>(p);
    if (!t) misses.slot[s] = type;
    return t;
  }
}
