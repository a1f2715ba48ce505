# Installing and the Debian package: `cpack -G DEB` in the build folder.
include(GNUInstallDirs)
foreach(program erudion-standings erudion-riddles)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
install(PROGRAMS ${CMAKE_CURRENT_LIST_DIR}/erudion-launcher DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/erudion.desktop ${CMAKE_CURRENT_LIST_DIR}/erudion-board.desktop
              ${CMAKE_CURRENT_LIST_DIR}/erudion-standings.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/erudion-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME erudion.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/erudion.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The package's documents, made in the build: the Debian changelog and the launcher's manual
# page compressed as Debian wants them (gzip -9n: no name, no time), the AppStream metainfo with
# the version. The programs' own manual pages come from their help pages (programs/help).
# Who answers for the package, and the project's home, where the screenshots in docs/ are
# published, with the AppStream id that goes with it: set them to the project's own.
set(ERUDION_MAINTAINER "Erudion developers <erudion@example.org>" CACHE STRING
    "The package's maintainer: name <address>")
set(ERUDION_HOMEPAGE "https://erudion.example.org" CACHE STRING "The project's web site")
set(ERUDION_APPSTREAM_ID "org.example.erudion" CACHE STRING "The reverse-DNS AppStream id")
set(ERUDION_DEB_RELEASE 1)
set(ERUDION_DEB_VERSION ${PROJECT_VERSION}-${ERUDION_DEB_RELEASE})
set(package_docs ${PROJECT_BINARY_DIR}/packaging)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${package_docs}/changelog.Debian @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/erudion.metainfo.xml.in
               ${package_docs}/${ERUDION_APPSTREAM_ID}.metainfo.xml @ONLY)
add_custom_command(OUTPUT ${package_docs}/changelog.Debian.gz
                   COMMAND gzip -9nc ${package_docs}/changelog.Debian > ${package_docs}/changelog.Debian.gz
                   DEPENDS ${package_docs}/changelog.Debian)
add_custom_command(OUTPUT ${package_docs}/erudion-launcher.1.gz
                   COMMAND gzip -9nc ${CMAKE_CURRENT_LIST_DIR}/erudion-launcher.1 > ${package_docs}/erudion-launcher.1.gz
                   DEPENDS ${CMAKE_CURRENT_LIST_DIR}/erudion-launcher.1)
add_custom_target(erudion-package-docs ALL DEPENDS ${package_docs}/changelog.Debian.gz
                                                   ${package_docs}/erudion-launcher.1.gz)
install(FILES ${package_docs}/changelog.Debian.gz ${CMAKE_CURRENT_LIST_DIR}/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${package_docs}/erudion-launcher.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${package_docs}/${ERUDION_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The tags lintian gives on purpose, each with its reason.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME erudion)

set(CPACK_PACKAGE_NAME erudion)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${ERUDION_DEB_RELEASE})
set(CPACK_PACKAGE_CONTACT "${ERUDION_MAINTAINER}")
# Whatever the build's type, the package's programs carry no symbols.
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Quiz for school pupils: twenty picture riddles against the clock")
# The lines of the long description as dpkg shows them (at most 80 characters each).
set(CPACK_PACKAGE_DESCRIPTION [=[Эрудион: a participant or team registers, then solves 20 picture riddles in
order, each passed by typing its keyword. The run is timed and ends by itself
after one hour; every run appends one line to the school's results file
res_<school>.txt in a shared results folder.
erudion-standings merges the results files into one ranked table and shows a
live board of the competition for the projector; erudion-riddles makes a
teacher's own set of 20 riddles from pictures and keywords.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The board's menu entry opens its page with xdg-open. libcrypto (libssl3) the programs load
# at its first use, not at their start (sys/LibcryptoPosix.h): no linked library names it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils, libssl3")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wine")
set(CPACK_GENERATOR DEB)
include(CPack)
