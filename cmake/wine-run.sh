#!/usr/bin/env bash
# CTest's emulator: runs one Windows executable under Wine with the project's environment.
set -u
exe=$1; shift
VELUMBRA_BUILD=${VELUMBRA_BUILD:-$(cd "$(dirname "$exe")/.." && pwd)}
. "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
velumbra_start_wine
cd "$(dirname "$exe")"
exec wine "$exe" "$@"
