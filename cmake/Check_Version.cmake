# The program's version is typed once, in project(VERSION) of CMakeLists.txt,
# which the build hands to the program. What ships beside it says it too: the
# man pages' title lines, the newest release of the AppStream metadata and the
# newest entry of the Debian changelog. This finds each, and stops naming every
# one that says another version.
#   cmake -DROOT=<folder holding CMakeLists.txt, docs/, share/, tools/> -P cmake/Check_Version.cmake
if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source folder> -P Check_Version.cmake")
endif()
file(STRINGS "${ROOT}/CMakeLists.txt" project_line REGEX "^project\\(cx40215 VERSION ")
string(REGEX REPLACE "^project\\(cx40215 VERSION ([0-9.]+).*" "\\1" version "${project_line}")
if(NOT version MATCHES "^[0-9]+\\.[0-9]+")
  message(FATAL_ERROR "${ROOT}/CMakeLists.txt: no project(cx40215 VERSION ...) line")
endif()

set(problems "")
foreach(page cx40215.1 cx40215-cli.1)
  set(file "${ROOT}/docs/man/${page}")
  file(STRINGS "${file}" title REGEX "^\\.TH " LIMIT_COUNT 1)
  if(NOT title MATCHES "\"cx40215 ${version}\"")
    string(APPEND problems "  ${file}: its title line says \"${title}\", not \"cx40215 ${version}\"\n")
  endif()
endforeach()

set(file "${ROOT}/share/linux/org.cx40215.configurator.metainfo.xml")
file(STRINGS "${file}" release REGEX "<release " LIMIT_COUNT 1)
string(REGEX REPLACE ".*version=\"([^\"]*)\".*" "\\1" said "${release}")
if(NOT said STREQUAL version)
  string(APPEND problems "  ${file}: its newest release is \"${said}\", not \"${version}\"\n")
endif()

set(file "${ROOT}/tools/package/debian/changelog")
file(STRINGS "${file}" entry LIMIT_COUNT 1)
string(REGEX REPLACE "^cx40215 \\(([^)-]*)-[^)]*\\).*" "\\1" said "${entry}")
if(NOT said STREQUAL version)
  string(APPEND problems "  ${file}: its newest entry is \"${said}\", not \"${version}\"\n")
endif()

if(problems)
  message(FATAL_ERROR "The version in CMakeLists.txt is ${version}, but\n${problems}")
endif()
message(STATUS "version ${version} said alike everywhere")
