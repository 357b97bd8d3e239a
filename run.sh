#!/usr/bin/env bash
# Installs what is missing, builds Velloc and starts it. Arguments go to the program.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
./scripts/install-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev
prog=build/velloc/velloc
if [ ! -x "$prog" ]; then prog=build/velloc/velloc-cli; set -- --help; fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "$(basename "$prog")" = velloc ]; then
    echo "No display found: starting Velloc under a virtual X server (xvfb-run)." >&2
    exec xvfb-run -a "$prog" "$@"
fi
exec "$prog" "$@"
