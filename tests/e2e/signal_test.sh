#!/usr/bin/env bash
# How the program ends when it does not end by itself: every signal whose default ends a
# program gives the terminal back (modes, cursor, autowrap) and ends it with 128 + the signal's
# number, in the entry and in the draws, and so does a SIGTERM right after the first change of
# the modes or inside the handler of another signal; a hang-up ignored as under nohup ends it at once with 129; a start in the
# background with SIGTTIN and SIGTTOU ignored waits for the foreground and then runs.
set -euo pipefail
zelkpick=$1
source "$(dirname "${BASH_SOURCE[0]}")/tmux_lib.sh"

# With seed 90 the picks 1 to 6 meet their six only after 39,138,366 draws: seconds of the
# literal loop, at the lowest priority so that on a busy machine the test's steps come first.
long_run="nice -n 19 $zelkpick --seed 90 --engine literal"
simulation_title="ZELK PICK  (6)  SIMULATION"

# Runs a command line as run_in_pane does, but from a shell without job control: an
# interactive shell puts its own modes back after a program that a signal ended, which would
# hide the program's own restore.
run_without_job_control() {
    printf '%s\n' "stty -g > $work_dir/stty.before" "$*" "echo \$? > $work_dir/status" \
        "stty -g > $work_dir/stty.after" > "$work_dir/run"
    tm send-keys -t main "clear; bash $work_dir/run; sleep 60" Enter
}

program_pid() { pgrep -x zelkpick -s "$(tm display-message -p -t main '#{pane_pid}')"; }

enter_picks() {
    wait_for_text "INPUT 6 NUMBERS FROM 1 TO 46" 20
    tm send-keys -t main 1 Enter 2 Enter 3 Enter 4 Enter 5 Enter 6 Enter
    wait_for_text "$simulation_title" 20
}

# The status, then the shell's modes, the cursor shown and autowrap on.
expect_given_back() {  # status label
    expect_ended_cleanly "$1" "$2" 20
    expect_eq "$(tm display-message -p -t main '#{cursor_flag} #{wrap_flag}')" "1 1" \
        "$2: cursor shown and autowrap on"
}

# Each ending signal sent while the program waits for the first number. A core dump would only
# litter the directory.
for signal in HUP QUIT TERM USR1 USR2 ALRM PIPE XCPU XFSZ VTALRM PROF SYS TRAP STKFLT PWR IO RTMIN; do
    fresh_pane
    run_without_job_control "(ulimit -c 0; exec $zelkpick --seed 0)"
    wait_for_text "INPUT 6 NUMBERS FROM 1 TO 46" 20
    kill -s "$signal" "$(program_pid)"
    expect_given_back $((128 + $(kill -l "$signal"))) "$signal in the entry"
done

# In the draws: USR1 and PIPE sent once the simulation screen shows; XCPU from the kernel when
# a limit of one second of processor time runs out, long before the six.
for signal in USR1 PIPE XCPU; do
    fresh_pane
    if [ "$signal" = XCPU ]; then
        run_without_job_control "(ulimit -S -t 1; exec $zelkpick --seed 90 --engine literal)"
    else
        run_without_job_control "$long_run"
    fi
    enter_picks
    [ "$signal" = XCPU ] || kill -s "$signal" "$(program_pid)"
    expect_given_back $((128 + $(kill -l "$signal"))) "$signal in the draws"
    shows_text "YOU ARE A WINNER" && fail "$signal in the draws: the six came first"
done

# SIGTERM right after the first change of the modes, before the set-up sequences are sent;
# and SIGTERM right as the handler of USR1 gives the modes back: it waits, and USR1's status
# stands.
preload="LD_PRELOAD=$2/libsigterm_shim.so ASAN_OPTIONS=verify_asan_link_order=0"
fresh_pane
run_without_job_control "ZELKPICK_TEST_SIGTERM_AT=setup $preload $zelkpick --seed 0"
expect_given_back 143 "SIGTERM in the set-up"
fresh_pane
run_without_job_control "ZELKPICK_TEST_SIGTERM_AT=restore $preload $zelkpick --seed 0"
wait_for_text "INPUT 6 NUMBERS FROM 1 TO 46" 20
kill -s USR1 "$(program_pid)"
expect_given_back 138 "SIGTERM inside the handler of USR1"

# A hang-up with SIGHUP ignored, in the entry and in the draws: the terminal goes away with its
# tmux server, and a wrapper that outlives it keeps the status. The pane's shell ignores it too
# and waits for the wrapper: were it to go first, the kernel would continue the orphaned group
# with SIGCONT, and under the sanitizers that can undo the stop by which the leak check at the
# program's exit holds it, leaving both waiting for ever.
for where in entry draws; do
    fresh_pane
    rm -f "$work_dir/hangup.status"
    printf '%s\n' "trap '' HUP" "$long_run" "echo \$? > $work_dir/hangup.status" \
        > "$work_dir/nohup_run"
    tm send-keys -t main "trap '' HUP; bash $work_dir/nohup_run" Enter
    if [ "$where" = draws ]; then
        enter_picks
    else
        wait_for_text "INPUT 6 NUMBERS FROM 1 TO 46" 20
    fi
    hung_up=$(date +%s.%N)
    tm kill-server
    wait_until 20 "the program to end after the hang-up" test -s "$work_dir/hangup.status"
    echo "hang-up in the $where: ended within $(awk "BEGIN { print $(date +%s.%N) - $hung_up }") s"
    expect_eq "$(cat "$work_dir/hangup.status")" 129 "hang-up in the $where: exit status"
done

# Started in the background with SIGTTIN and SIGTTOU ignored: the program waits for the
# foreground without touching the terminal; the shell's wait is broken with Ctrl+C, and after
# fg the program draws its screen, takes the numbers and runs to its six (928,352 draws with
# seed 0).
fresh_pane
tm send-keys -t main "clear; stty -g > $work_dir/stty.before; (trap '' TTOU TTIN; exec $zelkpick --seed 0) & wait" Enter
waits_in_background() {
    local pid
    pid=$(program_pid) && grep -q nanosleep "/proc/$pid/wchan" 2>/dev/null
}
wait_until 20 "the program to wait in the background" waits_in_background
shows_text "INPUT 6 NUMBERS" && fail "background: drew while in the background"
tm send-keys -t main C-c
tm send-keys -t main "fg; echo \$? > $work_dir/status; stty -g > $work_dir/stty.after; sleep 60" Enter
wait_for_text "INPUT 6 NUMBERS FROM 1 TO 46" 20
tm send-keys -t main 5 Enter 12 Enter 33 Enter 7 Enter 41 Enter 2 Enter
expect_given_back 0 background
shows_text "YOU ARE A WINNER" || fail "background: no six after fg"

echo "signal: all passed"
