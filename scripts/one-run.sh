# Sourced by the run scripts before they build: one run at a time in a build folder. A run
# rebuilds the folder's executables and ends by stopping the Wine server and the Xvfb that
# every run in the folder shares, so a second run waits for the first instead of losing its
# test processes half-way. The script starts again under the lock, with the lock's path set.
if [ -z "${VELUMBRA_RUN_LOCK:-}" ]; then
  mkdir -p "$BUILD_DIR"
  export VELUMBRA_RUN_LOCK=$BUILD_DIR/.run.lock
  if ! flock -n "$VELUMBRA_RUN_LOCK" true; then
    echo "$(basename "$0"): another run is using $BUILD_DIR; waiting for it to end" >&2
  fi
  # -o: the lock stays with flock itself, not with the daemons that the run starts.
  exec flock -o "$VELUMBRA_RUN_LOCK" bash "$0" "$@"
fi
