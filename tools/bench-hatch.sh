#!/usr/bin/env bash
# Speed and memory of reading and writing one large hatch: the host program (cadhost DRAWING -o
# OUT, with --draw also --png IMAGE, which draws it) on a drawing of one hatch whose loop is a
# run of N edges (tools/bench/make-hatch-drawing, written with ezdxf; default a million lines),
# against another build of the host (--against BUILD_DIR, for figures before and after a change)
# and/or python3-ezdxf (readfile, saveas). Each side a whole process, taken in turns
# (tools/bench/alternate: 5 rounds, medians and ranges of wall time, CPU time and peak memory,
# the machine's load, all pinned to the same CPUs). After the first and the last round the
# outputs must hold the same drawing as the input (tools/bench/same-dxf), and each host's output
# the hatch's groups as the input gave them, byte for byte, or the run stops.
#
#   tools/bench-hatch.sh [BUILD_DIR] [--against BUILD_DIR] [--ezdxf] [--draw] [--edges N]
#                        [--kinds KIND,...] [--cpus LIST] [--rounds N] [--keep DIR]
#
# Without --against, ezdxf is the peer. --kinds as make-hatch-drawing takes them (line, arc,
# ellipse, spline); --cpus as taskset takes it (default: the last two CPUs this shell may run
# on); --keep keeps the drawing, outputs and each run's output in DIR (emptied first). Needs:
# cadhost built, /usr/bin/python3 with ezdxf, GNU time.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
help() { sed -n '2,19s/^# \{0,1\}//p' "$0"; }
build="${KTN_BUILD_DIR:-$top/build}"
against= ezdxf= draw= edges=1000000 kinds=line cpus= rounds=5 keep=
while [ $# -gt 0 ]; do
  case "$1" in
    -h | --help) help; exit 0 ;;
    --against) against="$2"; shift 2 ;;
    --ezdxf) ezdxf=1; shift ;;
    --draw) draw=1; shift ;;
    --edges) edges="$2"; shift 2 ;;
    --kinds) kinds="$2"; shift 2 ;;
    --cpus) cpus="$2"; shift 2 ;;
    --rounds) rounds="$2"; shift 2 ;;
    --keep) keep="$2"; shift 2 ;;
    -*) echo "bench-hatch: unknown option $1" >&2; help >&2; exit 2 ;;
    *) build="$1"; shift ;;
  esac
done
[ -z "$against" ] && ezdxf=1
py=/usr/bin/python3
for f in "$build/bin/cadhost" ${against:+"$against/bin/cadhost"}; do
  [ -x "$f" ] || { echo "bench-hatch: build first ($f; ninja cadhost)" >&2; exit 1; }
done
"$py" -c 'import ezdxf' 2>/dev/null || { echo "bench-hatch: $py needs ezdxf (python3-ezdxf)" >&2; exit 1; }

if [ -n "$keep" ]; then
  work="$keep"
  rm -rf "$work" && mkdir -p "$work"
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
work=$(cd "$work" && pwd)
# The host's registry store and drive of the run's own: nothing of the user's is touched.
mkdir -p "$work/registry" "$work/c" "$work/out"
export KTN_REGISTRY_DIR="$work/registry" KTN_DRIVE_C="$work/c"
in="$work/hatch-$edges.dxf"
"$py" "$top/tools/bench/make-hatch-drawing" "$edges" "$in" --kinds "$kinds"

d="$work/out"
host() {  # NAME BUILD_DIR
  local args=("$2/bin/cadhost" "$in" -o "$d/$1.dxf")
  [ -n "$draw" ] && args+=(--png "$d/$1.png")
  sides+=(::: "$1" "${args[@]}")
  outs+=("$d/$1.dxf")
  hosts+=("$d/$1.dxf")
  cleans+=(--clean "$d/$1.dxf" --clean "$d/$1.png")
}
sides=() outs=() hosts=() cleans=()
host cadhost "$build"
[ -n "$against" ] && host against "$against"
if [ -n "$ezdxf" ]; then
  sides+=(::: ezdxf "$py" -c 'import ezdxf, sys; ezdxf.readfile(sys.argv[1]).saveas(sys.argv[2])' "$in" "$d/ezdxf.dxf")
  outs+=("$d/ezdxf.dxf")
  cleans+=(--clean "$d/ezdxf.dxf")
fi

# The hatch's groups from its subclass on, as the input gave them, in each host's output.
same_hatch="$work/same-hatch"
cat > "$same_hatch" <<'EOF'
import sys
def hatch(path):
    t = open(path, "rb").read()
    i = t.index(b"\nHATCH\n")
    i = t.index(b"AcDbHatch\n", i)
    return t[i:t.index(b"\n  0\n", i)]
want = hatch(sys.argv[1])
bad = [p for p in sys.argv[2:] if hatch(p) != want]
for p in bad:
    print("bench-hatch: the hatch in %s is not the input's, byte for byte" % p)
sys.exit(1 if bad else 0)
EOF
check="$(printf '%q ' "$py" "$top/tools/bench/same-dxf" "$in" "${outs[@]}") && $(printf '%q ' "$py" "$same_hatch" "$in" "${hosts[@]}")"
label="hatch-$edges-${kinds//,/+}${draw:+-drawn}"
echo
"$py" "$top/tools/bench/alternate" --label "$label" --rounds "$rounds" ${cpus:+--cpus "$cpus"} \
  "${cleans[@]}" --check "$check" --outputs "$work/runs" --summary "$work/summary.tsv" "${sides[@]}"
