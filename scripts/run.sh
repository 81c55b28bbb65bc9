#!/usr/bin/env bash
# Installs what is missing, builds, and starts the cashier on the embedded database with demo data.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
BIN=build/bin
if [ -x "$BIN/MakeDemoDb" ]; then "$BIN/MakeDemoDb" "$BIN"; fi
exec "$BIN/Quillon" "$@"
