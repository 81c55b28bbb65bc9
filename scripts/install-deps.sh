#!/usr/bin/env bash
# Installs what the build, the programs and the tests need from Debian's packages (as root).
# With --list it only prints the packages, one a line (CI checks the list against what the build uses).
set -euo pipefail
PACKAGES=(cmake g++ make pkg-config qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql qt6-charts-dev libqt6opengl6-dev
  libgl-dev libsodium-dev libicu-dev libgtest-dev libbenchmark-dev postgresql fonts-wqy-zenhei xvfb xauth cups-client
  tzdata libsqlite3-dev qt6-translations-l10n)
if [ "${1:-}" = --list ]; then
  printf '%s\n' "${PACKAGES[@]}"
  exit 0
fi
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
