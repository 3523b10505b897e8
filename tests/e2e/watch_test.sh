#!/usr/bin/env bash
# A run to watch: --pace keeps the draws to a number a second, --live refreshes the panel at every
# tick; the break key ends such a run at once, Ctrl+Z and fg go on with the screen drawn again.
# Rates are checked against the running time on the panel itself, with wide margins.
set -euo pipefail
zelkpick=$1
source "$(dirname "${BASH_SOURCE[0]}")/tmux_lib.sh"

type_picks() { tm send-keys -t main 5 Enter 12 Enter 33 Enter 7 Enter 41 Enter 2 Enter; }
runs_shown() { row_text 19 51 60 | tr -d ' '; }
# The panel's running time in whole seconds.
seconds_shown() {
    local time
    time=$(row_text 21 51 58)
    [[ "$time" =~ ^([0-9]{2}):([0-9]{2}):([0-9]{2})$ ]] || return 1
    echo $((10#${BASH_REMATCH[1]} * 3600 + 10#${BASH_REMATCH[2]} * 60 + 10#${BASH_REMATCH[3]}))
}
# Whether the panel shows at least the seconds of running time (after a fresh capture).
panel_at() {
    capture
    local seconds
    seconds=$(seconds_shown) || return 1
    [ "$seconds" -ge "$1" ]
}
# The runs on the panel fit the pace and its running time: never more than the pace allows by
# the end of that second (and a tick's worth, for a capture in the middle of a refresh), and,
# on a busy machine, at least a quarter of it.
expect_paced() {
    local pace=$1 label=$2 runs seconds
    runs=$(runs_shown)
    seconds=$(seconds_shown) || fail "$label: no running time on the panel"
    [[ "$runs" =~ ^[0-9]+$ ]] || fail "$label: runs '$runs'"
    [ "$runs" -le $((pace * (seconds + 1) + pace / 10)) ] ||
        fail "$label: $runs runs in $seconds s at a pace of $pace"
    [ "$runs" -ge $((pace * seconds / 4)) ] ||
        fail "$label: only $runs runs in $seconds s at a pace of $pace"
}

# --- --pace 2000 --live: the panel grows by itself, about 2000 runs a second; Ctrl+C ends it.
fresh_pane
run_in_pane "$zelkpick --seed 0 --pace 2000 --live"
wait_for_text "INPUT 6 NUMBERS FROM 1 TO 46"
type_picks
wait_until 20 "two seconds on the live panel" panel_at 2
expect_paced 2000 "live, first look"
first_runs=$(runs_shown)
first_seconds=$(seconds_shown)
wait_until 20 "two seconds more on the live panel" panel_at $((first_seconds + 2))
expect_paced 2000 "live, second look"
[ "$(runs_shown)" -gt "$first_runs" ] || fail "the live panel did not grow"
rate=$(row_text 20 51 69 | tr -d ' ')
[[ "$rate" =~ ^%(1[5-9][0-9][0-9]|200[0-9])\. ]] || fail "runs/sec at a pace of 2000: '$rate'"
tm send-keys -t main C-c
expect_ended_cleanly 0 "Ctrl+C while watching live" 5

# --- --pace 5000 alone: nothing shows until D, then about 5000 runs a second; Ctrl+C ends the
# waits between the draws at once.
fresh_pane
run_in_pane "$zelkpick --seed 0 --pace 5000"
wait_for_text "INPUT 6 NUMBERS FROM 1 TO 46"
type_picks
wait_for_text "PRESS (D) TO UPDATE SCREEN"
sleep 2.5  # draws go on meanwhile
capture
expect_eq "$(row_text 19 21 60)" "$(printf '%40s' '')" "the panel before D"
tm send-keys -t main d
wait_until 10 "the panel after D" panel_at 1
expect_paced 5000 "paced, after D"
tm send-keys -t main C-c
expect_ended_cleanly 0 "Ctrl+C at a pace" 5

# --- --live at full speed ends at the same six, with the same figures, as the run without it.
fresh_pane
run_in_pane "$zelkpick --seed 0 --live"
wait_for_text "INPUT 6 NUMBERS FROM 1 TO 46"
type_picks
expect_ended_cleanly 0 "live at full speed" 20
capture
expect_eq "$(row_text 9 21 60)" " >>>>>>>>>> YOU ARE A WINNER <<<<<<<<<< " "winner banner"
headless=$("$zelkpick" --seed 0 --picks 5,12,33,7,41,2 --json)
IFS=, read -r -a counts <<<"$(sed 's/.*"tally":\[\([0-9,]*\)\].*/\1/' <<<"$headless")"
for k in 1 2 3 4 5 6; do
    expect_eq "$(row_text $((10 + k)) 51 60 | tr -d ' ')" "${counts[$((k - 1))]}" "tally of $k"
done
expect_eq "$(runs_shown)" "$(sed 's/.*"runs":\([0-9]*\).*/\1/' <<<"$headless")" "runs at the six"

# --- A slow pace sleeps between the draws: three seconds at --pace 1000 take a small part of a
# CPU-second, where a wait that spins would take all three.
fresh_pane
run_in_pane "TIMEFORMAT='%U %S'; { time $zelkpick --seed 0 --pace 1000; } 2> $work_dir/cpu"
wait_for_text "INPUT 6 NUMBERS FROM 1 TO 46"
type_picks
wait_for_text "PRESS (D) TO UPDATE SCREEN"
sleep 3  # the draws go on meanwhile
tm send-keys -t main C-c
expect_ended_cleanly 0 "Ctrl+C at a pace of 1000" 5
read -r user system <"$work_dir/cpu"
awk -v u="$user" -v s="$system" 'BEGIN { exit !(u + s < 1.0) }' ||
    fail "three seconds at a pace of 1000 took $user s of user and $system s of system time"

# --- Ctrl+Z while watching gives the terminal back; after fg the screen is drawn again and the
# panel goes on.
fresh_pane
tm send-keys -t main "clear; stty -g > $work_dir/stty.before" Enter
tm send-keys -t main "$zelkpick --seed 0 --pace 2000 --live" Enter
wait_for_text "INPUT 6 NUMBERS FROM 1 TO 46"
type_picks
wait_until 20 "a second on the live panel" panel_at 1
tm send-keys -t main C-z
wait_for_text "Stopped"
tm send-keys -t main "stty -g > $work_dir/stty.stopped" Enter
wait_until 5 "the modes while stopped" test -s "$work_dir/stty.stopped"
cmp -s "$work_dir/stty.before" "$work_dir/stty.stopped" || fail "modes not given back on Ctrl+Z"
tm send-keys -t main "fg; echo \$? > $work_dir/status; stty -g > $work_dir/stty.after; sleep 60" Enter
wait_until 10 "the screen drawn again after fg" eval '! shows_text "Stopped"'
capture
stopped_seconds=$(seconds_shown)
stopped_runs=$(runs_shown)
wait_until 20 "the live panel after fg" panel_at $((stopped_seconds + 2))
[ "$(runs_shown)" -gt "$stopped_runs" ] || fail "the draws did not go on after fg"
shows_text "ZELK PICK  (6)  SIMULATION" || fail "the title banner after fg"
tm send-keys -t main C-c
expect_ended_cleanly 0 "Ctrl+C after fg" 5

echo "watch: all passed"
