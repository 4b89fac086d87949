#!/usr/bin/env bash
# The fuzz targets of fuzz/ (built by the AddressSanitizer build, build-asan/).
#
#   tools/fuzz.sh TARGET [SECONDS]    a fuzzing session of one target (300 s by default)
#                                     over its seed corpus with its dictionary
#                                     (fuzz/dict/TARGET.dict), going on past crashes; new
#                                     inputs are kept in out/fuzz/TARGET/, crash inputs in
#                                     out/fuzz/crashes/TARGET/
#   tools/fuzz.sh --all [SECONDS [TARGET...]]
#                                     a session of every target (or those named) in turn
#                                     (300 s each by default), then a line per target:
#                                     executions, rate, coverage and new findings
#   tools/fuzz.sh --regression [TARGET...]
#                                     every seed and regression input, once each, through its
#                                     target; fails when any input fails and lists them
#   tools/fuzz.sh --list              the targets
#
# KTN_ASAN_BUILD_DIR sets the build folder, KTN_JOBS the build parallelism.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${KTN_ASAN_BUILD_DIR:-$top/build-asan}"
jobs="${KTN_JOBS:-$(nproc)}"

targets=(dxf xml-exchange top-toolbar comp-catalog kitpack-catalog update-info profile zip xlsx expression image
         http-reply engine-reply script linetype-file takeoff-record slide-file question-site panel-formula
         uri-list
         display-resources xim-styles resource-script
         url-policy browser-events download-reply http-request-engine lisp-file registry-store
         module-resources specialty-catalog side-toolbar extension-records ado-connection-string x11-clipboard
         skin-archive skin-description client-request slide-render gallery-info panel-address)
# The folders of fuzz/regression/ each target reads (see the README there).
declare -A regression=(
  [dxf]="dxf-crafted dxf-writer dxf-header dxf-fuzzed"
  [top-toolbar]="toptoolbar-crafted"
  [comp-catalog]="catalog"
  [takeoff-record]="takeoff-record-fuzzed"
  [profile]="profile profile-crafted"
  [xlsx]="xlsx-crafted"
  [expression]="expr-crafted"
  [script]="script-crafted"
  [image]="image image-crafted image-fuzzed"
  [browser-events]="browser-events-crafted"
)
# Limits of one input: time (s) and memory (MB).
limits=(-timeout=10 -rss_limit_mb=2048)

usage() { sed -n '2,19s/^# \?//p' "$0"; }

known() {
  local t
  for t in "${targets[@]}"; do [ "$t" = "$1" ] && return 0; done
  echo "unknown target: $1 (tools/fuzz.sh --list)" >&2
  exit 2
}

build_targets() {
  if [ ! -f "$build/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DKTN_SANITIZE=address -DKTN_BUILD_BENCHMARKS=OFF >/dev/null
  fi
  ninja -C "$build" -j "$jobs" "${@/#/fuzz-}"
  # shellcheck source=/dev/null
  source "$build/sanitizer-env.sh"
  # The targets' scratch folders go in one folder of this run, removed at its
  # end: a target that ends by a signal or libFuzzer's own exit leaves its own.
  if [ -z "${fuzz_scratch:-}" ]; then
    fuzz_scratch=$(mktemp -d "${TMPDIR:-/tmp}/ktn-fuzz-run-XXXXXX")
    trap 'rm -rf "$fuzz_scratch"' EXIT
    export TMPDIR=$fuzz_scratch
  fi
}

# Runs the inputs in one process; when that fails, each input alone, so that
# every failing one is named.
run_inputs() {
  local target=$1 bin="$build/bin/fuzz-$1" failed=0 input log folder
  shift
  log=$(mktemp)
  if [ $# -gt 1 ] && "$bin" "${limits[@]}" "$@" >"$log" 2>&1; then
    folder=${1%/*}
    echo "ok    $target: $# inputs of ${folder#"$top"/}"
    rm -f "$log"
    return 0
  fi
  for input in "$@"; do
    if "$bin" "${limits[@]}" "$input" >"$log" 2>&1; then
      echo "ok    $target ${input#"$top"/}"
    else
      echo "FAIL  $target ${input#"$top"/}"
      grep -E "^(SUMMARY|==[0-9]+==ERROR)|ALARM|out-of-memory|runtime error|deadly signal|zip extraction" "$log" |
        sort -u | head -5 | sed 's/^/        /'
      failed=1
    fi
  done
  rm -f "$log"
  return $failed
}

regression() {
  local chosen=("$@") target folder status=0 inputs
  [ ${#chosen[@]} -gt 0 ] || chosen=("${targets[@]}")
  for target in "${chosen[@]}"; do known "$target"; done
  build_targets "${chosen[@]}"
  for target in "${chosen[@]}"; do
    inputs=()
    # The seeds in one run, the regression inputs (which once failed) each alone.
    while IFS= read -r -d '' f; do inputs+=("$f"); done < <(find "$top/fuzz/corpus/$target" -type f -print0 | sort -z)
    run_inputs "$target" "${inputs[@]}" || status=1
    for folder in ${regression[$target]:-}; do
      while IFS= read -r -d '' f; do
        run_inputs "$target" "$f" || status=1
      done < <(find "$top/fuzz/regression/$folder" -type f -print0 | sort -z)
    done
  done
  return $status
}

session() {
  local target=$1 seconds=${2:-300}
  known "$target"
  build_targets "$target"
  local corpus="$top/out/fuzz/$target" crashes="$top/out/fuzz/crashes/$target"
  local dict=()
  mkdir -p "$corpus" "$crashes"
  [ -f "$top/fuzz/dict/$target.dict" ] && dict=(-dict="$top/fuzz/dict/$target.dict")
  cd "$crashes"
  # New inputs go to the first folder; the seeds are read, never written. A
  # child process fuzzes, so that the session goes on past a crash, hang or
  # blow-up (each kept in the crash folder).
  "$build/bin/fuzz-$target" "${limits[@]}" "${dict[@]}" -max_total_time="$seconds" -print_final_stats=1 \
    -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -artifact_prefix="$crashes/" "$corpus" "$top/fuzz/corpus/$target"
}

# Every target for SECONDS each, one after another; the session's output goes
# to out/fuzz/logs/TARGET.log and a line per target sums it up.
all_sessions() {
  local seconds=${1:-300} target log before after stats execs rate cov summary=() chosen
  shift || true
  chosen=("$@")
  [ ${#chosen[@]} -gt 0 ] || chosen=("${targets[@]}")
  for target in "${chosen[@]}"; do known "$target"; done
  build_targets "${chosen[@]}"
  mkdir -p "$top/out/fuzz/logs"
  for target in "${chosen[@]}"; do
    log="$top/out/fuzz/logs/$target.log"
    mkdir -p "$top/out/fuzz/crashes/$target"
    before=$(find "$top/out/fuzz/crashes/$target" -type f | wc -l)
    echo "== $target ($seconds s)"
    ( session "$target" "$seconds" ) >"$log" 2>&1 || true
    after=$(find "$top/out/fuzz/crashes/$target" -type f | wc -l)
    # The fork mode's last progress line: "#N: cov: C ft: F corp: K exec/s E oom/timeout/crash: ..."
    stats=$(grep -E '^#[0-9]+: cov: ' "$log" | tail -1)
    execs=$(sed -nE 's/^#([0-9]+): .*/\1/p' <<<"$stats")
    rate=$(sed -nE 's/.* exec\/s:? ([0-9]+).*/\1/p' <<<"$stats")
    cov=$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$stats")
    summary+=("$(printf '%-22s %12s %9s %8s %9s' "$target" "${execs:-?}" "${rate:-?}" "${cov:-?}" $((after - before)))")
  done
  printf '%-22s %12s %9s %8s %9s\n' target executions exec/s coverage findings
  printf '%s\n' "${summary[@]}"
}

case "${1:-}" in
  --list) printf '%s\n' "${targets[@]}" ;;
  --regression) shift; regression "$@" ;;
  --all) shift; all_sessions "$@" ;;
  -h|--help) usage ;;
  "") usage >&2; exit 2 ;;
  *) session "$@" ;;
esac
