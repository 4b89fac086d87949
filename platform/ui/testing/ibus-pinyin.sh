#!/bin/sh
# ibus with its XIM bridge and the pinyin engine on a test's display, in a
# session bus of its own; everything it keeps lives in FOLDER.
#   ibus-pinyin.sh start FOLDER   (DISPLAY set)
#   ibus-pinyin.sh stop FOLDER
set -e
case "${1:-}" in
  -h | --help) sed -n '2,5s/^# \{0,1\}//p' "$0"; exit 0 ;;
  start | stop) [ -n "${2:-}" ] || { sed -n '2,5s/^# \{0,1\}//p' "$0" >&2; exit 2; } ;;
  *) sed -n '2,5s/^# \{0,1\}//p' "$0" >&2; exit 2 ;;
esac
what=$1
dir=$2
export HOME="$dir/home" XDG_CONFIG_HOME="$dir/home/.config" XDG_CACHE_HOME="$dir/home/.cache" NO_AT_BRIDGE=1
case "$what" in
start)
  mkdir -p "$HOME"
  dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$dir/bus" 4>"$dir/bus.pid" </dev/null >/dev/null 2>&1
  export DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$dir/bus")"
  ibus-daemon --xim --panel=disable --emoji-extension=disable --config=/usr/libexec/ibus-memconf \
    --daemonize --replace >/dev/null 2>&1
  # (setting the engine answers 1 even when it is set: ask which it is). On a busy machine the
  # engine's dictionary takes a while to load: up to half a minute.
  for i in $(seq 300); do
    ibus engine libpinyin >/dev/null 2>&1 || true
    if [ "$(ibus engine 2>/dev/null)" = libpinyin ]; then exit 0; fi
    sleep 0.1
  done
  exit 1
  ;;
stop)
  [ -f "$dir/bus" ] || exit 0
  export DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$dir/bus")"
  ibus exit >/dev/null 2>&1 || true
  kill "$(cat "$dir/bus.pid")" 2>/dev/null || true
  ;;
esac
