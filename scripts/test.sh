#!/usr/bin/env bash
# Installs what is missing, builds, starts a local PostgreSQL and runs every test on both databases.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# Tests need no optimisation, and an unoptimised build is much quicker to make.
BUILD_TYPE=Debug bash scripts/build.sh
source scripts/test-postgres.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build -j "$(nproc)" --output-on-failure --timeout 300
