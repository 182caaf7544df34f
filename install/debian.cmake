# The Debian package, `cmake --build build --target package`: the same
# engine in the places Debian gives a game. Its files form the install
# component deb, which `cmake --install` leaves out; CPack packs only them.
set(ORLEK_DEB_GAMES /usr/games)
set(ORLEK_DEB_ENGINE /usr/lib/games/orlek)
set(ORLEK_DEB_DEFAULTS /usr/share/games/orlek/defaults)
set(ORLEK_DEB_DOC /usr/share/doc/orlek)
set(ORLEK_MAINTAINER "Orlek developers <orlek@example.org>" CACHE STRING
    "The Debian package's maintainer, name and address")

# The package version is the engine's own ("091007 QV" gives 091007+qv).
file(STRINGS ${CMAKE_SOURCE_DIR}/src/engine/engine.h ORLEK_VERSION_LINE
  REGEX "char VERSION\\[\\] = \"")
string(REGEX REPLACE ".*\"(.*)\".*" "\\1" ORLEK_VERSION "${ORLEK_VERSION_LINE}")
string(TOLOWER "${ORLEK_VERSION}" ORLEK_DEB_VERSION)
string(REPLACE " " "+" ORLEK_DEB_VERSION "${ORLEK_DEB_VERSION}")

orlek_launcher(launcher-deb ${ORLEK_DEB_GAMES} ${ORLEK_DEB_ENGINE} ${ORLEK_DEB_DEFAULTS})
configure_file(changelog.in changelog @ONLY)
# The manual page's footer names the version, its AUTHOR section the address.
string(REGEX REPLACE ".*<(.*)>.*" "\\1" ORLEK_CONTACT "${ORLEK_MAINTAINER}")
configure_file(orlek.6.in orlek.6 @ONLY)

# Debian wants the manual page and the changelog compressed, without a
# time stamp (-n) so that the package does not change with the build time.
set(ORLEK_GZIPPED)
foreach(file ${CMAKE_CURRENT_BINARY_DIR}/orlek.6 ${CMAKE_CURRENT_BINARY_DIR}/changelog
    ${CMAKE_SOURCE_DIR}/README.md)
  get_filename_component(name ${file} NAME)
  add_custom_command(OUTPUT ${name}.gz
    COMMAND gzip -9n -c ${file} > ${name}.gz
    DEPENDS ${file} VERBATIM)
  list(APPEND ORLEK_GZIPPED ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz)
endforeach()
add_custom_target(debfiles ALL DEPENDS ${ORLEK_GZIPPED})

install(TARGETS orlek RUNTIME DESTINATION ${ORLEK_DEB_ENGINE} COMPONENT deb EXCLUDE_FROM_ALL)
install(PROGRAMS ${CMAKE_CURRENT_BINARY_DIR}/launcher-deb DESTINATION ${ORLEK_DEB_GAMES}
  RENAME orlek COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_SOURCE_DIR}/settings.ini ${CMAKE_SOURCE_DIR}/obook.txt
  DESTINATION ${ORLEK_DEB_DEFAULTS} COMPONENT deb EXCLUDE_FROM_ALL)
# xboard's plugin file: the first line every plugin file of xboard's begins
# with, the command, and the variants in xboard's names.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/orlek.eng "plugin sp" "ec 0.0\norlek\nchess,fischerandom\n")
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/orlek.eng DESTINATION /usr/share/games/plugins/xboard
  COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES orlek.png DESTINATION /usr/share/games/plugins/logos COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/orlek.6.gz DESTINATION /usr/share/man/man6
  COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz ${CMAKE_CURRENT_BINARY_DIR}/README.md.gz
  DESTINATION ${ORLEK_DEB_DOC} COMPONENT deb EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orlek)
set(CPACK_PACKAGE_VERSION ${ORLEK_DEB_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT ${ORLEK_MAINTAINER})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL deb)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xboard | gnome-chess | pychess, polyglot")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chess engine for xboard and UCI front ends")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Orlek is a chess engine: a program without a board of its own that plays
chess, standard and Chess960, for a graphical front end such as xboard
(which lists it among its installed engines) or, through Polyglot or
directly, for any UCI program, on as many threads as it is given. It also
analyses positions and has tools for engine developers: perft, an
evaluation report, EPD test suites and a colour-symmetry test.")
include(CPack)
