#!/usr/bin/env bash
# Installs what is missing, builds Velloc and runs every test.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
./scripts/install-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev
export QT_QPA_PLATFORM=offscreen VELLOC_UNATTENDED=1
ctest --preset dev "$@"
