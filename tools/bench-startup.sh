#!/usr/bin/env bash
# Start to exit of the host program with nothing to do: headless, an empty drawing and an empty
# script (cadhost -s empty.scr). Each run is a whole process, taken in turns with the same run
# with the take-off application loaded (-l Takeoff.arx, its catalogue the sample's) and with
# /bin/true, the floor of a process started and timed this way on the machine
# (tools/bench/alternate: medians and ranges of wall time, CPU time and peak memory, the machine's
# load, all pinned to the same CPUs). None of the three prints anything to compare. Ends with the
# medians and the goal: an empty run in at most 30 ms.
#
#   tools/bench-startup.sh [BUILD_DIR] [--cpus LIST] [--rounds N]
#
# --cpus as taskset takes it (default: the last two CPUs this shell may run on); --rounds
# defaults to 30 (the runs are short).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${KTN_BUILD_DIR:-$top/build}"
rounds=30 cpus=
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds="$2"; shift 2 ;;
    --cpus) cpus="$2"; shift 2 ;;
    -h | --help) sed -n '2,13s/^# \{0,1\}//p' "$0"; exit 0 ;;
    -*) echo "bench-startup: unknown option $1" >&2; exit 2 ;;
    *) build="$1"; shift ;;
  esac
done
bin="$(cd "$build" && pwd)/bin"
for f in "$bin/cadhost" "$bin/Takeoff.arx" "$bin/ktn-register-install"; do
  [ -e "$f" ] || { echo "bench-startup: build first ($f; ninja cadhost TakeoffArx ktn-register-install)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: > "$work/empty.scr"
# The take-off reads its catalogue from an install folder: one of the run's own with the sample
# catalogue, registered in a registry store of its own.
mkdir -p "$work/install/sys" "$work/registry"
cp "$top/samples/install/sys/CompInfo.xml" "$work/install/sys/"
export KTN_REGISTRY_DIR="$work/registry" KTN_DRIVE_C="$work/c"
"$bin/ktn-register-install" "$work/install" >/dev/null

cpu_option=()
[ -n "$cpus" ] && cpu_option=(--cpus "$cpus")
cd "$work"
/usr/bin/python3 "$top/tools/bench/alternate" --label "cadhost start to exit, empty drawing, headless" \
  --rounds "$rounds" --warmup 2 "${cpu_option[@]}" --summary "$work/summary.tsv" \
  ::: empty "$bin/cadhost" -s "$work/empty.scr" \
  ::: takeoff "$bin/cadhost" -p "$bin" -l Takeoff.arx -s "$work/empty.scr" \
  ::: true /bin/true
awk -F '\t' '
  $2 == "empty" { e = $4; ec = $7; em = $10 } $2 == "takeoff" { t = $4 } $2 == "true" { f = $4 }
  END { printf "empty run: %.1f ms wall, %.1f ms CPU, %.1f MB; with Takeoff.arx %.1f ms; a bare process %.1f ms: %s\n",
               e * 1000, ec * 1000, em / 1024, t * 1000, f * 1000, (e <= 0.030 ? "ok (goal 30 ms)" : "SLOW (goal 30 ms)") }' \
  "$work/summary.tsv"
