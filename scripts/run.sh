#!/usr/bin/env bash
# Installs what is missing, builds the programs into build/, and starts the billing monitor and the
# cashier on the embedded database with demo data. The tests build into a folder of their own (see
# test.sh), so running the tests and then this never rebuilds everything.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD_DIR=build bash scripts/build.sh
BIN=build/bin
if [ -x "$BIN/MakeDemoDb" ]; then "$BIN/MakeDemoDb" "$BIN"; fi
# The monitor books the timed charges and beats the heartbeat the cashier watches; it stays in
# the tray until "退出监控" (a second copy on this machine ends by itself).
"$BIN/Fennick" &
exec "$BIN/Quillon" "$@"
