#!/usr/bin/env bash
# Installs what is missing, builds the programs into build/, and starts the cashier on the embedded
# database with demo data. The tests build into a folder of their own (see test.sh), so running the
# tests and then this never rebuilds everything.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD_DIR=build bash scripts/build.sh
BIN=build/bin
if [ -x "$BIN/MakeDemoDb" ]; then "$BIN/MakeDemoDb" "$BIN"; fi
exec "$BIN/Quillon" "$@"
