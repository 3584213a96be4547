# The server lists are read through the servers' own client libraries (the ones the Qt drivers use), which the
# program opens when it first needs them (src/platform/LazyLibrary.h) instead of linking them. They are opened
# by the soname of the library found here, read from the file, so that the headers compiled against and the
# library opened are the same.
#
# Included by the program's build and by the fuzz targets' build (tools/fuzz), which both compile the server
# row reader: tavrino_server_rows_source(FILE) gives that file the client headers and the sonames.
find_package(PkgConfig REQUIRED)
pkg_check_modules(MARIADB REQUIRED libmariadb)
pkg_check_modules(LIBPQ REQUIRED libpq)

# tavrino_soname(DEFINITION LIBRARY): appends DEFINITION="<soname of LIBRARY>" to TAVRINO_SONAMES.
function(tavrino_soname definition library)
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${library} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
  if(failed OR NOT dump MATCHES "\n[ \t]*SONAME[ \t]+([^ \t\r\n]+)")
    message(FATAL_ERROR "No soname found in ${library}")
  endif()
  set(TAVRINO_SONAMES ${TAVRINO_SONAMES} ${definition}="${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

set(TAVRINO_SONAMES)
find_library(TAVRINO_MARIADB_FILE mariadb HINTS ${MARIADB_LIBRARY_DIRS} REQUIRED)
tavrino_soname(TAVRINO_MARIADB_SONAME ${TAVRINO_MARIADB_FILE})
find_library(TAVRINO_PQ_FILE pq HINTS ${LIBPQ_LIBRARY_DIRS} REQUIRED)
tavrino_soname(TAVRINO_PQ_SONAME ${TAVRINO_PQ_FILE})
set(TAVRINO_SERVER_SONAMES ${TAVRINO_SONAMES})

# Only the server row reader sees the client headers, so the rest compiles as before. Source properties
# belong to the folder whose CMakeLists.txt sets them: call it where the target is made.
function(tavrino_server_rows_source file)
  set_property(SOURCE ${file} APPEND PROPERTY COMPILE_DEFINITIONS ${TAVRINO_SERVER_SONAMES})
  set_property(SOURCE ${file} APPEND PROPERTY INCLUDE_DIRECTORIES ${MARIADB_INCLUDE_DIRS} ${LIBPQ_INCLUDE_DIRS})
endfunction()
