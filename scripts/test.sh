#!/usr/bin/env bash
# Installs what is missing, builds pelk with every test and runs them under
# Wine on a private Xvfb display. Exits with ctest's status.
set -euo pipefail
. "$(dirname "$0")/common.sh"

pelk_install_packages
pelk_generate_locales
pelk_build

trap 'pelk_wine_dpi_stop; pelk_wine_stop; pelk_xvfb_stop' EXIT
pelk_xvfb_start
pelk_wine_start
pelk_wine_dpi_start
log "running the tests on display $DISPLAY"
# Extra arguments go to ctest, e.g. -R TextFile to run a part of the suite.
status=0
ctest --test-dir "$PELK_BUILD" --output-on-failure --timeout 120 -j"$(nproc)" "$@" </dev/null || status=$?
# The clang build comes after the tests, not beside them: the end-to-end
# tests wait on real windows and must not share the cores with a compiler.
clang_log="$PELK_BUILD/clang.log"
log "building with clang into $PELK_BUILD/clang (log: $clang_log)"
if pelk_build_clang >"$clang_log" 2>&1; then
  log "clang build: no warnings, no errors"
else
  log "clang build failed:"
  grep -E 'warning|error' "$clang_log" | head -50 >&2 || tail -30 "$clang_log" >&2
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
