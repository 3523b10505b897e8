#!/usr/bin/env bash
# The terminal as the program drives it: keys typed while the program pauses for the bell keep
# their gaps, and only the program's own thread writes to the terminal.
set -euo pipefail
zelkpick=$1
source "$(dirname "${BASH_SOURCE[0]}")/tmux_lib.sh"

# Sixty refused lines typed ahead ring sixty bells; beyond the 33 that the bell's queue holds,
# each one waits about a quarter of a second for its turn. An Esc typed in that wait and a 7 a
# tenth of a second later are the Esc key and a 7, not Alt+7: the 7 is accepted and the second
# prompt follows. Every write to the terminal, to the end of the run, is traced with the thread
# that made it.
fresh_pane
# The leak checker of a sanitizer build cannot run under a tracer.
run_in_pane "ASAN_OPTIONS=detect_leaks=0 strace -f -e trace=write -o $work_dir/trace $zelkpick --seed 0"
wait_for_text "INPUT 6 NUMBERS FROM 1 TO 46" 20
zeros=""
for _ in $(seq 60); do zeros+="0"$'\r'; done
tm send-keys -t main -l "$zeros"
# The screen has scrolled: the lines are being refused, and the bells have begun to wait.
wait_until 20 "the refusals to scroll the screen" eval '[ "$(cursor | cut -d" " -f2)" = 23 ]'
tm send-keys -t main Escape
sleep 0.1
tm send-keys -t main 7 Enter
wait_for_text "INPUT# 2     ? " 30
# With seed 0 these picks meet their six after 928352 draws: the banner and the panel follow.
tm send-keys -t main 5 Enter 12 Enter 33 Enter 41 Enter 2 Enter
wait_for_exit 60
expect_eq "$(exit_status)" 0 "exit status after the six"
shows_text "YOU ARE A WINNER" || fail "no winner banner"

# strace -f puts the thread's id before each call; the terminal is descriptor 1.
writers=$(grep -E '^[0-9]+ +write\(1,' "$work_dir/trace" | awk '{print $1}' | sort -u)
[ -n "$writers" ] || fail "no write to the terminal was traced"
expect_eq "$(echo "$writers" | wc -l)" 1 "threads that wrote to the terminal"
grep -E '^[0-9]+ +write\(1, "\\7"' "$work_dir/trace" >/dev/null || fail "no bell was rung"

echo "platform: all passed"
