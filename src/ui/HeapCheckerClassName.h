#pragma once
// The heap-leak checker's guess at what a leaked block is: when the block's
// first pointer is the vtable of a polymorphic class of the program, the
// class's name, read through its run-time type information.

#include <cstddef>

// Writes to Name (of Capacity bytes, zero-terminated) the name of the class,
// as a reader would write it ("ns::TWidget"), whose complete objects start
// with the vtable pointer VTable, when VTable is such a vtable inside the
// program's own image. Returns false and leaves Name empty otherwise.
// Whatever VTable is, nothing is read outside the image's readable sections,
// so no value makes it fault; nothing is allocated through operator new.
bool GuessClassName(const void* VTable, char* Name, std::size_t Capacity);
