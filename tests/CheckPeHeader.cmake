# Fails when the built EXE lacks a protection we ask for, or has grown past
# its guard. Reads the PE header with objdump:
# - DllCharacteristics: DYNAMIC_BASE (0x40), HIGH_ENTROPY_VA (0x20) and
#   NX_COMPAT (0x100): randomised 64-bit addresses, no code run from data;
# - a relocation section, without which the loader cannot move the image;
# - subsystem and OS version 6.1: below 6.0 Windows treats the program as a
#   legacy one;
# - no import of comdlg32.dll: it brings the common controls and the theming
#   library in before the program has made its library search safe;
# - the file at most MAX_BYTES (a guard against creeping growth).
foreach(var OBJDUMP EXE MAX_BYTES)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CheckPeHeader.cmake: ${var} is not given")
  endif()
endforeach()
execute_process(COMMAND ${OBJDUMP} -p -h ${EXE} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "objdump failed on ${EXE}")
endif()
set(failures)

function(header_field name out)
  if(dump MATCHES "\n${name}[ \t]+([0-9a-fA-F]+)")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

header_field(DllCharacteristics flags)
if(flags STREQUAL "")
  list(APPEND failures "no DllCharacteristics in the header")
else()
  set(flags_hex "0x${flags}")
  math(EXPR flags "0x${flags}")
  foreach(bit DYNAMIC_BASE:64 HIGH_ENTROPY_VA:32 NX_COMPAT:256)
    string(REPLACE ":" ";" bit "${bit}")
    list(GET bit 0 name)
    list(GET bit 1 value)
    math(EXPR set "${flags} & ${value}")
    if(set EQUAL 0)
      list(APPEND failures "DllCharacteristics lacks ${name}")
    endif()
  endforeach()
endif()

foreach(field MajorSubsystemVersion:6 MinorSubsystemVersion:1 MajorOSystemVersion:6 MinorOSystemVersion:1)
  string(REPLACE ":" ";" field "${field}")
  list(GET field 0 name)
  list(GET field 1 expected)
  header_field(${name} value)
  if(NOT value STREQUAL expected)
    list(APPEND failures "${name} is '${value}' instead of ${expected}")
  endif()
endforeach()

if(NOT dump MATCHES "\n +[0-9]+ \\.reloc ")
  list(APPEND failures "no .reloc section: the image cannot be moved to a random address")
endif()

string(TOLOWER "${dump}" lower)
if(lower MATCHES "dll name: comdlg32\\.dll")
  list(APPEND failures "imports comdlg32.dll: load it when the dialog is first opened")
endif()

file(SIZE "${EXE}" size)
if(size GREATER MAX_BYTES)
  list(APPEND failures "${size} bytes, more than the guard of ${MAX_BYTES}")
endif()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "${EXE}:\n  ${text}")
endif()
message(STATUS "${EXE}: ${size} bytes, DllCharacteristics ${flags_hex}, subsystem 6.1, relocations present")
