# `cpack -G DEB` in a build folder (see `make deb`): a Debian package of what `cmake --install`
# puts under /usr, with its dependencies read from the shared libraries the programs link.
# The relay's systemd unit is shipped but not enabled: there is no maintainer script.
set(OMENS_PACKAGE_MAINTAINER "Omens & Graces developers <maintainers@omensandgraces.org>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME omens-and-graces)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Omens & Graces developers")
set(CPACK_PACKAGE_CONTACT ${OMENS_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "board and card race game of the Greek gods for up to four players")
set(CPACK_PACKAGE_DESCRIPTION
    "A board-and-card race game for up to four players, themed on the Greek\n\
gods. Yellow and Red play against Blue and Green, or all four together in\n\
cooperation, moving their columns around the board with Omen cards and\n\
Grace cards that bend the rules for a turn.\n\
.\n\
Each player runs the desktop client (omens); the clients meet through a\n\
small UDP relay server (omens-relay, with a systemd unit that is installed\n\
but not enabled). A computer player (omens-bot) and a client without a\n\
window (omens-headless) are included.")
# Staged with DESTDIR, so the install sees the real prefix: the desktop entry and the unit name
# the programs under /usr, and the pictures go where a /usr install keeps them.
set(CPACK_SET_DESTDIR ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${OMENS_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What no shared library names: Qt's platform plugins (a window needs one) and the voices of the
# speech synthesiser.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, espeak-ng-data")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

include(CPack)
