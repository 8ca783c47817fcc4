#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) into build-fuzz and runs each for
# FUZZ_SECONDS seconds (default 30). The corpus grows in build-fuzz/corpus/<target>; crashes are
# left in build-fuzz as crash-* files.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
seconds=${FUZZ_SECONDS:-30}
jobs=${JOBS:-2}

if ! command -v clang++ >/dev/null; then
    echo "make fuzz needs clang with libFuzzer: apt-get install clang" >&2
    exit 1
fi
cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j "$jobs"

status=0
for target in fuzz_relay_core fuzz_link_receive; do
    corpus="$build/corpus/$target"
    mkdir -p "$corpus"
    echo "== $target for $seconds s"
    (cd "$build" && ASAN_OPTIONS=detect_leaks=1 "./$target" -max_total_time="$seconds" \
        -max_len=70000 -dict="$root/fuzz/relay.dict" -print_final_stats=1 "$corpus" \
        "$root/fuzz/seeds/$target") || status=$?
done
exit $status
