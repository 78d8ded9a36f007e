# Writes the zip a Windows user downloads: pelk.exe and README.txt, nothing
# else, at the top of the archive. Run with cmake -P, given
#   EXE     the pelk.exe to ship
#   README  the users' text (UTF-8, LF line ends)
#   ZIP     the zip to write
# The pelk_package target runs it, for scripts/package.sh and for the tests.
foreach(var EXE README ZIP)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "Package.cmake: ${var} is not given")
  endif()
endforeach()

get_filename_component(dist "${ZIP}" DIRECTORY)
set(stage "${ZIP}.stage")
file(REMOVE_RECURSE "${stage}")
file(MAKE_DIRECTORY "${stage}" "${dist}")

configure_file("${EXE}" "${stage}/pelk.exe" COPYONLY)
# Notepad of older Windows reads a file without a byte-order mark in the
# ANSI code page, and shows LF-only text as one line.
string(ASCII 239 187 191 bom)
file(READ "${README}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${stage}/README.txt" "${bom}${text}")

# The files' date is the commit's when SOURCE_DATE_EPOCH gives it. (The zip
# still differs between builds in the access times that the archiver adds;
# pelk.exe inside is the same.)
string(TIMESTAMP date "%Y-%m-%d %H:%M:%SZ" UTC)
file(REMOVE "${ZIP}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E tar cf "${ZIP}" --format=zip "--mtime=${date}" pelk.exe README.txt
  WORKING_DIRECTORY "${stage}"
  RESULT_VARIABLE rc)
file(REMOVE_RECURSE "${stage}")
if(NOT rc EQUAL 0)
  file(REMOVE "${ZIP}")
  message(FATAL_ERROR "Package.cmake: could not write ${ZIP}")
endif()
