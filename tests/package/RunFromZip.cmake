# Unpacks ZIP into a fresh folder, checks that it holds pelk.exe and
# README.txt only and that pelk.exe imports only Windows' own libraries, then
# runs TESTS (the Windows test program) in that folder, through EMULATOR when
# cross-built. The folder goes afterwards, whatever happened.
foreach(var ZIP TESTS CHECK_IMPORTS WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "RunFromZip.cmake: ${var} is not given")
  endif()
endforeach()
if(NOT EXISTS "${ZIP}")
  message(FATAL_ERROR "${ZIP} does not exist: build the pelk_package target")
endif()

string(RANDOM LENGTH 8 ALPHABET 0123456789abcdef id)
set(dir "${WORK}/unpacked-${id}")
file(REMOVE_RECURSE "${dir}")
file(MAKE_DIRECTORY "${dir}")
set(failures)

execute_process(COMMAND "${CMAKE_COMMAND}" -E tar xf "${ZIP}" WORKING_DIRECTORY "${dir}"
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  list(APPEND failures "could not unpack ${ZIP}")
endif()
file(GLOB entries RELATIVE "${dir}" "${dir}/*")
list(SORT entries)
if(NOT entries STREQUAL "README.txt;pelk.exe")
  list(APPEND failures "the zip holds [${entries}] instead of [README.txt;pelk.exe]")
endif()

if(EXISTS "${dir}/pelk.exe")
  if(DEFINED OBJDUMP)
    execute_process(COMMAND "${CMAKE_COMMAND}" -DOBJDUMP=${OBJDUMP} -DEXE=${dir}/pelk.exe
                            -P "${CHECK_IMPORTS}"
                    RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      list(APPEND failures "the unpacked pelk.exe imports a library that Windows does not provide")
    endif()
  endif()
  execute_process(COMMAND ${EMULATOR} "${TESTS}" WORKING_DIRECTORY "${dir}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    list(APPEND failures "the tests of the unpacked pelk.exe failed")
  endif()
endif()

file(REMOVE_RECURSE "${dir}")
if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
