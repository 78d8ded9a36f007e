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

# The same bytes from every build of one commit, on any machine: the files'
# date is fixed (the commit's when SOURCE_DATE_EPOCH gives it) and written
# in UTC, the modes are fixed, the order is fixed, and zip -X leaves out the
# extra fields (access and creation times, owners) it would otherwise add.
if(DEFINED ENV{SOURCE_DATE_EPOCH} AND "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
else()
  set(epoch 946684800) # 2000-01-01 00:00:00 UTC
endif()
find_program(PELK_ZIP zip)
if(NOT PELK_ZIP)
  message(FATAL_ERROR "Package.cmake: the zip program is missing (Debian package zip)")
endif()
set(entries pelk.exe README.txt)
foreach(entry IN LISTS entries)
  file(CHMOD "${stage}/${entry}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env TZ=UTC touch -d "@${epoch}" "${entry}"
                  WORKING_DIRECTORY "${stage}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "Package.cmake: could not date ${entry}")
  endif()
endforeach()
file(REMOVE "${ZIP}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env TZ=UTC "${PELK_ZIP}" -X -D -q -9 "${ZIP}" ${entries}
  WORKING_DIRECTORY "${stage}"
  RESULT_VARIABLE rc)
file(REMOVE_RECURSE "${stage}")
if(NOT rc EQUAL 0)
  file(REMOVE "${ZIP}")
  message(FATAL_ERROR "Package.cmake: could not write ${ZIP}")
endif()
