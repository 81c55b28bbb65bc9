#!/usr/bin/env bash
# Installs what is missing, builds, and starts the billing monitor and the cashier on the embedded
# database with demo data.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
BIN=build/bin
if [ -x "$BIN/MakeDemoDb" ]; then "$BIN/MakeDemoDb" "$BIN"; fi
# The monitor books the timed charges and beats the heartbeat the cashier watches; it stays in
# the tray until "退出监控" (a second copy on this machine ends by itself).
"$BIN/Fennick" &
exec "$BIN/Quillon" "$@"
