# Fails when EXE imports a library that Windows does not always take from its
# own folder. For any other library the loader looks beside the program
# first, so a file of that name in the user's downloads folder would run its
# code inside pelk before pelk starts. The list is the KnownDLLs that every
# Windows from 7 on has; the MinGW runtime DLLs that a non-static link would
# bring in fail here too.
set(allowed advapi32 clbcatq comdlg32 gdi32 imagehlp imm32 kernel32 msctf msvcrt normaliz nsi
            ole32 oleaut32 psapi rpcrt4 sechost setupapi shell32 shlwapi user32 wldap32 ws2_32)
execute_process(COMMAND ${OBJDUMP} -p ${EXE} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "objdump failed on ${EXE}")
endif()
# Delay-loaded libraries are listed the same way, and are searched the same way.
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
if(NOT imports)
  message(FATAL_ERROR "no imports found in ${EXE}")
endif()
foreach(line IN LISTS imports)
  string(REGEX REPLACE "DLL Name: ([^.]+)\\.[dD][lL][lL].*" "\\1" name "${line}")
  string(TOLOWER "${name}" name)
  list(FIND allowed "${name}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "${EXE} imports ${name}.dll, which is not one of the KnownDLLs: a "
                        "${name}.dll beside the program would be loaded in its place. Do not link "
                        "it; take its functions with SystemProc (src/lib/my_safedll.h), which "
                        "loads it from the system folder only.")
  endif()
  message(STATUS "${line}")
endforeach()
