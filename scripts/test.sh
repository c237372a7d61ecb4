#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite under Wine.
set -euo pipefail
SRC=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export BUILD_DIR=${BUILD_DIR:-$SRC/build}
. "$SRC/scripts/one-run.sh"
bash "$SRC/scripts/setup.sh"
bash "$SRC/scripts/build.sh"
export VELUMBRA_BUILD=$BUILD_DIR
. "$SRC/cmake/wine-env.sh"
trap velumbra_stop_wine EXIT
velumbra_start_wine
cd "$BUILD_DIR"
# Pictures of failed pixel comparisons belong to this run only.
rm -rf "$BUILD_DIR/bin/test-failures"
ctest --output-on-failure -j"${TEST_JOBS:-$(nproc)}" "$@"
