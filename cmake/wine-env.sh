# Sourced by the wine wrapper and the run scripts: one Wine prefix per build folder, one Xvfb
# and one persistent wineserver for a whole run. Needs VELUMBRA_BUILD (the build folder).
: "${VELUMBRA_BUILD:?VELUMBRA_BUILD must name the build folder}"
export WINEPREFIX=${WINEPREFIX:-$VELUMBRA_BUILD/wineprefix}
export WINEARCH=win32
export WINEDEBUG=${WINEDEBUG:--all}
# d3dx9 loads the HLSL compiler that the test platform builds beside the executables.
# winedbg would attach to a crashed test and wait. Without it Wine still tries to start it from the
# faulting thread, which after a stack overflow overflows again and ends that thread alone: the
# test main ends the process itself (harness/testmain/CrashExit.h).
export WINEDLLOVERRIDES="d3dcompiler_47=n,b;mscoree=d;mshtml=d;winemenubuilder.exe=d;winedbg.exe=d"

velumbra_start_xvfb() {
  local state=$VELUMBRA_BUILD/xvfb.display pid
  if [ -f "$state" ]; then
    read -r disp pid <"$state" || true
    if [ -n "${pid:-}" ] && kill -0 "$pid" 2>/dev/null; then export DISPLAY=":$disp"; return 0; fi
  fi
  local fifo; fifo=$(mktemp -u); mkfifo "$fifo"
  setsid Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp 9>"$fifo" </dev/null >/dev/null 2>&1 7>&- &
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
  ) 8>"$VELUMBRA_BUILD/.wineprefix.lock" 7>&-
}

# Whether a Wine process whose command line matches the pattern runs in this prefix. Other
# build folders on the machine run Wine processes of the same names in prefixes of their own;
# each process carries its prefix in its environment.
velumbra_prefix_runs() {
  local pid prefix
  for pid in $(pgrep -f "$1"); do
    prefix=$(tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | sed -n 's/^WINEPREFIX=//p') || continue
    if [ -n "$prefix" ] && [ "$prefix" -ef "$WINEPREFIX" ]; then return 0; fi
  done
  return 1
}

# The desktop process has made its desktop window once its own X windows show (about 0.2 s);
# a window made before that would start a second desktop process. Waits 20 s at most.
velumbra_wait_for_desktop() {
  local tries
  for tries in $(seq 100); do
    xwininfo -root -children 2>/dev/null | grep -q '"explorer\.exe"' && return 0
    sleep 0.2
  done
  return 0
}

# Every test process calls this: the first brings the rest up, under a lock so that tests
# starting together neither start two of anything nor see a half-started one. Services and
# desktop are started detached from the caller's output: a Wine process that a test started
# would inherit the test's output and keep the test waiting until that process ended.
velumbra_start_wine() {
  exec 7>"$VELUMBRA_BUILD/.wine-start.lock"
  flock 7
  velumbra_start_xvfb
  velumbra_prepare_wine
  wineserver -p >/dev/null 2>&1 </dev/null 7>&- || true
  if ! velumbra_prefix_runs 'services\.exe'; then
    wineboot >/dev/null 2>&1 </dev/null 7>&- || true
  fi
  # The desktop process that the first window of a run would start otherwise. Started by hand,
  # it stays for the whole run; one that a window started ends whenever no window is left.
  if ! velumbra_prefix_runs 'explorer\.exe /desktop'; then
    setsid wine explorer.exe /desktop >/dev/null 2>&1 </dev/null 7>&- &
    velumbra_wait_for_desktop
  fi
  flock -u 7
  exec 7>&-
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
