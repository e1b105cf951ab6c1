#!/usr/bin/env bash
# Builds the fuzz targets (clang 14, libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) and
# runs each for a while on its seed corpus. New inputs land in build-fuzz/found/<target>/; a crash
# leaves build-fuzz/crash-* and stops that target.
# Usage: scripts/fuzz.sh [seconds per target, default 600] [target...]
# Run scripts/setup.sh test once first: it installs clang.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TOLVO_FUZZ_BUILD_DIR:-$here/build-fuzz}"
seconds="${1:-600}"
shift || true

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTOLVO_FUZZ=ON -DTOLVO_BUILD_TESTS=OFF -DTOLVO_BUILD_BENCHMARKS=OFF
cmake --build "$build" --parallel --target fuzz/all

targets=("$@")
if ((${#targets[@]} == 0)); then
    mapfile -t targets < <(ls "$here/fuzz/corpus")
fi
export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
for target in "${targets[@]}"; do
    mkdir -p "$build/found/$target"
    echo "== $target: $seconds s"
    "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$build/$target-" "$build/found/$target" "$here/fuzz/corpus/$target"
done
