#!/usr/bin/env bash
# Configures and builds into one build folder (programs in <folder>/bin): everything, or only the
# targets named as arguments.
# BUILD_DIR: the folder (default build); BUILD_TYPE: the CMake build type (default RelWithDebInfo);
# JOBS: how many compile jobs run at once (default: one per core).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$BUILD_DIR" -j "${JOBS:-$(nproc)}" "${targets[@]}"
