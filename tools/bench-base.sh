#!/usr/bin/env bash
# Speed of the base utilities against the system's tools, on the same data in one run, each side
# a whole process (ktn-bench-base: the suite's libraries loaded as the suite loads them), taken in
# turns (tools/bench/alternate: 5 rounds, medians and ranges of wall time, CPU time and peak
# memory, the machine's load, all pinned to the same CPUs):
#   md5         MD5 of a 512 MiB file against md5sum and openssl md5 (the sums must agree)
#   unzip tiny  an archive of 2,000 tiny files, where the cost of each entry counts
#   unzip small an archive of 2,000 files of 40 to 52 KB
#   unzip large an archive of one file of text of about 300 MiB
#               (all three against Info-ZIP unzip; the unpacked trees must be the same)
#   download    a 200 MiB file over loopback from the local web service, against curl
# Ratios are the peer's time over ours: above 1 we are faster. Removing the previous round's
# output is timed for neither side.
#
#   tools/bench-base.sh [BUILD_DIR] [--cpus LIST] [--rounds N] [--md5-mb N] [--large-mb N]
#                       [--files N] [--download-mb N] [--keep DIR]
#
# --cpus as taskset takes it (default: the last two CPUs this shell may run on); the sizes make
# a smaller run (--files is the number of files of each of the two many-file archives).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
help() { sed -n '2,19s/^# \{0,1\}//p' "$0"; }
build="${KTN_BUILD_DIR:-$top/build}"
cpus= rounds=5 md5_mb=512 large_mb=300 files=2000 download_mb=200 keep=
while [ $# -gt 0 ]; do
  case "$1" in
    -h | --help) help; exit 0 ;;
    --cpus) cpus="$2"; shift 2 ;;
    --rounds) rounds="$2"; shift 2 ;;
    --md5-mb) md5_mb="$2"; shift 2 ;;
    --large-mb) large_mb="$2"; shift 2 ;;
    --files) files="$2"; shift 2 ;;
    --download-mb) download_mb="$2"; shift 2 ;;
    --keep) keep="$2"; shift 2 ;;
    -*) echo "bench-base: unknown option $1" >&2; help >&2; exit 2 ;;
    *) build="$1"; shift ;;
  esac
done
bin="$build/bin"
py=/usr/bin/python3
for tool in md5sum openssl unzip zip curl base64; do
  command -v "$tool" >/dev/null || { echo "bench-base: $tool is needed" >&2; exit 1; }
done
for f in "$bin/ktn-bench-base" "$bin/ktn-webservice"; do
  [ -x "$f" ] || { echo "bench-base: build first ($f; ninja ktn-bench-base ktn-webservice)" >&2; exit 1; }
done

if [ -n "$keep" ]; then
  work="$keep"
  rm -rf "$work" && mkdir -p "$work"
else
  work=$(mktemp -d)
fi
work=$(cd "$work" && pwd)
web_pid=
cleanup() {
  [ -n "$web_pid" ] && kill "$web_pid" 2>/dev/null || true
  [ -n "$keep" ] || rm -rf "$work"
}
trap cleanup EXIT
cpu_option=()
[ -n "$cpus" ] && cpu_option=(--cpus "$cpus")
alternate() { "$py" "$top/tools/bench/alternate" --rounds "$rounds" "${cpu_option[@]}" --summary "$work/summary.tsv" "$@"; }
: > "$work/summary.tsv"
q() { printf '%q ' "$@"; }

echo "preparing data in $work ..."
head -c $((md5_mb * 1024 * 1024)) /dev/urandom > "$work/big.bin"

mkdir -p "$work/small" "$work/tiny" "$work/large"
for ((i = 1; i <= files; ++i)); do
  d="$work/small/d$((i % 40))"
  mkdir -p "$d"
  if ((i % 2)); then
    head -c 52000 /dev/urandom > "$d/f$i.bin"
  else
    head -c 30000 /dev/urandom | base64 > "$d/f$i.txt"
  fi
  d="$work/tiny/d$((i % 40))"
  mkdir -p "$d"
  head -c $((20 + i % 300)) /dev/urandom | base64 > "$d/t$i.txt"
done
head -c $((large_mb * 1024 * 1024 * 3 / 4)) /dev/urandom | base64 > "$work/large/large.txt"
for set in small tiny large; do
  (cd "$work/$set" && zip -qr "$work/$set.zip" .)
done

mkdir -p "$work/www"
head -c $((download_mb * 1024 * 1024)) /dev/urandom > "$work/www/serve.bin"
coproc WEB { exec "$bin/ktn-webservice" --root "$work/www"; }
web_pid=$WEB_PID
read -r _ port <&"${WEB[0]}"
url="http://127.0.0.1:$port/serve.bin"

echo
alternate --label "md5 of $md5_mb MiB" --same-stdout '[0-9a-f]{32}' \
  ::: ours "$bin/ktn-bench-base" md5 "$work/big.bin" \
  ::: md5sum md5sum "$work/big.bin" \
  ::: openssl openssl md5 "$work/big.bin"

for set in tiny small large; do
  echo
  alternate --label "unzip $set" --clean "$work/u-ours" --clean "$work/u-unzip" \
    --check "$(q diff -r "$work/u-ours" "$work/u-unzip")" \
    ::: ours "$bin/ktn-bench-base" unzip "$work/$set.zip" "$work/u-ours" \
    ::: unzip unzip -q -o "$work/$set.zip" -d "$work/u-unzip"
done

echo
alternate --label "download of $download_mb MiB" \
  --clean "$work/d-ours" --clean "$work/d-ours.td" --clean "$work/d-ours.td.cfg" --clean "$work/d-curl" \
  --check "$(q cmp "$work/d-ours" "$work/d-curl") && $(q cmp "$work/d-ours" "$work/www/serve.bin")" \
  ::: ours "$bin/ktn-bench-base" download "$url" "$work/d-ours" \
  ::: curl curl -s -o "$work/d-curl" "$url"

echo
echo "== summary (medians; time ratios: peer / ours, above 1 we are faster; memory: ours / peer)"
awk -F '\t' '
  $2 == "ours" { w[$1] = $4; c[$1] = $7; m[$1] = $10; if (!($1 in seen)) { seen[$1] = 1; order[++n] = $1 }; next }
  { peers[$1] = peers[$1] sprintf("   %-8s wall %5.2fx  CPU %5.2fx  memory %5.2f", $2, $4 / w[$1], $7 / c[$1], m[$1] / $10) }
  END { for (i = 1; i <= n; ++i) { d = order[i]; printf "%-22s ours %7.3f s%s\n", d, w[d], peers[d] } }' "$work/summary.tsv"
