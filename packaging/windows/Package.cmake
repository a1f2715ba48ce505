# The Windows distribution, both made from the three programs and the organisers' guide:
#   windows-zip        erudion-<version>-windows-<arch>.zip
#   windows-installer  erudion-<version>-windows-<arch>-setup.exe (NSIS; needs makensis)
set(win_dir ${CMAKE_CURRENT_LIST_DIR})
set(win_stage ${CMAKE_BINARY_DIR}/package-stage)
set(win_base erudion-${PROJECT_VERSION}-windows-${ERUDION_WINDOWS_ARCH})
set(ERUDION_WINDOWS_ZIP ${CMAKE_BINARY_DIR}/${win_base}.zip)
set(ERUDION_WINDOWS_SETUP ${CMAKE_BINARY_DIR}/${win_base}-setup.exe)

# The guide: UTF-8 with a byte-order mark and CR LF, so Notepad on every Windows shows it.
configure_file(${win_dir}/README-ru.txt ${win_stage}/README-ru.txt @ONLY NEWLINE_STYLE CRLF)

if(TARGET erudion AND TARGET erudion-standings AND TARGET erudion-riddles)
  set(win_staged ${win_stage}/erudion.exe ${win_stage}/erudion-standings.exe
                 ${win_stage}/erudion-riddles.exe ${win_stage}/README-ru.txt)
  add_custom_command(
    OUTPUT ${win_stage}/erudion.exe ${win_stage}/erudion-standings.exe
           ${win_stage}/erudion-riddles.exe
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:erudion> $<TARGET_FILE:erudion-standings>
            $<TARGET_FILE:erudion-riddles> ${win_stage}
    DEPENDS erudion erudion-standings erudion-riddles
    VERBATIM)
  add_custom_target(windows-stage DEPENDS ${win_staged})

  add_custom_command(
    OUTPUT ${ERUDION_WINDOWS_ZIP}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${ERUDION_WINDOWS_ZIP}
    COMMAND ${CMAKE_COMMAND} -E tar cf ${ERUDION_WINDOWS_ZIP} --format=zip erudion.exe
            erudion-standings.exe erudion-riddles.exe README-ru.txt
    WORKING_DIRECTORY ${win_stage}
    DEPENDS ${win_staged}
    COMMENT "Packing ${win_base}.zip"
    VERBATIM)
  add_custom_target(windows-zip ALL DEPENDS ${ERUDION_WINDOWS_ZIP})
  add_dependencies(windows-zip windows-stage)

  find_program(ERUDION_MAKENSIS makensis)
  if(ERUDION_MAKENSIS)
    add_custom_command(
      OUTPUT ${ERUDION_WINDOWS_SETUP}
      COMMAND ${ERUDION_MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} -DARCH=${ERUDION_WINDOWS_ARCH}
              -DSTAGE=${win_stage} -DOUTFILE=${ERUDION_WINDOWS_SETUP} -DICON=${ERUDION_WINDOWS_ICON}
              ${win_dir}/installer.nsi
      DEPENDS ${win_staged} ${win_dir}/installer.nsi ${ERUDION_WINDOWS_ICON}
      COMMENT "Making ${win_base}-setup.exe"
      VERBATIM)
    add_custom_target(windows-installer ALL DEPENDS ${ERUDION_WINDOWS_SETUP})
    add_dependencies(windows-installer windows-stage erudion_windows_icon)
  else()
    message(WARNING "makensis not found: no installer (scripts/build-windows.sh installs nsis)")
  endif()
endif()
