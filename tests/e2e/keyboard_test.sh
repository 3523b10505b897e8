#!/usr/bin/env bash
# Typing numbers in a real terminal: corrections, polled keys, the break key while typing and
# while polling, a run-time error, SIGTERM, and Ctrl+Z then fg. Every end gives the terminal
# modes back as they were.
set -euo pipefail
program="$2/keyboard_program"
source "$(dirname "${BASH_SOURCE[0]}")/tmux_lib.sh"

row() { screen_text | sed -n "${1}p" | sed 's/ *$//'; }
row_is() { [ "$(row "$1")" = "$2" ]; }

# Corrections: 1 2 Backspace 3 Left 4 is 14; 9 9 Esc 7 is 7. Then keys as the draw loop polls
# them, without echo: d, F1, Left, Enter, a lone Esc, F12.
fresh_pane
run_in_pane "$program"
wait_for_text "    ? "
tm send-keys -t main "12" BSpace "3" Left "4" Enter
wait_for_text "value 14 whole 14"
# A lone Esc is told from a sequence by the pause after it: the next key waits for its effect.
tm send-keys -t main "99"
wait_for_text "    ? 99"
tm send-keys -t main Escape
wait_until 30 "Esc to erase the line" row_is 3 "    ?"
tm send-keys -t main "7" Enter
wait_for_text "value 7 whole 7"
expect_eq "$(row 3)" "    ? 7" "the line after Esc"
tm send-keys -t main "  46.5xyz" Enter
wait_for_text "value 46.5 whole 46"
wait_for_text "keys"
tm send-keys -t main d F1 Left Enter
wait_until 30 "the first polled keys" row_is 11 "key 13"
tm send-keys -t main Escape
wait_until 30 "the lone Esc polled" row_is 12 "key 27"
tm send-keys -t main F12
wait_for_text "key 0  134"
expected=("key 100" "key 0  59" "key 0  75" "key 13" "key 27" "key 0  134")
for i in "${!expected[@]}"; do
    expect_eq "$(row $((8 + i)))" "${expected[$i]}" "polled key $((i + 1))"
done
# The break key while polling waits for the next key to be taken, and that key is not shown.
tm send-keys -t main C-c
sleep 0.5
[ ! -s "$work_dir/status" ] || fail "the break key ended a poll that found no key"
tm send-keys -t main x
expect_ended_cleanly 0
screen_text | grep -q "key 120" && fail "the key taken after the break was acted on"

# The break key while a number is typed: the program ends at once; the typed text stays, with
# the cursor shown after it.
fresh_pane
run_in_pane "$program"
wait_for_text "    ? "
tm send-keys -t main "12"
wait_for_text "    ? 12"
tm send-keys -t main C-c
expect_ended_cleanly 0
expect_eq "$(row 1)" "    ? 12" "the typed line"
expect_eq "$(cursor)" "8 0 1" "the cursor"

# A run-time error: 1E5 does not fit 16 bits. The report stands two rows below the typed line.
fresh_pane
run_in_pane "$program"
wait_for_text "    ? "
tm send-keys -t main "1E5" Enter
expect_ended_cleanly 6
expect_eq "$(row 1)" "    ? 1E5" "the typed line"
expect_eq "$(row 2)" "" "the row between"
expect_eq "$(row 3)" "Error 6  at pgm-ctr: 2001" "the report"

# SIGTERM while a number is typed: the shell sees 143 and the modes are given back.
fresh_pane
run_in_pane "$program"
wait_for_text "    ? "
tm send-keys -t main "3"
wait_for_text "    ? 3"
pid=$(pgrep -P "$(tm display-message -p -t main '#{pane_pid}')" -f keyboard_program)
kill -TERM "$pid"
expect_ended_cleanly 143

# Ctrl+Z gives the terminal back to the shell; fg takes it again, draws the screen again, and
# the line goes on where it was.
fresh_pane
tm send-keys -t main "clear; stty -g > $work_dir/stty.before" Enter
tm send-keys -t main "$program" Enter
wait_for_text "    ? "
tm send-keys -t main "5"
wait_for_text "    ? 5"
tm send-keys -t main C-z
wait_for_text "Stopped"
tm send-keys -t main "stty -g > $work_dir/stty.stopped" Enter
wait_until 30 "the modes while stopped" test -s "$work_dir/stty.stopped"
cmp -s "$work_dir/stty.before" "$work_dir/stty.stopped" || fail "modes not given back on Ctrl+Z"
tm send-keys -t main "fg; echo \$? > $work_dir/status; stty -g > $work_dir/stty.after; sleep 60" Enter
wait_until 30 "the screen drawn again after fg" eval '! shows_text "Stopped"'
tm send-keys -t main "6" Enter
wait_for_text "value 56 whole 56"
tm send-keys -t main C-c
expect_ended_cleanly 0

echo "keyboard: all passed"
