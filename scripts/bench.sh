#!/usr/bin/env bash
# Builds the benchmark of the running check and runs it under Wine on a
# private Xvfb display: for two shapes of desktop it prints the check's median
# time next to that of the bare per-window loop, and their ratio; then how the
# check's time grows with the number of windows.
set -euo pipefail
. "$(dirname "$0")/common.sh"

pelk_install_packages
pelk_generate_locales
pelk_build pelk_check_bench pelk_test_helper

trap 'pelk_wine_stop; pelk_xvfb_stop' EXIT
pelk_xvfb_start
pelk_wine_start
log "running the benchmark on display $DISPLAY"
wine "$PELK_BUILD/bin/pelk_check_bench.exe" </dev/null | tr -d '\r'
