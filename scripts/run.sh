#!/usr/bin/env bash
# Installs what is missing, builds pelk and runs it under Wine on your display.
# Without a display it starts a virtual one, saves a screenshot of pelk's
# window and closes pelk again.
set -euo pipefail
export PELK_WINE_PREFIX_NAME=wineprefix-run
# pelk speaks the user's language: the locale that the shell gives (LC_ALL,
# LC_MESSAGES or LANG) becomes Wine's. Japanese, or no locale at all (C,
# POSIX), shows pelk as it was made; any other, English.
user_locale=${LC_ALL:-${LC_MESSAGES:-${LANG:-}}}
. "$(dirname "$0")/common.sh"

pelk_install_packages
pelk_generate_locales
pelk_build pelk
exe="$PELK_BUILD/bin/pelk.exe"

# Called after pelk_wine_start, which sets the Japanese locale of the tests.
use_user_locale() {
  case "$user_locale" in
    '' | C | C.* | POSIX | ja_*) ;;
    *)
      # A locale that this machine lacks would leave Wine without one.
      if locale -a 2>/dev/null | grep -qix "$(sed 's/\.UTF-8$/.utf8/I' <<<"$user_locale")"; then
        export LC_ALL="$user_locale" LANG="$user_locale"
      else
        export LC_ALL=en_US.UTF-8 LANG=en_US.UTF-8
      fi
      log "running pelk under the locale $LC_ALL"
      ;;
  esac
}

trap 'pelk_wine_stop; pelk_xvfb_stop' EXIT
# On a desktop its window manager frames pelk's windows; on the virtual
# display there is none, so Wine draws the frames itself.
managed() {
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d "$1" /f </dev/null >/dev/null 2>&1 || true
}

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  pelk_wine_start
  use_user_locale
  managed Y
  log "running pelk on display $DISPLAY; its settings go to $PELK_BUILD/bin/pelk.ini"
  wine "$exe" "$@"
  exit 0
fi

shot="$PELK_BUILD/pelk-screenshot.png"
pelk_xvfb_start
log "no display found: started a virtual one ($DISPLAY)"
pelk_wine_start
use_user_locale
managed N
wine "$exe" "$@" </dev/null >/dev/null 2>&1 &
pelk_pid=$!
win=
for _ in $(seq 150); do
  win=$(xdotool search --onlyvisible --name '^pelk' 2>/dev/null | head -n 1) && [ -n "$win" ] && break
  sleep 0.2
done
if [ -z "$win" ]; then
  log "pelk's window did not appear"
  kill "$pelk_pid" 2>/dev/null || true
  exit 1
fi
sleep 1
import -window "$win" "$shot"
log "pelk is running; screenshot of its window: $shot"
# Close it as a user would, so that it saves its settings.
xdotool windowactivate --sync "$win" key --clearmodifiers alt+F4 2>/dev/null || true
for _ in $(seq 50); do kill -0 "$pelk_pid" 2>/dev/null || break; sleep 0.2; done
kill "$pelk_pid" 2>/dev/null || true
wait "$pelk_pid" 2>/dev/null || true
