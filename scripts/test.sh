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
ctest --test-dir "$PELK_BUILD" --output-on-failure --timeout 120 -j"$(nproc)" "$@" </dev/null
