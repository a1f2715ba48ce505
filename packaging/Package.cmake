# Installing and the Debian package: `cpack -G DEB` in the build folder.
include(GNUInstallDirs)
foreach(program erudion-standings erudion-riddles)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
install(PROGRAMS ${CMAKE_CURRENT_LIST_DIR}/erudion-launcher DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/erudion.desktop ${CMAKE_CURRENT_LIST_DIR}/erudion-board.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/erudion-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME erudion.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/erudion.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_PACKAGE_NAME erudion)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Erudion team <erudion@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Quiz for school pupils: twenty picture riddles against the clock")
set(CPACK_PACKAGE_DESCRIPTION "Эрудион: a participant or team registers, then solves 20 picture riddles in order, each passed by typing its keyword. The run is timed and ends by itself after one hour; every run appends one line to the school's results file res_<school>.txt. erudion-standings merges the results files into one ranked table; erudion-riddles makes a teacher's own set of 20 riddles from pictures and keywords.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wine")
set(CPACK_GENERATOR DEB)
include(CPack)
