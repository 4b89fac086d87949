#!/usr/bin/env bash
# The end-to-end run on the bundled sample, with what the suite has so far.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$1"
echo "Platform core built in $build/bin:"
ls "$build/bin" | sed 's/^/  /'
