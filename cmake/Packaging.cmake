# The licence and the history beside the installed programs, as Debian keeps them, and the Debian
# package: CPack packs whatever the install rules put into the tree (scripts/package.sh).
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog @ONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/packaging/changelog.gz
  COMMAND gzip -9nkf ${PROJECT_BINARY_DIR}/packaging/changelog
  DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog)
add_custom_target(tessark_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${PROJECT_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessark)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tessark developers")
set(CPACK_PACKAGE_CONTACT "Tessark developers <developers@tessark.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "front end for compiling Quake III Arena maps")
# CPack puts the summary first and indents the rest as the control file wants it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Tessark's program Vantrel lets a level designer pick a map, choose for each
compile stage (BSP, VIS, LIGHT, VLIGHT) whether it runs not at all, with the
compiler's defaults or with custom options, and press Build: the stages run
in a terminal, optionally followed by the bots' navigation file and the game.

The package holds vantrel, its script runner vantrel-console, the level
editor's plug-in (in /usr/lib/tessark) and radiant-host, which stands in for
the editor to try the plug-in's link.")
set(CPACK_DEBIAN_PACKAGE_SECTION devel) # a tool for making maps; "games" is for games
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tessark.example/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries come from the binaries (dpkg-shlibdeps); what is only started or loaded at run
# time is named here: the links and the help go to the desktop through xdg-open, Qt's X11 platform
# plug-in, the session bus that starts Vantrel for the editor, the terminal the builds run in. The
# terminal comes first: apt settles the alternatives in order, and when the others come first a
# recommended package has already pulled in some x-terminal-emulator (zutty, on a fresh Debian 12)
# that may not start where its fonts are missing.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "xterm | x-terminal-emulator, xdg-utils, qt6-qpa-plugins, default-dbus-session-bus | dbus-session-bus")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xchm | kchmviewer")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
include(CPack)
