#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) into build-fuzz/ and runs each for a bounded
# time: tests/fuzz/run.sh [SECONDS_PER_TARGET [TARGET...]] (default 600 s,
# every target: fuzz_orderfile fuzz_workbook fuzz_xls). Not part of
# the ordinary build or CI. A crash leaves its input as crash-* in the
# target's corpus folder and ends the script with a non-zero status.
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT=$(pwd)
SECONDS_EACH=${1:-600}
shift || true
TARGETS=("$@")
[ ${#TARGETS[@]} -eq 0 ] && TARGETS=(fuzz_orderfile fuzz_workbook fuzz_xls)
BUILD=${LAMIRA_FUZZ_BUILD_DIR:-build-fuzz}
if [ ! -f "$BUILD/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DLAMIRA_FUZZ=ON \
        -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
fi
cmake --build "$BUILD" --target fuzz_orderfile fuzz_workbook fuzz_xls

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for target in "${TARGETS[@]}"; do
    corpus="$BUILD/corpus/$target"
    mkdir -p "$corpus"
    dict=()
    [ -f "tests/fuzz/$target.dict" ] && dict=(-dict="$ROOT/tests/fuzz/$target.dict")
    echo "== $target: $SECONDS_EACH s"
    (cd "$corpus" && "$ROOT/$BUILD/bin/$target" -max_total_time="$SECONDS_EACH" \
        -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 "${dict[@]}" \
        . "$ROOT/tests/fuzz/seeds/$target")
done
