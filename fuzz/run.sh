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
cmake --build "$build" -j "$jobs" --target fuzz_relay_core fuzz_link_receive fuzz_commands \
    fuzz_window_receive

# target, dictionary, longest input: the window target is fed whole datagrams of commands,
# which are short; longer inputs only slow it down.
targets=(
    "fuzz_relay_core relay.dict 70000"
    "fuzz_link_receive relay.dict 70000"
    "fuzz_commands commands.dict 8192"
    "fuzz_window_receive window.dict 8192"
)
status=0
for entry in "${targets[@]}"; do
    read -r target dict max_len <<<"$entry"
    corpus="$build/corpus/$target"
    mkdir -p "$corpus"
    echo "== $target for $seconds s"
    (cd "$build" && ASAN_OPTIONS=detect_leaks=1 QT_QPA_PLATFORM=offscreen \
        LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0" "./$target" \
        -max_total_time="$seconds" -max_len="$max_len" -dict="$root/fuzz/$dict" \
        -print_final_stats=1 "$corpus" "$root/fuzz/seeds/$target") || status=$?
done
exit $status
