#pragma once
// The heap-leak checker's reader of the type names that GCC and clang keep
// in a class's type information ("N6shapes4TBoxIiEE"), written as a reader
// of the source would write them ("shapes::TBox<int>"), as the runtime's own
// demangler writes them. It knows what class names are made of: namespaces,
// nested and unit-local names, template arguments that are types, integers
// or packs, with the standard abbreviations and back-references. Pulling in
// the runtime's demangler would make up a tenth of pelk.exe.

#include <cstddef>

// Writes to Name (of Capacity bytes, zero-terminated) the readable form of
// the mangled type name Mangled. Returns false, with Name empty, for a name
// it does not read (functions, arrays, expressions) or that does not fit.
// Nothing is allocated.
bool ReadableTypeName(const char* Mangled, char* Name, std::size_t Capacity);
