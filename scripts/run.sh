#!/usr/bin/env bash
# Installs what is missing, builds the programs into build/, and starts the billing monitor and the
# cashier on the embedded database with demo data. Only what runs is built (the three programs, the
# demo maker, the card-reader component and the slip templates), not the tests or the benchmarks; the
# tests build into a folder of their own (see test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD_DIR=build bash scripts/build.sh Quillon Marrowby Fennick MakeDemoDb report_files
BIN=build/bin
if [ -x "$BIN/MakeDemoDb" ]; then "$BIN/MakeDemoDb" "$BIN"; fi
# The monitor books the timed charges and beats the heartbeat the cashier watches; it stays in
# the tray until "退出监控" (a second copy on this machine ends by itself).
"$BIN/Fennick" &
exec "$BIN/Quillon" "$@"
