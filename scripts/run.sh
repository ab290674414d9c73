#!/usr/bin/env bash
# Builds Tensimo and the bench simulator, starts the simulator on a free
# loopback port and runs the program against it, and only it, from run/work.
# Closing the window (or Ctrl+C here) stops both.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" run
"$root/scripts/build.sh" tensimo tensimo-benchsim

# The program writes settings.ini in its working directory, so it runs in a
# copy of the sample installation; later runs keep what was saved there.
mkdir -p "$root/run"
cp -rn "$root/runtime/." "$root/run/"
for secret in installation.ini passwords.ini; do
  [ ! -e "$root/run/work/$secret" ] || chmod 600 "$root/run/work/$secret"
done

# Port 0: the simulator takes a free port and names it, so a real ADS router
# on 48898 is never reached and a busy port cannot be mistaken for ours.
log=$(mktemp)
"$root/build/bin/tensimo-benchsim" --bind 127.0.0.1 --port 0 >"$log" 2>&1 &
simulator=$!
trap 'kill "$simulator" 2>/dev/null || true; wait "$simulator" 2>/dev/null || true; rm -f "$log"' EXIT

port=""
for _ in $(seq 100); do
  port=$(sed -n 's/^tensimo-benchsim listening on 127\.0\.0\.1:\([0-9][0-9]*\),.*/\1/p' "$log")
  [ -z "$port" ] && kill -0 "$simulator" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$port" ]; then
  echo "The bench simulator did not come up, so Tensimo was not started:" >&2
  cat "$log" >&2
  exit 1
fi

# Rewritten on every run: the program talks to this simulator and nothing else.
cat >"$root/run/work/ads.ini" <<INI
; Written by scripts/run.sh for the bench simulator it started (pid $simulator).
[router]
host=127.0.0.1
port=$port
INI

echo "Bench simulator on 127.0.0.1:$port. Close the Tensimo window or press Ctrl+C to stop both."
cd "$root/run/work"
# The program runs in a process group of its own (with xvfb-run's X server),
# so a signal to this script stops all of it: the program first, which ends
# as "Exit" ends it while its display is still there, then the rest.
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  setsid "$root/build/bin/tensimo" &
else
  echo "No display found: Tensimo runs on a virtual X server (xvfb-run), where its window cannot be seen."
  echo "Press Ctrl+C to stop it. To see the window, run this from a desktop session."
  setsid xvfb-run -a -s "-screen 0 1600x900x24" "$root/build/bin/tensimo" &
fi
group=$!

# The program's processes in that group, found without procps.
program_pids() {
  local stat pid comm state ppid pgrp rest
  for stat in /proc/[0-9]*/stat; do
    read -r pid comm state ppid pgrp rest 2>/dev/null <"$stat" || continue
    if [ "$pgrp" = "$group" ] && [ "$comm" = "(tensimo)" ]; then echo "$pid"; fi
  done
}

stop_program() {
  local pid
  for pid in $(program_pids); do kill -TERM "$pid" 2>/dev/null || true; done
  for _ in $(seq 100); do
    [ -n "$(program_pids)" ] || break
    sleep 0.1
  done
  kill -TERM -- "-$group" 2>/dev/null || true
}
trap stop_program TERM INT HUP

status=0
# A trapped signal ends a wait early; the group is waited for to its end.
while kill -0 "$group" 2>/dev/null; do
  wait "$group" || status=$?
done
exit "$status"
