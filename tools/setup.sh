#!/usr/bin/env bash
# Installs what the build needs (Debian packages) and builds the tree.
# Used by the two commands of the README and by CI. With --no-build it only
# installs (the sanitizer builds configure their own folders).
#
#   tools/setup.sh [--no-build]
#
# KTN_BUILD_DIR sets the build folder (build/), KTN_JOBS the build parallelism.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
case "${1:-}" in
  "" | --no-build) ;;
  -h | --help)
    sed -n '2,8s/^# \{0,1\}//p' "$0"
    exit 0
    ;;
  *)
    sed -n '2,8s/^# \{0,1\}//p' "$0" >&2
    exit 2
    ;;
esac

packages=(
  g++ cmake ninja-build pkg-config googletest libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libminizip-dev libpng-dev libpugixml-dev libcurl4-openssl-dev libxlsxwriter-dev
  libsqlite3-dev libcairo2-dev libpango1.0-dev libjpeg-dev fonts-wqy-microhei
  nlohmann-json3-dev libcpp-httplib-dev python3-ezdxf python3-openpyxl chromium libdime-dev
  curl unzip zip openssl ca-certificates locales ccache mold lld time
  clang libclang-rt-14-dev
  libxcb1-dev libxcb-xkb-dev libxcb-imdkit-dev libxcb-cursor-dev libxcb-render0-dev libxcb-xfixes0-dev libxkbcommon-dev libxkbcommon-x11-dev xvfb openbox xdotool xclip x11-apps x11-utils
  ibus ibus-libpinyin dbus
  trayer
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The tests that prove numbers ignore the process locale need a locale with a
# decimal comma.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8 2>/dev/null || echo "note: no de_DE.UTF-8 locale; the locale tests will be skipped"
fi

[ "${1:-}" = "--no-build" ] && exit 0

build="${KTN_BUILD_DIR:-$top/build}"
jobs="${KTN_JOBS:-$(nproc)}"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$build" -j "$jobs"
