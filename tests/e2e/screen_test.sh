#!/usr/bin/env bash
# The text screen on a real terminal: a known screen drawn by screen_program, read back with
# its glyphs and colours, redrawn after a resize, and the terminal given back as it was, after
# a normal end and after SIGTERM; and the refusal of a terminal that is no terminal, too small or
# unable to move the cursor.
set -euo pipefail
zelkpick=$1 program=$2/screen_program
source "$(dirname "${BASH_SOURCE[0]}")/tmux_lib.sh"

# "FG BG blink|steady" of a cell of the last capture.
cell_look() { echo "$(cell_colour "$@") $(cell_blink "$@")"; }

box_top="╔$(printf '═%.0s' $(seq 38))╗"
check_screen() {  # the scene's name
    capture
    expect_eq "$(row_text 5 20 59)" "$box_top" "$1: box top"
    expect_eq "$(row_text 8 20 20)$(row_text 8 59 59)" "║║" "$1: box sides"
    expect_eq "$(row_text 6 22 32)" "Screen test" "$1: title"
    expect_eq "$(row_text 7 22 27)" "☺♥é░π!" "$1: cp437 glyphs"
    expect_eq "$(row_text 12 5 7)" "end" "$1: last text"
    expect_eq "$(row_text 25 1 6)" "row 25" "$1: row 25"
    expect_eq "$(cell_look 1 1)" "aaaaaa 0000aa steady" "$1: cleared in 7 on 1"
    expect_eq "$(cell_look 6 22)" "ffff55 0000aa steady" "$1: title in 14 on 1"
    expect_eq "$(cell_look 7 22)" "aa0000 00aaaa steady" "$1: glyphs in 4 on 3"
    expect_eq "$(cell_look 7 27)" "aa0000 aaaaaa blink" "$1: blinking 20 on 7"
    expect_eq "$(cell_look 25 80)" "aaaaaa 0000aa steady" "$1: last cell"
}

# Not a terminal: refused before the terminal is touched.
status=0
"$program" < /dev/null > "$work_dir/piped.out" 2> "$work_dir/piped.err" || status=$?
expect_eq "$status" 1 "piped: exit status"
grep -q "terminal" "$work_dir/piped.err" || fail "piped: no message on stderr"
[ ! -s "$work_dir/piped.out" ] || fail "piped: wrote to standard output"

# A normal run in 24-bit colour, resized while it runs; it ends when the test makes the file.
fresh_pane
run_in_pane "$program $work_dir/end"
wait_for_text "row 25"
eventually 30 check_screen normal
eventually 30 expect_cursor_flag 0 "normal: cursor hidden while running"
# Shrinking drops the bottom rows from tmux's screen; only a redraw brings row 25 back. tmux
# has its new size and the program its SIGWINCH by the time resize-window returns.
tm resize-window -t main -x 60 -y 20
tm resize-window -t main -x 90 -y 30
wait_for_text "row 25"
below_and_right_of_grid() {
    check_screen normal
    expect_eq "$(row_text 26 1 90)" "$(printf '%90s' '')" "normal: below the grid after resize"
    expect_eq "$(cell_look 5 85)" "default default steady" "normal: right of the grid"
}
eventually 30 below_and_right_of_grid
tm resize-window -t main -x 80 -y 25
touch "$work_dir/end"
expect_ended_cleanly 0 normal
check_screen normal
expect_cursor "7 11 1" "normal: cursor shown at the output position"

# Ctrl+Z, fg and SIGTERM in 16 colours, typed at the shell's prompt one by one: while stopped
# and after the end the modes are the shell's, after fg the screen is drawn again.
fresh_pane
tm send-keys -t main "clear; stty -g > $work_dir/stty.before" Enter
wait_until 30 "the modes before the run" test -s "$work_dir/stty.before"
tm send-keys -t main "env -u COLORTERM $program $work_dir/end" Enter
wait_for_text "row 25"
eventually 30 check_screen stopped
tm send-keys -t main C-z
wait_for_text "Stopped"
eventually 30 expect_cursor_flag 1 "stopped: cursor shown while stopped"
tm send-keys -t main "stty -g > $work_dir/stty.while" Enter
wait_until 30 "the modes while stopped" test -s "$work_dir/stty.while"
cmp -s "$work_dir/stty.before" "$work_dir/stty.while" || fail "stopped: modes while stopped"
tm send-keys -t main "fg" Enter
wait_until 30 "the screen after fg" eval '! shows_text "Stopped"'
eventually 30 check_screen stopped
eventually 30 expect_cursor_flag 0 "stopped: cursor hidden again after fg"
pid=$(pgrep -P "$(tm display-message -p -t main '#{pane_pid}')" -x screen_program) ||
    fail "stopped: no program to signal"
kill -TERM "$pid"
# Keys typed before the program ends are discarded with its modes, so wait for the end.
wait_until 30 "the program to take SIGTERM" eval '! kill -0 "$pid" 2>/dev/null'
tm send-keys -t main "echo \$? > $work_dir/status; stty -g > $work_dir/stty.after" Enter
expect_ended_cleanly 143 stopped
expect_cursor_flag 1 "stopped: cursor shown after SIGTERM"
capture
expect_eq "$(row_text 5 20 59)" "$box_top" "stopped: screen left in place"

# Too small a terminal: refused with a message, the modes untouched.
fresh_pane 70 20
run_in_pane "$program"
expect_ended_cleanly 1 small
shows_text "80 columns and 25 rows" || fail "small: no message"

# A terminal that cannot move the cursor: the program refuses to start, its modes untouched.
for term in "TERM=dumb" "TERM=" "-u TERM"; do
    fresh_pane
    run_in_pane "env $term $zelkpick"
    expect_ended_cleanly 1 "$term"
    shows_text "zelkpick: the terminal must be able to move the cursor; TERM is" ||
        fail "$term: no message"
done

echo "screen: all passed"
