#!/usr/bin/env bash
# Speed of the base utilities against the system's tools, on the same data in
# one run: MD5 of a 256 MiB file (md5sum), unpacking a 100 MiB archive of 2,000
# files and an archive of 2,000 tiny files, where the cost of each entry
# counts (unzip), a 200 MiB download over loopback (curl). Prints each ratio
# (peer time / our time; 1.0 is as fast as the peer, the goal is at least 0.8).
# The peer's time is its process's; ours is the operation's own, as the suite
# runs it inside its process. Removing the previous output is timed for
# neither.
#
#   tools/bench-base.sh [BUILD_DIR]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
case "${1:-}" in
  -h | --help) sed -n '2,11s/^# \{0,1\}//p' "$0"; exit 0 ;;
  -*) sed -n '2,11s/^# \{0,1\}//p' "$0" >&2; exit 2 ;;
esac
build="${1:-${KTN_BUILD_DIR:-$top/build}}"
bin="$build/bin"
for tool in md5sum unzip zip curl; do
  command -v "$tool" >/dev/null || { echo "bench-base: $tool is needed" >&2; exit 1; }
done
[ -x "$bin/ktn-bench-base" ] || { echo "bench-base: build first ($bin/ktn-bench-base)" >&2; exit 1; }

work=$(mktemp -d)
web_pid=
cleanup() {
  [ -n "$web_pid" ] && kill "$web_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

now() { date +%s.%N; }
# Seconds a command takes.
timed() {
  local t0 t1
  t0=$(now)
  "$@" >/dev/null
  t1=$(now)
  awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }'
}
# The seconds ktn-bench-base reports for the operation itself: the start of
# the program (loading the suite's libraries) is no part of the operation and
# takes longer than the whole start of the tools.
own() { "$bin/ktn-bench-base" "$@" | awk '{ print $NF }'; }
# Best of three runs of a command that prints its seconds last.
best() {
  local best_time=
  for _ in 1 2 3; do
    best_time=$("$@" | awk -v m="$best_time" '{ d = $NF } END { if (m == "" || d < m) m = d; print m }')
  done
  echo "$best_time"
}
report() {  # name, peer seconds, our seconds
  awk -v n="$1" -v p="$2" -v o="$3" 'BEGIN { r = p / o; printf "%-11s peer %7.3f s  ours %7.3f s  ratio %.2f %s\n", n, p, o, r, (r >= 0.8 ? "ok" : "SLOW") }'
}

echo "preparing data in $work ..."
head -c $((256 * 1024 * 1024)) /dev/urandom > "$work/big.bin"

mkdir -p "$work/tree"
for i in $(seq 1 2000); do
  d="$work/tree/d$((i % 40))"
  mkdir -p "$d"
  if (( i % 2 )); then
    head -c 52000 /dev/urandom > "$d/f$i.bin"
  else
    head -c 39000 /dev/urandom | base64 > "$d/f$i.txt"
  fi
done
(cd "$work/tree" && zip -qr "$work/tree.zip" .)

mkdir -p "$work/tiny"
for i in $(seq 1 2000); do
  d="$work/tiny/d$((i % 40))"
  mkdir -p "$d"
  head -c $((20 + i % 300)) /dev/urandom | base64 > "$d/t$i.txt"
done
(cd "$work/tiny" && zip -qr "$work/tiny.zip" .)

head -c $((200 * 1024 * 1024)) /dev/urandom > "$work/serve.bin"
mkdir -p "$work/www" && mv "$work/serve.bin" "$work/www/"
coproc WEB { exec "$bin/ktn-webservice" --root "$work/www"; }
web_pid=$WEB_PID
read -r _ port <&"${WEB[0]}"
url="http://127.0.0.1:$port/serve.bin"

peer=$(best timed md5sum "$work/big.bin")
ours=$(best own md5 "$work/big.bin")
report md5 "$peer" "$ours"

unzip_peer() { rm -rf "$work/u1"; timed unzip -q -o "$work/tree.zip" -d "$work/u1"; }
unzip_ours() { rm -rf "$work/u2"; own unzip "$work/tree.zip" "$work/u2"; }
peer=$(best unzip_peer)
ours=$(best unzip_ours)
diff -r "$work/u1" "$work/u2" >/dev/null || echo "unzip: the unpacked trees differ!" >&2
report unzip "$peer" "$ours"

tiny_peer() { rm -rf "$work/t1"; timed unzip -q -o "$work/tiny.zip" -d "$work/t1"; }
tiny_ours() { rm -rf "$work/t2"; own unzip "$work/tiny.zip" "$work/t2"; }
peer=$(best tiny_peer)
ours=$(best tiny_ours)
diff -r "$work/t1" "$work/t2" >/dev/null || echo "unzip tiny: the unpacked trees differ!" >&2
report "unzip tiny" "$peer" "$ours"

curl_peer() { rm -f "$work/c1"; timed curl -s -o "$work/c1" "$url"; }
curl_ours() { rm -f "$work/c2" "$work/c2.td" "$work/c2.td.cfg"; own download "$url" "$work/c2"; }
peer=$(best curl_peer)
ours=$(best curl_ours)
cmp -s "$work/c1" "$work/c2" || echo "download: the files differ!" >&2
report download "$peer" "$ours"
