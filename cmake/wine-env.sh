# Sourced by the wine wrapper and the run scripts: one Wine prefix per build folder, one Xvfb
# and one persistent wineserver for a whole run. Needs VELUMBRA_BUILD (the build folder).
: "${VELUMBRA_BUILD:?VELUMBRA_BUILD must name the build folder}"
export WINEPREFIX=${WINEPREFIX:-$VELUMBRA_BUILD/wineprefix}
export WINEARCH=win32
export WINEDEBUG=${WINEDEBUG:--all}
# d3dx9 loads the HLSL compiler that the test platform builds beside the executables.
# winedbg would attach to a crashed test and wait; without it the crash ends the process.
export WINEDLLOVERRIDES="d3dcompiler_47=n,b;mscoree=d;mshtml=d;winemenubuilder.exe=d;winedbg.exe=d"

velumbra_start_xvfb() {
  local state=$VELUMBRA_BUILD/xvfb.display pid
  if [ -f "$state" ]; then
    read -r disp pid <"$state" || true
    if [ -n "${pid:-}" ] && kill -0 "$pid" 2>/dev/null; then export DISPLAY=":$disp"; return 0; fi
  fi
  local fifo; fifo=$(mktemp -u); mkfifo "$fifo"
  setsid Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp 9>"$fifo" </dev/null >/dev/null 2>&1 &
  pid=$!
  read -r disp <"$fifo"; rm -f "$fifo"
  echo "$disp $pid" >"$state"
  export DISPLAY=":$disp"
}

velumbra_prepare_wine() {
  (
    flock 8
    if [ ! -f "$WINEPREFIX/.velumbra-ready" ]; then
      mkdir -p "$WINEPREFIX"
      wineboot -i >/dev/null 2>&1 || true
      wineserver -w
      touch "$WINEPREFIX/.velumbra-ready"
    fi
  ) 8>"$VELUMBRA_BUILD/.wineprefix.lock"
}

velumbra_start_wine() {
  velumbra_start_xvfb
  velumbra_prepare_wine
  wineserver -p >/dev/null 2>&1 </dev/null || true
  # Bring up Wine's services now, detached from the caller's output: a service started by the
  # first test would inherit CTest's pipes and keep CTest waiting after the test ends.
  wineboot >/dev/null 2>&1 </dev/null || true
  # Likewise the desktop process that the first window of a run would start.
  if ! pgrep -f 'explorer.exe /desktop' >/dev/null 2>&1; then
    setsid wine explorer.exe /desktop >/dev/null 2>&1 </dev/null &
  fi
}

velumbra_stop_wine() {
  wineserver -k >/dev/null 2>&1 || true
  local state=$VELUMBRA_BUILD/xvfb.display disp pid
  if [ -f "$state" ]; then
    read -r disp pid <"$state" || true
    [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true
    rm -f "$state"
  fi
}
