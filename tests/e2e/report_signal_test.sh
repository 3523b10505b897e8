#!/usr/bin/env bash
# Signals while the report is made, here while the picture is written: Ctrl+C or SIGTERM lets
# the report finish and still gives the signal's status; a second one ends the program at once
# with that status; no signal leaves the picture's temporary file behind.
set -euo pipefail
zelkpick=$1
source "$(dirname "${BASH_SOURCE[0]}")/tmux_lib.sh"
preload="$2/libplot_signal_shim.so"
study=(--generator philox --seed 1 --picks 1,2,3,4,5,6 --draws 100000 --prize 3=1
    --plot "$work_dir/x.png")

# SIGNAL [SECOND]: the program sends itself SIGNAL in the picture's write; with SECOND, the test
# sends that too once the program says it is there.
run_with_signals() {
    rm -f "$work_dir"/x.png* "$work_dir/ready"
    local extra=()
    [ -n "${2:-}" ] && extra=("ZELKPICK_TEST_PLOT_READY=$work_dir/ready")
    env LD_PRELOAD="$preload" ASAN_OPTIONS=verify_asan_link_order=0 \
        ZELKPICK_TEST_PLOT_SIGNAL="$(kill -l "$1")" "${extra[@]}" \
        "$zelkpick" "${study[@]}" > "$work_dir/out" 2> "$work_dir/err" &
    local pid=$!
    if [ -n "${2:-}" ]; then
        wait_until 60 "the picture's write" test -e "$work_dir/ready"
        kill -s "$2" "$pid"
    fi
    status=0
    wait "$pid" || status=$?
    if compgen -G "$work_dir/x.png.partial-*" > /dev/null; then
        fail "$1 ${2:-}: the temporary file is left: $(ls "$work_dir")"
    fi
}

# Ctrl+C or SIGTERM once: the picture and the report are made, with the signal's status.
for signal in INT TERM; do
    run_with_signals "$signal"
    expected=$((128 + $(kill -l "$signal")))
    [ "$status" = "$expected" ] || fail "$signal in the picture: status $status, not $expected"
    [ -s "$work_dir/x.png" ] || fail "$signal in the picture: no picture"
    grep -q "^draws  *100,000" "$work_dir/out" || fail "$signal in the picture: no report"
done

# A second one ends the program at once: no picture, and its status.
for signal in INT TERM; do
    run_with_signals "$signal" "$signal"
    expected=$((128 + $(kill -l "$signal")))
    [ "$status" = "$expected" ] || fail "a second $signal: status $status, not $expected"
    [ -e "$work_dir/x.png" ] && fail "a second $signal: the picture was finished"
done

# A signal that ends the program at its default: the temporary file goes with it.
for signal in HUP USR1 PIPE ALRM; do
    run_with_signals "$signal"
    expected=$((128 + $(kill -l "$signal")))
    [ "$status" = "$expected" ] || fail "$signal in the picture: status $status, not $expected"
    [ -e "$work_dir/x.png" ] && fail "$signal in the picture: a picture"
done
echo "report signals: ok"
