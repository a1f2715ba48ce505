#!/usr/bin/env bash
# Installs what building, running and testing Эрудион needs on Debian 12. Safe to run again.
set -euo pipefail
source "$(dirname "$0")/lib/apt.sh"
packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-svg-dev libjpeg-dev libssl-dev libgtest-dev
  libicu-dev  # letter case of a riddle set's answers (sys/CaseFoldPosix.cpp)
  fonts-wine fonts-dejavu-core fonts-dejavu-extra
  xvfb xauth openbox xdotool wmctrl x11-xkb-utils x11-utils xclip
  # Wayland sessions: mutter (headless, on its own session bus) with Xwayland, weston, and Qt's
  # Wayland platform
  mutter xwayland dbus weston qt6-wayland
  faketime imagemagick libimage-exiftool-perl hyperfine
  desktop-file-utils dpkg-dev file python3 bc
  lintian appstream man-db  # the package checked as a review would: lintian, AppStream, manual pages
  libfuse3-dev fuse3  # a test file system: a results folder on a share without hard links
  libreoffice-calc-nogui  # a test opens the standings CSV in Calc (about 200 MB installed)
  chromium  # a test shows the live board's page in a real browser (about 300 MB installed)
  poppler-utils  # a test reads the diplomas Chromium printed to PDF (pdfinfo, pdftotext)
  # The share's test bed (tests/share): smbd on the host, the PCs as qemu guests with Debian's
  # kernel (unpacked, with its modules listed by depmod) and a debootstrap root; cifs-utils is
  # only in the guests' root
  qemu-system-x86 samba debootstrap busybox-static cpio kmod socat
)
install_missing_packages "${packages[@]}"
