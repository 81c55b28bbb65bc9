#!/usr/bin/env bash
# Configures and builds everything into one build folder (programs in <folder>/bin).
# BUILD_DIR: the folder (default build); BUILD_TYPE: the CMake build type (default RelWithDebInfo).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)"
