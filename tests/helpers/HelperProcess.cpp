/*
 * Starts a program as a child process and keeps its process handle until destruction, which
 * terminates it and waits up to ten seconds for it to end. When the start fails, the handle stays
 * null: Started() then reports false and WaitForWindow returns null.
 */
#include "HelperProcess.h"

#include "E2eDriver.h"

std::wstring HelperPath() {
    return e2e::ExeFolder() + L"\\pelk_test_helper.exe";
}

THelperProcess::THelperProcess(const std::wstring& Arguments)
    : THelperProcess(HelperPath(), Arguments) {}

THelperProcess::THelperProcess(const std::wstring& Program, const std::wstring& Arguments) {
    const std::wstring& path = Program;
    // The path is quoted so that spaces in the program's folder do not split the first argument.
    std::wstring commandLine = L"\"" + path + L"\" " + Arguments;
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &si, &pi))
        return;
    CloseHandle(pi.hThread);
    FProcess = pi.hProcess;
    FProcessId = pi.dwProcessId;
}

THelperProcess::~THelperProcess() {
    if (!FProcess) return;
    TerminateProcess(FProcess, 0);
    WaitForSingleObject(FProcess, 10000);
    CloseHandle(FProcess);
}

HWND THelperProcess::WaitForWindow(const std::wstring& ClassName,
                                   const std::wstring& Caption) const {
    if (!FProcess) return nullptr;
    return e2e::WaitForWindow(ClassName, Caption, 20000, FProcessId);
}
