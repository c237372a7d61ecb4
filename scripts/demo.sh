#!/usr/bin/env bash
# Installs what is missing, builds, and runs the demo host: it loads the module, renders a few
# hundred frames of a scene, writes a screenshot and exits 0 only when the picture is right.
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
cd "$BUILD_DIR/bin"
rm -f velumbra_demo.png velumbra_demo_toolview.png velumbra_demo_overlay.png velumbra_demo_sounds.png
rc=0
# Text reaches the wide calls through the ANSI code page: GBK (936) under a Chinese locale, which
# Wine takes from LC_ALL.
# The wrapper reads the exit code that Windows gives the demo's process (see cmake/wine-run.sh).
LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 "$SRC/cmake/wine-run.sh" "$BUILD_DIR/bin/velumbra_demo.exe" "$@" || rc=$?
[ -f velumbra_demo.png ] && echo "demo: screenshot file $BUILD_DIR/bin/velumbra_demo.png"
for f in velumbra_demo_toolview.png velumbra_demo_overlay.png velumbra_demo_sounds.png; do
  [ -f "$f" ] && echo "demo: file $BUILD_DIR/bin/$f"
done
exit $rc
