#include "Recorders.h"

namespace {
TMessageBoxRecorder* FCurrent = nullptr;
}

TMessageBoxRecorder::TMessageBoxRecorder(int Answer)
    : Answer(Answer), FPrevious(SetMessageBoxProc(&TMessageBoxRecorder::Record)) {
    FCurrent = this;
}

TMessageBoxRecorder::~TMessageBoxRecorder() {
    FCurrent = nullptr;
    SetMessageBoxProc(FPrevious);
}

int WINAPI TMessageBoxRecorder::Record(HWND Owner, LPCWSTR Text, LPCWSTR Caption, UINT Flags) {
    FCurrent->Boxes.push_back({Owner, Text ? Text : L"", Caption ? Caption : L"", Flags});
    return FCurrent->Answer;
}
