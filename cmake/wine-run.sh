#!/usr/bin/env bash
# CTest's emulator: runs one Windows executable under Wine with the project's environment.
set -u
exe=$1; shift
VELUMBRA_BUILD=${VELUMBRA_BUILD:-$(cd "$(dirname "$exe")/.." && pwd)}
. "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
velumbra_start_wine
cd "$(dirname "$exe")"
case " $* " in
  *" --gtest"*)
    # A test process that dies without GoogleTest's summary failed, whatever its exit code:
    # Wine can report 0 for a process that ended in an unhandled exception.
    out=$(mktemp)
    wine "$exe" "$@" 2>&1 | tee "$out"
    rc=${PIPESTATUS[0]}
    if [ "$rc" -eq 0 ] && ! grep -q '^\[  PASSED  \]' "$out"; then
      echo "wine-run: $(basename "$exe") ended without its test summary"
      rc=1
    fi
    rm -f "$out"
    exit "$rc"
    ;;
esac
exec wine "$exe" "$@"
