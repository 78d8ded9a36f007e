#!/usr/bin/env bash
# Builds the benchmarks and runs them under Wine on a private Xvfb display:
# for two shapes of desktop, the running check's median time next to that of
# the bare per-window loop, and their ratio; how the check's time grows with
# the number of windows; the time per file of registering 100 to 10,000 files
# and of loading pelk.ini with as many; then the cost of the heap-leak checker
# against the runtime's default allocator.
set -euo pipefail
. "$(dirname "$0")/common.sh"

pelk_install_packages
pelk_generate_locales
pelk_build pelk_check_bench pelk_test_helper pelk_register_bench pelk_heapchecker_bench

trap 'pelk_wine_stop; pelk_xvfb_stop' EXIT
pelk_xvfb_start
pelk_wine_start
log "running the benchmark on display $DISPLAY"
wine "$PELK_BUILD/bin/pelk_check_bench.exe" </dev/null | tr -d '\r'
wine "$PELK_BUILD/bin/pelk_register_bench.exe" </dev/null | tr -d '\r'
wine "$PELK_BUILD/bin/pelk_heapchecker_bench.exe" </dev/null | tr -d '\r'
