#!/usr/bin/env bash
# Installs the Debian 12 packages that build, test and run DrawDesk. Safe to run again.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config clang-format
  qt6-base-dev qt6-declarative-dev qml6-module-qtquick qml6-module-qtquick-controls
  qml6-module-qtquick-window qml6-module-qtquick-layouts qml6-module-qtquick-templates
  qml6-module-qtqml-workerscript qml6-module-qtqml-models qt6-shadertools-dev
  libhpdf-dev libqrencode-dev nlohmann-json3-dev libcurl4-openssl-dev libsqlite3-dev libsodium-dev
  libpq-dev postgresql
  libboost-dev libgtest-dev libgmock-dev libbenchmark-dev
  libqt6svg6 poppler-utils xvfb xauth x11-utils libgl1-mesa-dri cups-client xdg-utils fonts-liberation
  qml6-module-quick3d
  zbar-tools faketime cups libhowardhinnant-date-dev tzdata libxcb1-dev
  clang libclang-rt-14-dev dpkg-dev libssl-dev openssl ca-certificates
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
