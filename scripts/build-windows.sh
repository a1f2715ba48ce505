#!/usr/bin/env bash
# Builds the Windows programs on Debian 12 with the MinGW-w64 cross compiler, into build-windows/:
#   erudion.exe, erudion-standings.exe (x64), erudion-<version>-windows-x64.zip and
#   erudion-<version>-windows-x64-setup.exe; the same for 32-bit Windows in build-windows/i686/
#   (erudion-<version>-windows-x86.zip and -x86-setup.exe).
# Installs what is missing first (cross compilers, Wine for the tests, NSIS, 7-Zip that the tests
# open the installers with, the Russian locale the tests run Wine in, ImageMagick for the pictures
# the tests compare scaled ones with, faketime for the run past the hour). Safe to run again.
# Wine runs the 64-bit programs only: Debian's 32-bit Wine (wine32:i386) needs the i386 libraries
# at the versions of the installed amd64 ones, which the archive no longer has where the system
# is older than it, so adding it would upgrade the system. The 32-bit programs and packages are
# checked without running them.
# The keyword digest generator is built for and run on this machine (build-windows/host/).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
source scripts/lib/apt.sh

packages=(
  cmake g++ make pkg-config libssl-dev libicu-dev googletest ccache
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64-x86-64
  binutils-mingw-w64-i686 wine wine64 nsis 7zip python3
  xvfb xauth openbox xdotool x11-utils x11-xkb-utils fonts-wine locales imagemagick
  faketime
)
install_missing_packages "${packages[@]}"

# The Windows tests run as on a Russian Windows (code page 1251, Russian user settings): Wine
# takes that from the locale ru_RU.UTF-8, which Debian generates only when asked. It is enabled
# in /etc/locale.gen, so that an upgrade of the locales package, which generates them anew from
# that list, keeps it.
if ! locale -a 2>/dev/null | grep -qix 'ru_RU\.utf-\?8'; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo sed -i 's/^# *\(ru_RU\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -qx 'ru_RU\.UTF-8 UTF-8' /etc/locale.gen ||
    echo 'ru_RU.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
  $sudo locale-gen >/dev/null
fi

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$here}"
fi
jobs="$(nproc)"

# 64-bit: both programs, the tests (of the 32-bit packages too), the zip and the installer.
cmake -S . -B build-windows -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-x86_64.cmake \
  -DERUDION_WINDOWS_X86_BUILD="$here/build-windows/i686" "${launcher[@]}" >/dev/null
cmake --build build-windows -j"$jobs"

# 32-bit, for older school PCs: the two programs, the zip and the installer (not run here).
cmake -S . -B build-windows/i686 -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-i686.cmake "${launcher[@]}" >/dev/null
cmake --build build-windows/i686 -j"$jobs" --target erudion erudion-standings windows-zip \
  windows-installer

echo "Built into build-windows/:"
ls -l build-windows/programs/erudion/erudion.exe build-windows/programs/standings/erudion-standings.exe \
  build-windows/i686/programs/erudion/erudion.exe build-windows/i686/programs/standings/erudion-standings.exe \
  build-windows/erudion-*-windows-x64.zip build-windows/erudion-*-windows-x64-setup.exe \
  build-windows/i686/erudion-*-windows-x86.zip build-windows/i686/erudion-*-windows-x86-setup.exe |
  awk '{print "  " $5 " bytes  " $NF}'
