/*
 * Routes message boxes to the living recorder. The constructor installs Record through
 * MyMessageBoxW's override and makes itself current, and Record stores each box and answers.
 */
#include "Recorders.h"

namespace {
TMessageBoxRecorder* FCurrent = nullptr;
}

TMessageBoxRecorder::TMessageBoxRecorder(int Answer)
    : Answer(Answer), FOverride(MyMessageBoxW, &TMessageBoxRecorder::Record) {
    FCurrent = this;
}

TMessageBoxRecorder::~TMessageBoxRecorder() {
    FCurrent = nullptr;
}

std::vector<std::wstring> TMessageBoxRecorder::Texts() const {
    std::vector<std::wstring> texts;
    for (const TBox& box : Boxes)
        texts.push_back(box.Text);
    return texts;
}

// Record is static, so it reaches the recorder only through FCurrent. Null texts are kept as
// empty.
int WINAPI TMessageBoxRecorder::Record(HWND Owner, LPCWSTR Text, LPCWSTR Caption, UINT Flags) {
    FCurrent->Boxes.push_back({Owner, Text ? Text : L"", Caption ? Caption : L"", Flags});
    return FCurrent->Answer;
}
