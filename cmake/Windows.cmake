# Settings of the Windows build (cross-compiled with MinGW-w64, see scripts/build-windows.sh).

# Every program stands alone: the C++ and GCC run-time and the threads library are linked in,
# so an .exe imports only DLLs that come with Windows (tests/packaging/windows/imports_test.sh checks).
add_link_options(-static)
# Release as the Linux build optimises (-O2), and stripped: the programs are shipped.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
add_link_options($<$<CONFIG:Release>:-s>)

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(ERUDION_WINDOWS_ARCH x64)
else()
  set(ERUDION_WINDOWS_ARCH x86)
endif()

# The program's icon as an .ico file (the generated pictures from 16 to 256 px: the title bar's
# and the taskbar's, Explorer's), for the installer and for erudion.exe's resources: target
# erudion_windows_icon, file ${ERUDION_WINDOWS_ICON}.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
set(ERUDION_WINDOWS_ICON ${CMAKE_BINARY_DIR}/erudion.ico)
set(icon_pngs)
foreach(size 16 24 32 48 64 128 256)
  list(APPEND icon_pngs ${PROJECT_SOURCE_DIR}/assets/icons/erudion-${size}.png)
endforeach()
add_custom_command(
  OUTPUT ${ERUDION_WINDOWS_ICON}
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/packaging/windows/make_ico.py
          ${ERUDION_WINDOWS_ICON} ${icon_pngs}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/windows/make_ico.py ${icon_pngs}
  COMMENT "Making erudion.ico"
  VERBATIM)
add_custom_target(erudion_windows_icon DEPENDS ${ERUDION_WINDOWS_ICON})

# Version information for a program's file properties: `description` as shown by Explorer,
# `name` the file name without ".exe".
function(erudion_windows_version_info target description name)
  set(ERUDION_RC_DESCRIPTION "${description}")
  set(ERUDION_RC_NAME "${name}")
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}-version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/VersionInfo.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()

# Programs that the build runs, built for this machine from the same sources (build-windows/host):
# the keyword digest generator, the keyword printer and the riddle-set maker for the shell-driven
# tests, and the Linux erudion-standings that the Windows one is compared with. Rebuilt when
# their sources change; cache ERUDION_KEYWORD_DIGESTS_TOOL to name a generator built elsewhere.
if(CMAKE_CROSSCOMPILING AND NOT ERUDION_KEYWORD_DIGESTS_TOOL)
  include(ExternalProject)
  set(ERUDION_HOST_DIR ${CMAKE_BINARY_DIR}/host)
  set(host_launcher "")
  if(CMAKE_CXX_COMPILER_LAUNCHER)
    set(host_launcher -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER})
  endif()
  set(ERUDION_KEYWORD_DIGESTS_TOOL ${ERUDION_HOST_DIR}/core/erudion-keyword-digests)
  set(ERUDION_HOST_TEST_KEYWORDS ${ERUDION_HOST_DIR}/tests/erudion-test-keywords)
  set(ERUDION_HOST_TEST_RIDDLE_SET ${ERUDION_HOST_DIR}/tests/erudion-test-riddle-set)
  set(ERUDION_HOST_STANDINGS ${ERUDION_HOST_DIR}/programs/standings/erudion-standings)
  ExternalProject_Add(erudion_host_tools
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${ERUDION_HOST_DIR}
    CMAKE_ARGS -DERUDION_QT=OFF -DBUILD_TESTING=ON -DERUDION_SKIP= -DCMAKE_BUILD_TYPE=Release
               ${host_launcher}
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target erudion-keyword-digests
                  erudion-test-keywords erudion-test-riddle-set erudion-standings
    BUILD_BYPRODUCTS ${ERUDION_KEYWORD_DIGESTS_TOOL} ${ERUDION_HOST_TEST_KEYWORDS}
                     ${ERUDION_HOST_TEST_RIDDLE_SET} ${ERUDION_HOST_STANDINGS}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    USES_TERMINAL_BUILD ON)
endif()

# Tests of Windows programs run under Wine, in a prefix of this build's own, as a Russian Windows
# with Tahoma (tests/packaging/windows/russian-windows.sh, used by wine-run.sh). Nothing Windows is
# ever run while building: the test programs' lists of tests are taken when the tests run (with
# Wine) or not at all (without it: the tests are built and left out).
if(CMAKE_CROSSCOMPILING AND BUILD_TESTING)
  set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
  find_program(ERUDION_WINE wine)
  set(ERUDION_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix CACHE PATH "Wine prefix for the tests")
  if(EXISTS "${ERUDION_WINE}" AND ERUDION_WINDOWS_ARCH STREQUAL "x64")
    set(ERUDION_WINE_RUN ${PROJECT_SOURCE_DIR}/tests/packaging/windows/wine-run.sh ${ERUDION_WINE_PREFIX})
    set(CMAKE_CROSSCOMPILING_EMULATOR ${ERUDION_WINE_RUN})
    # The prefix is made by the build, once (about 20 s on a fresh machine).
    add_custom_command(OUTPUT ${ERUDION_WINE_PREFIX}/system.reg
                       COMMAND ${ERUDION_WINE_RUN} cmd /c exit 0
                       COMMENT "Making the Wine prefix for the tests" VERBATIM)
    add_custom_target(erudion_wine_prefix ALL DEPENDS ${ERUDION_WINE_PREFIX}/system.reg)
  else()
    message(WARNING "No `wine` command for the ${ERUDION_WINDOWS_ARCH} programs (Debian's package "
                    "wine): the Windows tests are built but left out")
    set(ERUDION_WINE_RUN "")
  endif()
endif()
