# Shared set-up for the build, run and test commands: packages, the build
# folder, a private Wine prefix and an Xvfb display that we start and stop.
# Sourced by scripts/run.sh and scripts/test.sh.

PELK_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
PELK_BUILD=${PELK_BUILD:-$PELK_ROOT/build}

PELK_PACKAGES=(locales cmake ninja-build g++-mingw-w64-x86-64-posix mingw-w64-tools googletest
  wine wine64 fonts-wine xvfb x11-utils xdotool imagemagick fonts-ipafont-gothic zip ccache
  clang lld llvm)

log() { printf '== %s\n' "$*" >&2; }

pelk_install_packages() {
  local missing=() p
  for p in "${PELK_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  log "installing: ${missing[*]}"
  local sudo=
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# Wine names files through the Unix locale: without the locales generated,
# a file name outside ASCII cannot be created at all. The code-page tests
# also run under Chinese (code page 936) and Hindi, which Wine gives the
# UTF-8 code page 65001.
PELK_LOCALES=(ja_JP.UTF-8 en_US.UTF-8 zh_CN.UTF-8 hi_IN.UTF-8)

pelk_generate_locales() {
  local have l missing=()
  have=$(locale -a 2>/dev/null | tr 'A-Z' 'a-z')
  for l in "${PELK_LOCALES[@]}"; do
    grep -qx "$(tr 'A-Z' 'a-z' <<<"${l%.UTF-8}").utf8" <<<"$have" || missing+=("$l")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  log "generating the locales ${missing[*]}"
  local sudo=
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  for l in "${missing[@]}"; do
    $sudo sed -i -E "s/^# *($l UTF-8)/\1/" /etc/locale.gen
    grep -q "^$l UTF-8" /etc/locale.gen || echo "$l UTF-8" | $sudo tee -a /etc/locale.gen >/dev/null
  done
  $sudo locale-gen >/dev/null
}

# ccache, when there, keeps rebuilds short, also for a clone in another
# folder: paths inside the checkout are hashed relative to it.
pelk_ccache() {
  if [ -z "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ] && command -v ccache >/dev/null; then
    export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PELK_ROOT}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
  fi
}

# Builds the given targets (everything when none is given).
pelk_build() {
  pelk_ccache
  cmake -S "$PELK_ROOT" -B "$PELK_BUILD" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$PELK_ROOT/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
  local targets=() t
  for t in "$@"; do targets+=(--target "$t"); done
  cmake --build "$PELK_BUILD" -j"$(nproc)" "${targets[@]}"
}

# A Wine prefix of our own inside the build folder: never the user's ~/.wine.
# The run command uses a prefix of its own, so that the tests never see what
# a user did with pelk.
PELK_WINE_PREFIX_NAME=${PELK_WINE_PREFIX_NAME:-wineprefix}

pelk_wine_env() {
  export WINEPREFIX="$PELK_BUILD/$PELK_WINE_PREFIX_NAME"
  export WINEARCH=win64
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  # LANG alone does not give code page 932 inside Wine; LC_ALL does.
  export LC_ALL=ja_JP.UTF-8
  export LANG=ja_JP.UTF-8
}

PELK_WINESERVER_PID=
PELK_XVFB_PID=

pelk_wine_start() {
  pelk_wine_env
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    log "creating the Wine prefix $WINEPREFIX"
    wineboot -i >/dev/null 2>&1 </dev/null
    wineserver -w
    # Without a window manager, DestroyWindow and NIM_DELETE wait ~2 s each
    # for unmanaged windows.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 </dev/null
    # Japanese text renders as boxes without a Japanese UI font.
    local face
    for face in 'ＭＳ Ｐゴシック' 'MS PGothic' 'ＭＳ ゴシック' 'MS Gothic' 'MS UI Gothic' 'Meiryo' 'Yu Gothic UI'; do
      wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /d IPAPGothic /f >/dev/null 2>&1 </dev/null
    done
    wineserver -w
  fi
  # Debian's Wine does not find its own TrueType fonts (Marlett draws the
  # caption buttons, Tahoma the dialogs) unless they are in the prefix.
  local font
  for font in /usr/share/wine/fonts/*.ttf; do
    [ -e "$font" ] && ln -sf "$font" "$WINEPREFIX/drive_c/windows/Fonts/"
  done
  # Our own persistent server, so its process id is ours to stop, and one
  # throw-away process so that Wine's services are up before anything reads
  # our output pipes.
  wineserver -f -p </dev/null >/dev/null 2>&1 &
  PELK_WINESERVER_PID=$!
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
}

pelk_wine_stop() {
  [ -n "$PELK_WINESERVER_PID" ] || return 0
  WINEPREFIX="$PELK_BUILD/$PELK_WINE_PREFIX_NAME" wineserver -k 2>/dev/null || true
  kill "$PELK_WINESERVER_PID" 2>/dev/null || true
  wait "$PELK_WINESERVER_PID" 2>/dev/null || true
  PELK_WINESERVER_PID=
}

pelk_xvfb_start() {
  local n=90
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
  PELK_XVFB_PID=$!
  export DISPLAY=":$n"
  local i
  for i in $(seq 50); do
    xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  log "Xvfb did not start on $DISPLAY"
  return 1
}

pelk_xvfb_stop() {
  [ -n "$PELK_XVFB_PID" ] || return 0
  kill "$PELK_XVFB_PID" 2>/dev/null || true
  wait "$PELK_XVFB_PID" 2>/dev/null || true
  PELK_XVFB_PID=
}

# A copy of the test prefix whose screen is at 144 DPI, with a server of its
# own, for the tests that show the form 1.5 times its design size.
PELK_DPI_WINESERVER_PID=

pelk_wine_dpi_start() {
  local prefix="$PELK_BUILD/wineprefix-dpi144"
  rm -rf "$prefix"
  cp -a "$PELK_BUILD/$PELK_WINE_PREFIX_NAME" "$prefix"
  WINEPREFIX="$prefix" wineserver -f -p </dev/null >/dev/null 2>&1 &
  PELK_DPI_WINESERVER_PID=$!
  WINEPREFIX="$prefix" wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f \
    </dev/null >/dev/null 2>&1 || true
  WINEPREFIX="$prefix" wine reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' \
    /v LogPixels /t REG_DWORD /d 144 /f </dev/null >/dev/null 2>&1 || true
}

pelk_wine_dpi_stop() {
  [ -n "$PELK_DPI_WINESERVER_PID" ] || return 0
  WINEPREFIX="$PELK_BUILD/wineprefix-dpi144" wineserver -k 2>/dev/null || true
  kill "$PELK_DPI_WINESERVER_PID" 2>/dev/null || true
  wait "$PELK_DPI_WINESERVER_PID" 2>/dev/null || true
  PELK_DPI_WINESERVER_PID=
}

# The second compiler: pelk.exe and every test program built with clang and
# lld into build/clang, warnings failing the build. Nothing of it runs.
pelk_build_clang() {
  pelk_ccache
  cmake -S "$PELK_ROOT" -B "$PELK_BUILD/clang" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$PELK_ROOT/cmake/clang-x86_64-w64-mingw32.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
  cmake --build "$PELK_BUILD/clang" -j"${1:-$(nproc)}"
}
