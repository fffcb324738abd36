#!/usr/bin/env bash
# Installs every package the project needs on Debian 12 (run as root).
set -euo pipefail
packages=(
  cmake ninja-build g++ python3 pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils firebird3.0-server
  zlib1g-dev libcurl4-openssl-dev libxlsxwriter-dev
  fonts-dejavu-core
  # xdg-email hands a message with attachments to the user's mail program
  xdg-utils
  # read-back tools of the report device tests
  poppler-utils unrtf python3-openpyxl libxml2-utils gnumeric gnumeric-plugins-extra
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
