#!/usr/bin/env bash
# CTest's emulator: runs one Windows executable under Wine with the project's environment and
# exits with the exit code that Windows gives its process.
#
# The code comes from the build's velumbra_runner.exe, which starts the program and asks Windows
# how it ended. Wine's own Unix exit status is not the process's exit code: Wine 8 kills a
# process with SIGKILL when its Unix side is still ending half a second after the process reported
# its exit code, which a loaded machine reaches (status 137 for a test that passed).
set -u
exe=$1; shift
exe=$(cd "$(dirname "$exe")" && pwd)/$(basename "$exe")
name=$(basename "$exe")
VELUMBRA_BUILD=${VELUMBRA_BUILD:-$(cd "$(dirname "$exe")/.." && pwd)}
. "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
runner=$VELUMBRA_BUILD/bin/velumbra_runner.exe
if [ ! -f "$runner" ]; then
  echo "wine-run: $runner is missing: build the project first" >&2
  exit 1
fi
velumbra_start_wine
cd "$(dirname "$exe")"

# A Windows path for Wine's drive Z:, which is the Unix root.
windows_path() { local p=${1//\//\\}; echo "Z:$p"; }

out=$(mktemp)
code_file=$(mktemp)
trap 'rm -f "$out" "$code_file"' EXIT

last_lines() {
  echo "wine-run: the last lines of its output:"
  tail -n 8 "$out" | sed 's/^/wine-run: | /'
}

VELUMBRA_EXIT_CODE_FILE=$(windows_path "$code_file") \
  wine "$runner" "$(windows_path "$exe")" "$@" 2>&1 | tee "$out"
status=${PIPESTATUS[0]}
code=$(head -n 1 "$code_file")
if [ -z "$code" ]; then
  echo "wine-run: $name: no exit code was recorded (the runner's Unix exit status is $status)"
  last_lines
  exit 1
fi
hex=$(printf '0x%08X' "$code")
# A shell exit status keeps the low byte only; a code such as 0x100 must not read as success.
rc=$((code & 0xff))
if [ "$code" -ne 0 ] && [ "$rc" -eq 0 ]; then rc=1; fi
# The runner itself can be killed the same way after it recorded the code, which then stands.
if [ "$status" -ne "$rc" ]; then
  echo "wine-run: note: exit code $hex recorded; the runner's own Unix exit status is $status"
fi

case " $* " in
  *" --gtest"*)
    # A test process and its GoogleTest summary must agree: a summary without failures and an
    # exit code other than 0 (a crash after the last test, in a destructor or a DLL's detach),
    # or exit code 0 without a summary (a process that died half-way), fail either way.
    passed=no
    if grep -q '^\[  PASSED  \]' "$out" && ! grep -q '^\[  FAILED  \]' "$out"; then passed=yes; fi
    if [ "$passed" = yes ] && [ "$code" -ne 0 ]; then
      echo "wine-run: $name printed a summary without failures, but its process ended with exit code $hex"
      last_lines
    elif [ "$passed" = no ] && [ "$code" -eq 0 ]; then
      echo "wine-run: $name ended with exit code 0 but without a test summary free of failures"
      last_lines
      rc=1
    elif [ "$code" -ne 0 ]; then
      echo "wine-run: $name ended with exit code $hex"
    fi
    ;;
  *)
    if [ "$code" -ne 0 ]; then echo "wine-run: $name ended with exit code $hex"; fi
    ;;
esac
exit "$rc"
