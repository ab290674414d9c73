#!/usr/bin/env bash
# Builds Tensimo and the bench simulator, starts the simulator on the local
# ADS router port and runs the program against it from run/work.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" run
"$root/scripts/build.sh" tensimo tensimo-benchsim

# The program writes settings.ini in its working directory, so it runs in a
# copy of the sample installation; later runs keep what was saved there.
mkdir -p "$root/run"
cp -rn "$root/runtime/." "$root/run/"

"$root/build/bin/tensimo-benchsim" --bind 127.0.0.1 --port 48898 &
simulator=$!
trap 'kill "$simulator" 2>/dev/null || true' EXIT

cd "$root/run/work"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  "$root/build/bin/tensimo"
else
  echo "No display found: running Tensimo on a virtual X server (xvfb-run)."
  xvfb-run -a -s "-screen 0 1600x900x24" "$root/build/bin/tensimo"
fi
