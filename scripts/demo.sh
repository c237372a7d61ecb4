#!/usr/bin/env bash
# Installs what is missing, builds, and runs the demo host: it loads the module, renders a scene
# and writes a screenshot.
set -euo pipefail
SRC=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export BUILD_DIR=${BUILD_DIR:-$SRC/build}
bash "$SRC/scripts/setup.sh"
bash "$SRC/scripts/build.sh"
export VELUMBRA_BUILD=$BUILD_DIR
. "$SRC/cmake/wine-env.sh"
trap velumbra_stop_wine EXIT
velumbra_start_wine
cd "$BUILD_DIR/bin"
wine velumbra_demo.exe "$@"
