#!/bin/sh
# Runs browser.js with the given checks file. Installs the locked
# puppeteer-core into node_modules here when it is missing (no browser is
# downloaded: the checks name Debian's chromium).
set -eu
here=$(cd "$(dirname "$0")" && pwd)

install_driver() {
    if [ ! -f "$here/node_modules/puppeteer-core/package.json" ]; then
        (cd "$here" && npm ci --no-audit --no-fund --ignore-scripts)
    fi
}

# Two test runs at once must not both unpack into the same folder.
exec 9>"${TMPDIR:-/tmp}/tensimo-web-browser-npm.lock"
flock 9
install_driver
flock -u 9

exec node "$here/browser.js" "$1"
