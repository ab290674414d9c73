#!/usr/bin/env bash
# Installs what building, running and testing Tensimo need on Debian 12.
# Safe to run again: only missing packages are installed.
set -euo pipefail

packages=(build-essential cmake pkg-config qtbase5-dev libqwt-qt5-dev fonts-dejavu-core fonts-liberation2
          libqt5sql5-sqlite libqt5sql5-psql libpq-dev libsodium-dev libssl-dev
          qttools5-dev qttools5-dev-tools qttranslations5-l10n)
# The lab view: its HTTP library and the chart library its pages load.
packages+=(libcpp-httplib-dev libjs-dygraphs)
# The icon rendered from its SVG, and the manual pages from each --help.
packages+=(librsvg2-bin help2man)
# The archive tests start a real PostgreSQL server.
if [ "${1:-}" = test ]; then
  packages+=(postgresql-15)
fi
if [ "${1:-}" = test ]; then
  # The installation test builds the .deb: dpkg-shlibdeps needs both.
  packages+=(dpkg-dev file)
  # ... and checks it as Debian would, its desktop entry too.
  packages+=(lintian desktop-file-utils)
  # The installed program's window icon is read from its X window.
  packages+=(x11-utils)
  # The fuzz targets: clang with libFuzzer and the sanitizers' runtimes.
  packages+=(clang libclang-rt-14-dev)
  # The lab view's pages are tested in a headless browser.
  packages+=(chromium)
  # The reports' signatures are read back from the PDF's text.
  packages+=(poppler-utils)
fi
if [ "${1:-}" = run ] || [ "${1:-}" = test ]; then
  # Lets the program run without a desktop session (the run command's test too).
  packages+=(xvfb xauth)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# The interop test drives the simulator with a Node.js ADS client.
if [ "${1:-}" = test ] && ! command -v npm >/dev/null 2>&1; then
  missing+=(nodejs npm)
fi

if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
