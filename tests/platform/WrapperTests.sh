#!/usr/bin/env bash
# The Wine wrapper's verdict on a test process: the exit code that Windows gives the process,
# checked against the GoogleTest summary it printed. Runs under bash, with real Wine where a
# process can be made to end that way, and with a stand-in for Wine's loader where only the
# machine's load makes it happen (the runner's own Unix exit cut short by Wine's server).
# Usage: WrapperTests.sh <platform_rig_tests.exe>
set -u
rig=$1
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
wrapper=$src/cmake/wine-run.sh
failures=0
out=$(mktemp)
stand_in=$(mktemp -d)
trap 'rm -rf "$out" "$stand_in"' EXIT

fail() { echo "FAILED: $case_name: $1"; sed 's/^/  | /' "$out"; failures=$((failures + 1)); }

# expect <exit status> <text the output must hold> -- <wrapper arguments...>
expect() {
  local want=$1 text=$2; shift 3
  timeout 120 bash "$wrapper" "$@" >"$out" 2>&1
  local got=$?
  if [ "$got" -eq 124 ]; then fail "the wrapper had not ended two minutes later"; return; fi
  if [ "$want" = nonzero ]; then
    [ "$got" -ne 0 ] || { fail "exit status 0, a failure was expected"; return; }
  elif [ "$got" -ne "$want" ]; then
    fail "exit status $got, $want was expected"; return
  fi
  grep -qF -- "$text" "$out" || fail "the output lacks \"$text\""
}

disabled() { echo "--gtest_brief=1 --gtest_also_run_disabled_tests --gtest_filter=WineRigChild.DISABLED_$1"; }

case_name="a summary without failures and exit code 3"
expect 3 "printed a summary without failures, but its process ended with exit code 0x00000003" -- \
  "$rig" $(disabled PassesAndThenExitsWithCode3)
grep -qF "wine-run: the last lines of its output:" "$out" || fail "the output lacks its last lines"

case_name="a stack overflow"
expect nonzero "ended with exit code 0xC00000FD" -- "$rig" $(disabled OverflowsTheStackOfASecondThread)

# A test whose time runs out: CTest kills the wrapper's processes, the runner among them, and the
# program that the runner started (which is no child of the runner on the Unix side) ends with it.
case_name="the runner killed"
bash "$wrapper" "$rig" $(disabled WaitsForever) >"$out" 2>&1 &
wrapper_pid=$!
runner_pid= program_pid=
for _ in $(seq 300); do
  for pid in $(pgrep -f 'DISABLED_WaitsForever'); do
    case "$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)" in
      *velumbra_runner.exe*) runner_pid=$pid ;;
      *platform_rig_tests.exe*) [ "$pid" != "$wrapper_pid" ] && program_pid=$pid ;;
    esac
  done
  [ -n "$runner_pid" ] && [ -n "$program_pid" ] && break
  sleep 0.1
done
if [ -z "$runner_pid" ] || [ -z "$program_pid" ]; then
  fail "the runner and its program were not found running"
else
  kill -9 "$runner_pid"
  for _ in $(seq 300); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$program_pid" 2>/dev/null; then
    fail "the program still ran 30 s after its runner was killed"
    kill -9 "$program_pid"
  fi
fi
wait "$wrapper_pid"

# The stand-in plays the runner: it prints what FAKE_OUTPUT holds, records FAKE_CODE (if set) as
# the runner does, and is then killed by SIGKILL, as Wine's server kills a process whose Unix
# exit outlasts half a second. Wine's desktop process, which the wrapper may start, is real.
real_wine=$(command -v wine)
cat >"$stand_in/wine" <<STAND_IN
#!/usr/bin/env bash
case "\$1" in *explorer.exe) exec "$real_wine" "\$@" ;; esac
printf '%b' "\$FAKE_OUTPUT"
if [ -n "\${FAKE_CODE:-}" ]; then
  file=\${VELUMBRA_EXIT_CODE_FILE#Z:}
  echo "\$FAKE_CODE" >"\${file//\\\\//}"
fi
kill -9 \$\$
STAND_IN
chmod +x "$stand_in/wine"
summary='[==========] 1 test from 1 test suite ran. (1 ms total)\n[  PASSED  ] 1 test.\n'

case_name="exit code 0 recorded, the runner killed afterwards"
PATH=$stand_in:$PATH FAKE_OUTPUT=$summary FAKE_CODE=0 \
  expect 0 "the runner's own Unix exit status is 137" -- "$rig" --gtest_brief=1

case_name="exit code 0x100 recorded, whose low byte alone would read as success"
PATH=$stand_in:$PATH FAKE_OUTPUT=$summary FAKE_CODE=256 \
  expect 1 "but its process ended with exit code 0x00000100" -- "$rig" --gtest_brief=1

case_name="exit code 0 recorded, no summary"
PATH=$stand_in:$PATH FAKE_OUTPUT='[ RUN      ] A.B\n' FAKE_CODE=0 \
  expect 1 "ended with exit code 0 but without a test summary free of failures" -- "$rig" --gtest_brief=1

case_name="a summary, no exit code recorded"
PATH=$stand_in:$PATH FAKE_OUTPUT=$summary FAKE_CODE= \
  expect 1 "no exit code was recorded (the runner's Unix exit status is 137)" -- "$rig" --gtest_brief=1

if [ "$failures" -ne 0 ]; then
  echo "$failures wrapper case(s) failed"
  exit 1
fi
echo "all wrapper cases passed"
