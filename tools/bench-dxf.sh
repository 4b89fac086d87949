#!/usr/bin/env bash
# Speed and memory of reading a drawing and writing it again: the host program (cadhost DRAWING
# -o OUT) against python3-ezdxf (readfile, saveas) and libdime (the DimeReadWrite harness built
# beside the host when libdime-dev is installed), each a whole process, taken in turns
# (tools/bench/alternate: 5 rounds, medians and ranges of wall time, CPU time and peak memory, the
# machine's load, all pinned to the same CPUs). The drawings: N mixed entities with extended data
# (CadBench --write-mixed; 10k, 100k, 1M) and N blocks, half of them the blocks of dimensions
# (tools/bench/make-block-drawing; 2.5k to 40k). After the first and the last round the three
# outputs must hold the same drawing as the input (tools/bench/same-dxf), or the run stops.
# Ends with a table: per drawing our medians, the peers' time over ours (above 1: we are faster)
# and our memory over theirs, and for the block drawings the time per block (and the time each
# block added beyond the drawing of fewer blocks before it takes: the start and end every run
# pays once left out). libdime is left out of a drawing with a table of more than 32767 entries
# (40k blocks), whose count it cannot read.
#
#   tools/bench-dxf.sh [BUILD_DIR] [--cpus LIST] [--rounds N] [--entities N,N,...]
#                      [--blocks N,N,...] [--keep DIR]
#
# --cpus as taskset takes it (default: the last two CPUs this shell may run on); --entities and
# --blocks "none" leave that kind out; --keep keeps the drawings, outputs and each run's output
# in DIR (emptied first). Needs: cadhost, CadBench (and DimeReadWrite) built, /usr/bin/python3
# with ezdxf, GNU time.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
help() { sed -n '2,23s/^# \{0,1\}//p' "$0"; }
build="${KTN_BUILD_DIR:-$top/build}"
cpus= rounds=5 entities=10000,100000,1000000 block_counts=2500,5000,10000,20000,40000 keep=
while [ $# -gt 0 ]; do
  case "$1" in
    -h | --help) help; exit 0 ;;
    --cpus) cpus="$2"; shift 2 ;;
    --rounds) rounds="$2"; shift 2 ;;
    --entities) entities="$2"; shift 2 ;;
    --blocks) block_counts="$2"; shift 2 ;;
    --keep) keep="$2"; shift 2 ;;
    -*) echo "bench-dxf: unknown option $1" >&2; help >&2; exit 2 ;;
    *) build="$1"; shift ;;
  esac
done
bin="$build/bin"
py=/usr/bin/python3
for f in "$bin/cadhost" "$bin/CadBench"; do
  [ -x "$f" ] || { echo "bench-dxf: build first ($f; ninja cadhost CadBench DimeReadWrite)" >&2; exit 1; }
done
"$py" -c 'import ezdxf' 2>/dev/null || { echo "bench-dxf: $py needs ezdxf (python3-ezdxf)" >&2; exit 1; }
dime=
if [ -x "$bin/DimeReadWrite" ]; then
  dime="$bin/DimeReadWrite"
else
  echo "bench-dxf: libdime left out ($bin/DimeReadWrite not built: install libdime-dev and build again)" >&2
fi

if [ -n "$keep" ]; then
  work="$keep"
  rm -rf "$work" && mkdir -p "$work"
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
work=$(cd "$work" && pwd)
# The host's registry store and drive of the run's own: nothing of the user's is touched.
mkdir -p "$work/registry" "$work/c"
export KTN_REGISTRY_DIR="$work/registry" KTN_DRIVE_C="$work/c"
summary="$work/summary.tsv"
: > "$summary"
cpu_option=()
[ -n "$cpus" ] && cpu_option=(--cpus "$cpus")

# The largest entry count a table's head gives (group 70 after AcDbSymbolTable) in IN. libdime
# reads that count as a 16-bit number, as the format defines group 70, and refuses a drawing
# whose table holds more than 32767 entries (the 40k-block drawing): it is left out there.
largest_table_count() {
  awk '{ sub(/\r$/, "") } prev == "AcDbSymbolTable" && $1 == "70" { getline; sub(/\r$/, ""); if ($1 + 0 > m) m = $1 + 0 }
       { prev = $1 } END { print m + 0 }' "$1"
}

# One drawing: the three sides in turns; LABEL IN.
bench() {
  local label="$1" in="$2" d="$work/out"
  mkdir -p "$d"
  local sides=(::: cadhost "$bin/cadhost" "$in" -o "$d/cadhost.dxf"
               ::: ezdxf "$py" -c 'import ezdxf, sys; ezdxf.readfile(sys.argv[1]).saveas(sys.argv[2])' "$in" "$d/ezdxf.dxf")
  local outs=("$d/cadhost.dxf" "$d/ezdxf.dxf")
  local count=0
  [ -n "$dime" ] && count=$(largest_table_count "$in")
  if [ -n "$dime" ] && [ "$count" -gt 32767 ]; then
    echo
    echo "libdime left out of $label: a table of $count entries, beyond the 16-bit count libdime reads"
  elif [ -n "$dime" ]; then
    sides+=(::: libdime "$dime" "$in" "$d/libdime.dxf")
    outs+=("$d/libdime.dxf")
  fi
  local check
  check="$(printf '%q ' "$py" "$top/tools/bench/same-dxf" "$in" "${outs[@]}")"
  echo
  "$py" "$top/tools/bench/alternate" --label "$label" --rounds "$rounds" "${cpu_option[@]}" \
    --clean "$d/cadhost.dxf" --clean "$d/ezdxf.dxf" --clean "$d/libdime.dxf" \
    --check "$check" --outputs "$work/runs/$label" --summary "$summary" "${sides[@]}"
}

if [ "$entities" != none ]; then
  for n in ${entities//,/ }; do
    "$bin/CadBench" --write-mixed "$n" "$work/mixed-$n.dxf"
    bench "mixed-$n" "$work/mixed-$n.dxf"
    [ -n "$keep" ] || rm -f "$work/mixed-$n.dxf"
  done
fi
if [ "$block_counts" != none ]; then
  for n in ${block_counts//,/ }; do
    "$py" "$top/tools/bench/make-block-drawing" "$n" "$work/blocks-$n.dxf" >/dev/null
    bench "blocks-$n" "$work/blocks-$n.dxf"
    [ -n "$keep" ] || rm -f "$work/blocks-$n.dxf"
  done
fi

echo
echo "== summary (medians; time ratios: peer / cadhost, above 1 we are faster; memory: cadhost / peer, below 1 we use less)"
awk -F '\t' '
  { wall[$1, $2] = $4; cpu[$1, $2] = $7; kb[$1, $2] = $10; if (!($1 in seen)) { seen[$1] = 1; order[++n] = $1 }
    if ($2 == "libdime") dime = 1 }
  END {
    printf "%-14s %9s %9s %8s   %-24s", "drawing", "wall s", "CPU s", "peak MB", "ezdxf wall/CPU/memory"
    if (dime) printf "   %-24s", "libdime wall/CPU/memory"
    printf "   %-24s   %s\n", "per block (ours, libdime)", "per block added (ours, libdime)"
    for (i = 1; i <= n; ++i) {
      d = order[i]; w = wall[d, "cadhost"]; c = cpu[d, "cadhost"]; m = kb[d, "cadhost"]
      printf "%-14s %9.3f %9.3f %8.1f   %5.2fx %5.2fx %5.2f       ", d, w, c, m / 1024,
             wall[d, "ezdxf"] / w, cpu[d, "ezdxf"] / c, m / kb[d, "ezdxf"]
      if (dime && (d, "libdime") in wall)
        printf "   %5.2fx %5.2fx %5.2f       ", wall[d, "libdime"] / w, cpu[d, "libdime"] / c, m / kb[d, "libdime"]
      else if (dime) printf "   %-24s", "(left out)"
      if (d ~ /^blocks-/) {
        b = substr(d, 8) + 0
        line = sprintf("%6.1f us", 1e6 * w / b)
        if (dime && (d, "libdime") in wall) line = line sprintf(", %6.1f us", 1e6 * wall[d, "libdime"] / b)
        printf "   %-24s", line
        # the time the drawing took beyond the one of fewer blocks before it, per block more:
        # what each block costs without the start and end every run pays once
        if (prevBlocks && b > prevBlocks) {
          printf "   %6.1f us", 1e6 * (w - prevWall) / (b - prevBlocks)
          if (dime && (d, "libdime") in wall && prevDime != "")
            printf ", %6.1f us", 1e6 * (wall[d, "libdime"] - prevDime) / (b - prevBlocks)
        }
        prevBlocks = b; prevWall = w; prevDime = (dime && (d, "libdime") in wall) ? wall[d, "libdime"] : ""
      }
      printf "\n"
    }
  }' "$summary"
