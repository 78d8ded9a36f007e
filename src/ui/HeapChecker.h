#pragma once
// The heap-leak checker of the program. Linking HeapChecker.cpp into an
// executable replaces the global operator new and delete family by a tracking
// allocator that keeps every live block in a list; when the process ends,
// after every other static object is gone, the blocks never freed are
// reported: a question box, then a dump of each block into
// "<program path>.heapchecker.log" beside the executable.
//
// Link it only into a program (never into a library shared with other
// programs), as an object of the program itself, so that it wins over the
// runtime's own operators.

// Switches on the parts of the report: the class of each leaked block,
// guessed from its run-time type information, and the dump of its bytes.
// Both are off until the program switches them on.
void HeapCheckerSetReportOptions(bool ClassName, bool Dump);
