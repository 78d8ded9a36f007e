// The entry of pelk: the library search made safe, COM, the command line,
// the single-instance guard, then the hidden application window that owns
// every other window of the program, the main form and the message loop.

#include <windows.h>
#include <objbase.h>

#include <cstdlib>
#include <exception>

#include "ui/AppWindow.h"
#include "ui/HeapChecker.h"
#include "ui/PrevInstance.h"
#include "ui/main.h"
#include "lib/myApp.h"
#include "lib/myErrors.h"
#include "lib/myHandle.h"
#include "lib/myMessageBox.h"
#include "lib/myParam.h"
#include "lib/myTextEncoding.h"
#include "lib/my_safedll.h"

#if defined(__GLIBCXX__)
// An exception that nothing catches ends pelk at once. The standard
// library's own handler would first name the exception's type on a console
// that a windowed program does not have; the name reader it needs makes up
// a tenth of pelk.exe. Defined here, the library's handler stays out.
void __gnu_cxx::__verbose_terminate_handler() {
    std::abort();
}
#endif

namespace {

int RunMessageLoop() {
    MSG msg;
    for (;;) {
        try {
            while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            return static_cast<int>(msg.wParam);
        } catch (const EAbort&) {
            // A silent abort ends only the operation that raised it.
        }
    }
}

int RunFirstInstance(HINSTANCE Instance, int ShowCommand) {
    HWND application = CreateApplicationWindow(Instance, kApplicationTitle);
    SetApplicationWindow(application);
    int exitCode = 1;
    // The files of the command line as full paths: a relative name means the
    // folder pelk was started in.
    TMyWStrings files;
    GetFullPathParams(MyParam(), files);
    {
        TRev_ERIREzeVuzirIr mainForm(TMainFormArgs{DefaultSettingsFile(), &files});
        if (mainForm.Create(application)) {
            // A shortcut set to run minimised starts pelk in the notification
            // area: the application minimised, the form not shown.
            if (application && IsMinimizedShowCommand(ShowCommand))
                MinimizeApplication(application, true);
            else
                mainForm.Show();
            exitCode = RunMessageLoop();
        }
    }
    SetApplicationWindow(nullptr);
    if (application) DestroyWindow(application);
    return exitCode;
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int showCommand) {
    // Before anything can load a library by its name.
    HardenLibrarySearch();
    // COM on the user-interface thread, once, for the shell link object and
    // the language detection.
    TMyComScope com;
    int exitCode = 0;
    try {
        // The command line is parsed once, at start.
        MyParam();
        // The leak report names classes and dumps blocks in every run.
        HeapCheckerSetReportOptions(true, true);
        if (!CheckPrevInstance(kInstanceMutexName, kMainFormClassName, kApplicationTitle))
            exitCode = RunFirstInstance(instance, showCommand);
    } catch (const EAbort&) {
        exitCode = 1;
    } catch (const std::exception& e) {
        MyShowMessage(AnsiToWide(e.what()), kApplicationTitle);
        exitCode = 1;
    }
    return exitCode;
}
