#!/usr/bin/env bash
# Installs the Debian packages the program, its tests and benchmarks need.
# Quick when everything is present: only missing packages trigger apt-get.
set -euo pipefail
PKGS=(
  cmake g++ make ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6 libqt6sql6-ibase qt6-image-formats-plugins libgl-dev
  firebird3.0-server firebird3.0-server-core firebird3.0-utils libfbclient2 firebird-dev
  libxlsxwriter-dev libsodium-dev libcurl4-openssl-dev libzip-dev
  poppler-utils fonts-liberation glabels-data xvfb xauth openbox xdotool python3 python3-openpyxl python3-aiosmtpd python3-docx
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
