# One version everywhere: the project's, the About box's, the Debian
# package's, the AppStream release's and the man page's.
#   cmake -DSOURCE_DIR=... -DVERSION=... -P check_versions.cmake
set(places
  "src/help_about/about_box.cpp|\"Version ([0-9.]+)\""
  "debian/changelog|^orvanta \\(([0-9.]+)\\)"
  "data/org.example.orvanta.metainfo.xml.in|<release version=\"([0-9.]+)\""
  "data/orvanta.1|\"Orvanta ([0-9.]+)\"")
foreach(place IN LISTS places)
  string(REPLACE "|" ";" parts "${place}")
  list(GET parts 0 file)
  list(GET parts 1 pattern)
  file(READ "${SOURCE_DIR}/${file}" text)
  if(NOT text MATCHES "${pattern}")
    message(FATAL_ERROR "${file}: no version found")
  endif()
  if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
    message(FATAL_ERROR "${file} says ${CMAKE_MATCH_1}, the project is ${VERSION}")
  endif()
endforeach()
message(STATUS "all say ${VERSION}")
