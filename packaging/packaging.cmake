# Install and package: the game, its content under share/ (where the
# installed binary looks for it), a desktop entry, icons, AppStream
# metainfo and a man page. `cpack -G DEB` makes a Debian package of the
# same laid out as Debian's policy has it for games (packaging/deb-layout.cmake).
include(GNUInstallDirs)

set(KICKBACK_APP_ID "io.github.kickback.Kickback" CACHE STRING "AppStream component id (and the desktop entry's file name)")
set(KICKBACK_HOMEPAGE "https://kickback.example/" CACHE STRING "The game's web page (ends in /); its screenshots/ are named in the metainfo")
set(KICKBACK_LICENSE "LicenseRef-proprietary" CACHE STRING "The game's licence, as an SPDX expression")
# The package's maintainer: a setting, else the repository's git identity
# (its user.name and user.email, else the author of its last commit).
if(NOT KICKBACK_MAINTAINER)
  execute_process(COMMAND git -C ${CMAKE_SOURCE_DIR} config user.name OUTPUT_VARIABLE git_name OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  execute_process(COMMAND git -C ${CMAKE_SOURCE_DIR} config user.email OUTPUT_VARIABLE git_email OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(git_name AND git_email)
    set(maintainer "${git_name} <${git_email}>")
  else()
    execute_process(COMMAND git -C ${CMAKE_SOURCE_DIR} log -1 "--format=%an <%ae>" OUTPUT_VARIABLE maintainer
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(NOT maintainer MATCHES "^[^<]+ <[^>]+@[^>]+>$")
    message(FATAL_ERROR "No maintainer for the package: set KICKBACK_MAINTAINER to \"Name <email>\"")
  endif()
  set(KICKBACK_MAINTAINER "${maintainer}" CACHE STRING "The package's maintainer, \"Name <email>\"")
endif()
string(REGEX REPLACE " <.*$" "" KICKBACK_MAINTAINER_NAME "${KICKBACK_MAINTAINER}")

set(generated ${CMAKE_BINARY_DIR}/packaging)
configure_file(packaging/kickback.metainfo.xml.in ${generated}/${KICKBACK_APP_ID}.metainfo.xml @ONLY)
configure_file(packaging/changelog.in ${generated}/changelog @ONLY)
configure_file(packaging/copyright.in ${generated}/copyright @ONLY)

# The man page: the game's own --help and --version with the sections of
# packaging/kickback.h2m, by help2man.
find_program(HELP2MAN help2man)
if(HELP2MAN)
  add_custom_command(OUTPUT ${generated}/kickback.6
    COMMAND ${HELP2MAN} --section=6 --no-info --no-discard-stderr
            --include=${CMAKE_SOURCE_DIR}/packaging/kickback.h2m --output=${generated}/kickback.6 $<TARGET_FILE:kickback>
    DEPENDS kickback ${CMAKE_SOURCE_DIR}/packaging/kickback.h2m
    COMMENT "Writing the man page kickback.6")
  add_custom_target(kickback-man ALL DEPENDS ${generated}/kickback.6)
  install(FILES ${generated}/kickback.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
else()
  message(WARNING "help2man is not installed (scripts/install-deps installs it): no man page")
endif()

install(TARGETS kickback RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/kickback/content)
install(FILES packaging/kickback.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications RENAME ${KICKBACK_APP_ID}.desktop)
install(FILES ${generated}/${KICKBACK_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES packaging/kickback.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 22 24 32 48 64 128 256 512)
  install(FILES packaging/icons/${size}x${size}/kickback.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${generated}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME kickback)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${KICKBACK_MAINTAINER_NAME}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "portrait 3D action game: fly by the recoil of your guns")
set(CPACK_PACKAGE_DESCRIPTION "Your character is a ragdoll holding two guns; it cannot walk. Hold the
mouse button and drag: the guns fire along the drag, and every shot kicks
the whole body the other way. Fly through ten levels on your own recoil,
knock the chasing active-ragdoll enemies about with bullets and reach the
finish; between levels, coins, an upgrade shop and a trophy road. It plays
with the mouse, a touch screen or a game controller.")
set(CPACK_PACKAGE_CONTACT "${KICKBACK_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KICKBACK_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${KICKBACK_HOMEPAGE}")
# The libraries the game links come from dpkg-shlibdeps; what it opens at
# run time is listed by hand: GL and EGL (loaded by libepoxy) and the font
# it asks fontconfig for.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1, fonts-dejavu-core")
set(KICKBACK_DEB_CHANGELOG ${generated}/changelog)
configure_file(packaging/deb-layout.cmake.in ${generated}/deb-layout.cmake @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS ${generated}/deb-layout.cmake)
include(CPack)

# The install and the package checked as a distribution would (slow: it
# builds the package and runs lintian).
if(TARGET kickback-tests)
  if(TARGET kickback-man)
    add_dependencies(kickback-tests kickback-man)
  endif()
  add_test(NAME PackageChecks COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-package ${CMAKE_BINARY_DIR})
  set_tests_properties(PackageChecks PROPERTIES LABELS "package;slow" TIMEOUT 900)
endif()
