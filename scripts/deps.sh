#!/usr/bin/env bash
# Installs the Debian packages KARO needs to build, run and test, if any are
# missing: as root with apt-get, otherwise with sudo, otherwise it prints the
# exact command and stops.
set -euo pipefail

packages=(
  cmake make g++
  qt6-base-dev
  libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  gcc-arm-none-eabi libnewlib-arm-none-eabi
  libmgba-dev
  zlib1g-dev tiled
  desktop-file-utils shared-mime-info groff-base dpkg-dev file
  locales
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

command="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y ${missing[*]}"
echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  bash -c "$command"
elif command -v sudo >/dev/null 2>&1; then
  sudo bash -c "$command"
else
  echo "Please run as root:" >&2
  echo "  $command" >&2
  exit 1
fi
