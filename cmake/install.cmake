# Installing (`cmake --install build [--prefix P]`, DESTDIR honoured): the
# program, its engine module, the help page, the desktop entry, AppStream
# metadata, the icon in the hicolor theme and the man page, in the GNU folders.
include(GNUInstallDirs)

# Reverse DNS of the publisher's domain (orvanta.example.org); the program has
# the same name as orvanta::app_id.
set(ORVANTA_APP_ID org.example.orvanta)

# The installed program finds its help page and module relative to its own
# folder, so the tree works under any prefix and in a staging folder. With the
# usual relative install folders the answer holds for a prefix chosen at
# install time too.
if(IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_DATADIR}"
   OR IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(_bin "${CMAKE_INSTALL_FULL_BINDIR}")
  set(_data "${CMAKE_INSTALL_FULL_DATADIR}")
  set(_lib "${CMAKE_INSTALL_FULL_LIBDIR}")
else()
  set(_bin "/prefix/${CMAKE_INSTALL_BINDIR}")
  set(_data "/prefix/${CMAKE_INSTALL_DATADIR}")
  set(_lib "/prefix/${CMAKE_INSTALL_LIBDIR}")
endif()
file(RELATIVE_PATH ORVANTA_HELP_FROM_BIN "${_bin}" "${_data}/orvanta")
file(RELATIVE_PATH ORVANTA_MODULE_FROM_BIN "${_bin}" "${_lib}/orvanta")
target_compile_definitions(orvanta_core PRIVATE ORVANTA_HELP_FOLDER_FROM_BIN="${ORVANTA_HELP_FROM_BIN}"
                                                ORVANTA_MODULE_FOLDER_FROM_BIN="${ORVANTA_MODULE_FROM_BIN}")

# The icon files come from the drawing of the window icon, at build time.
pkg_check_modules(CAIROMM REQUIRED IMPORTED_TARGET cairomm-1.0)
add_executable(orvanta_render_icons ${CMAKE_SOURCE_DIR}/src/app/render_icons.cpp
                                    ${CMAKE_SOURCE_DIR}/src/ui/icon_design.cpp)
target_include_directories(orvanta_render_icons PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(orvanta_render_icons PRIVATE PkgConfig::CAIROMM)
set(ORVANTA_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(ORVANTA_ICON_FILES ${ORVANTA_ICON_DIR}/hicolor/scalable/apps/${ORVANTA_APP_ID}.svg)
foreach(size 16 32 48 64 128 256)
  list(APPEND ORVANTA_ICON_FILES ${ORVANTA_ICON_DIR}/hicolor/${size}x${size}/apps/${ORVANTA_APP_ID}.png)
endforeach()
add_custom_command(OUTPUT ${ORVANTA_ICON_FILES}
  COMMAND orvanta_render_icons ${ORVANTA_ICON_DIR} ${ORVANTA_APP_ID}
  DEPENDS orvanta_render_icons
  COMMENT "Drawing the program icon for the icon theme"
  VERBATIM)
add_custom_target(orvanta_icons ALL DEPENDS ${ORVANTA_ICON_FILES})

install(TARGETS orvanta RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS orvanta_webkit_module LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/orvanta)
install(FILES ${CMAKE_SOURCE_DIR}/data/help.htm DESTINATION ${CMAKE_INSTALL_DATADIR}/orvanta)
install(FILES ${CMAKE_SOURCE_DIR}/data/${ORVANTA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The metadata names the home page the program is built with.
string(REPLACE "&" "&amp;" ORVANTA_HOME_PAGE_XML "${ORVANTA_HOME_PAGE}")
string(REPLACE "<" "&lt;" ORVANTA_HOME_PAGE_XML "${ORVANTA_HOME_PAGE_XML}")
string(REPLACE ">" "&gt;" ORVANTA_HOME_PAGE_XML "${ORVANTA_HOME_PAGE_XML}")
configure_file(${CMAKE_SOURCE_DIR}/data/${ORVANTA_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/data/${ORVANTA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/data/${ORVANTA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${ORVANTA_ICON_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${CMAKE_SOURCE_DIR}/data/orvanta.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
