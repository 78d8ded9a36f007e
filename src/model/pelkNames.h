#pragma once
// Names that the system and a second start know pelk by, and the title its
// boxes carry. Kept apart so that the model needs no form's header for them.

// The main form's window class; a second start finds the first by it.
inline constexpr wchar_t kMainFormClassName[] = L"TRev_ERIREzeVuzirIr";
// The pick window's class.
inline constexpr wchar_t kPickFormClassName[] = L"TApp_ROREDedEvazeAddFromWindow";
// The application title: captions of the program's message boxes.
inline constexpr wchar_t kApplicationTitle[] = L"pelk";
// The component names that the placement keys under "Bounds" are made of.
inline constexpr wchar_t kMainFormName[] = L"Rev_ERIREzeVuzirIr";
inline constexpr wchar_t kWindowPanelName[] = L"pnlWindow";
