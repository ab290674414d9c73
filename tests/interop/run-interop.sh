#!/bin/sh
# Runs interop.js against the given tensimo-benchsim. Installs the locked
# ads-client into node_modules here when it is missing. Exit 77 (skipped)
# when Node.js or npm is not installed.
set -eu

if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
    echo "Node.js or npm not found: interop test skipped"
    exit 77
fi

benchsim="$1"
here=$(cd "$(dirname "$0")" && pwd)

install_client() {
    if [ ! -f "$here/node_modules/ads-client/package.json" ]; then
        (cd "$here" && npm ci --no-audit --no-fund --ignore-scripts)
    fi
}

# Two test runs at once must not both unpack into the same folder.
if command -v flock >/dev/null 2>&1; then
    lock="${TMPDIR:-/tmp}/tensimo-interop-npm.lock"
    exec 9>"$lock"
    flock 9
    install_client
    flock -u 9
else
    install_client
fi

exec node "$here/interop.js" "$benchsim"
