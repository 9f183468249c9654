#pragma once
// For a type described in a header and reached from many files: declare
// REFLECT_EXTERN(T) after the type in its header and REFLECT_INSTANTIATE(T)
// next to its REGISTER_TYPE, so its description is built once and the other
// files only call it. Light enough for any header.
namespace Reflect {
class TypeInfo;
template <class T>
const TypeInfo& TypeOf();
}  // namespace Reflect

#define REFLECT_EXTERN(...) extern template const ::Reflect::TypeInfo& ::Reflect::TypeOf<__VA_ARGS__>();
#define REFLECT_INSTANTIATE(...) template const ::Reflect::TypeInfo& ::Reflect::TypeOf<__VA_ARGS__>();
