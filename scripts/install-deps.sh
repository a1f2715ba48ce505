#!/usr/bin/env bash
# Installs what building, running and testing Эрудион needs on Debian 12. Safe to run again.
set -euo pipefail
packages=(
  cmake g++ make pkg-config
  qt6-base-dev libjpeg-dev libssl-dev libgtest-dev
  fonts-wine fonts-dejavu-core fonts-dejavu-extra
  xvfb xauth openbox xdotool wmctrl x11-xkb-utils x11-utils
  faketime imagemagick libimage-exiftool-perl hyperfine
  desktop-file-utils dpkg-dev file python3 bc
  libreoffice-calc-nogui  # a test opens the standings CSV in Calc (about 200 MB installed)
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
