#!/usr/bin/env bash
# The whole program as a person sees it in an 80x25 terminal: the entry screen with refusals and
# scrolling, the simulation screen, the panel after D and after a six, and the terminal given back.
set -euo pipefail
zelkpick=$1
source "$(dirname "${BASH_SOURCE[0]}")/tmux_lib.sh"

grey_on_blue="aaaaaa 0000aa"
grey_on_red="aaaaaa aa0000"
grey_on_black="aaaaaa 000000"
red_on_cyan="aa0000 00aaaa"
prompt() { printf 'INPUT# %s     ? ' "$1"; }

# --- The entry screen, refusals and scrolling, then a whole run to the six with seed 0.
fresh_pane
run_in_pane "$zelkpick --seed 0"
wait_for_text "$(prompt 1)"
entry_screen() {
    capture
    expect_eq "$(row_text 1 1 80)" "$(printf '%80s' '')" "row 1 is empty"
    expect_eq "$(row_text 2 1 28)" "INPUT 6 NUMBERS FROM 1 TO 46" "heading"
    expect_eq "$(row_text 4 1 15)" "$(prompt 1)" "first prompt"
    expect_eq "$(cell_colour 1 1)" "$grey_on_blue" "entry screen colours"
    expect_eq "$(cell_colour 25 80)" "$grey_on_blue" "entry screen colours at the corner"
    expect_cursor "15 3 1" "cursor shown at column 16 while typing"
}
eventually 30 entry_screen

tm send-keys -t main "47"
wait_for_text "$(prompt 1)47"
eventually 30 expect_cursor "17 3 1" "cursor after the typed digits"
# Refused: out of range, empty, not a number, too large for a pick, rounding out of range.
# Each refusal asks again two rows lower; the test waits for that prompt before the next line.
prompts_shown() { [ "$(screen_text | grep -cF "$(prompt "$1")")" -ge "$2" ]; }
refused=0
for line in 47 0 "" abc 1E5 46.6 0.5; do
    [ -n "$line" ] && [ "$line" != 47 ] && tm send-keys -t main -l "$line"
    tm send-keys -t main Enter
    refused=$((refused + 1))
    wait_until 30 "the prompt after '$line'" prompts_shown 1 $((refused + 1))
done
capture
for row in 4 6 8 10 12 14 16 18; do
    expect_eq "$(row_text "$row" 1 15)" "$(prompt 1)" "refused prompt repeated on row $row"
done
expect_eq "$(row_text 5 1 80)" "$(printf '%80s' '')" "the row after a refused line is empty"
expect_eq "$(row_text 16 16 18)" "0.5" "the last refused line"

number=1
for line in 5 '&HC' 33 7; do
    tm send-keys -t main -l "$line"
    tm send-keys -t main Enter
    number=$((number + 1))
    wait_for_text "$(prompt "$number")"
done
capture
expect_eq "$(row_text 24 1 15)" "$(prompt 5)" "the fifth prompt on row 24 after scrolling"
expect_eq "$(row_text 22 1 16)" "$(prompt 4)7" "the fourth number two rows up"
expect_eq "$(row_text 25 1 80)" "$(printf '%80s' '')" "row 25 stays blank"
expect_eq "$(cell_colour 25 1)" "$grey_on_blue" "row 25 colours"
screen_text | head -3 | grep -qF "INPUT 6 NUMBERS" && fail "the heading should have scrolled off"

tm send-keys -t main 41 Enter 2 Enter
wait_for_exit
capture
expect_eq "$(exit_status)" 0 "exit status after the six"
modes_restored || fail "terminal modes differ after the run"
expect_eq "$(cursor)" "0 21 1" "cursor shown at row 22, column 1 after the end"

box_top="╔$(printf '═%.0s' $(seq 40))╗"
box_bottom="╚$(printf '═%.0s' $(seq 40))╝"
expect_eq "$(row_text 6 20 61)" "$box_top" "box top"
expect_eq "$(row_text 22 20 61)" "$box_bottom" "box bottom"
expect_eq "$(row_text 12 20 20)$(row_text 12 61 61)" "║║" "box sides"
expect_eq "$(row_colours 6 20 61)" "$grey_on_blue" "box colours"
expect_eq "$(row_colours 6 62 80)" "$grey_on_red" "row 6 has no shadow"
expect_eq "$(row_colours 7 62 63)" "$grey_on_black" "right shadow"
expect_eq "$(row_colours 23 22 63)" "$grey_on_black" "bottom shadow"
expect_eq "$(row_colours 23 1 21)" "$grey_on_red" "left of the bottom shadow"
expect_eq "$(row_colours 24 1 80)" "$grey_on_red" "row 24"
expect_eq "$(row_text 7 21 60)" "         5   12  33  7   41  2          " "picks row"
expect_eq "$(row_text 8 21 60)" "       ZELK PICK  (6)  SIMULATION       " "title banner"
expect_eq "$(row_text 9 21 60)" " >>>>>>>>>> YOU ARE A WINNER <<<<<<<<<< " "winner banner"
expect_eq "$(row_colours 9 21 60)" "$red_on_cyan" "banner colours"

headless=$("$zelkpick" --seed 0 --picks 5,12,33,7,41,2 --json)
tally=$(sed 's/.*"tally":\[\([0-9,]*\)\].*/\1/' <<<"$headless")
runs=$(sed 's/.*"runs":\([0-9]*\).*/\1/' <<<"$headless")
IFS=, read -r -a counts <<<"$tally"
for k in 1 2 3 4 5 6; do
    row=$((10 + k))
    label=" NUMBER OF TIMES ${k}#'S MATCHED"
    [ "$k" = 1 ] && label=" NUMBER OF TIMES 1#   MATCHED"
    digits=${counts[$((k - 1))]}
    expect_eq "$(row_text "$row" 21 $((51 + ${#digits})))" "$label $digits " "tally row $row"
done
expect_eq "$(row_text 19 21 $((51 + ${#runs})))" " NUMBER OF RUNS.............. $runs " "runs row"
expect_eq "$(row_text 20 21 50)" " RUNS/SEC.................... " "rate label"
rate=$(row_text 20 51 58)
[[ "$rate" =~ ^%[0-9]|^[\ 0-9]{3}\.[0-9]{4}$ ]] || fail "rate field: '$rate'"
[[ "$(row_text 21 21 58)" =~ ^\ TIME\ RUNNING\.{16}\ 00:00:0[0-9]$ ]] || fail "time row"
expect_eq "$(row_text 17 21 60)$(row_text 18 21 60)" "$(printf '%80s' '')" "rows 17 and 18 blank"

# --- A D typed ahead, a D while the draws run, then Ctrl+C, which acts at the next key.
# This seed starts the longest wait between two sixes of these picks (193,891,747 draws): the
# literal loop takes 14 s for it here, 24 s with every core busy. The test needs the draws for
# a second or two, so it only keeps the first panel's capture while they run and reads it after.
fresh_pane
run_in_pane "$zelkpick --engine literal --seed 1.35543714e-12"
wait_for_text "INPUT 6 NUMBERS FROM 1 TO 46"
tm send-keys -t main 2 Enter '&B1000' Enter '&O23' Enter 22 Enter 32 Enter 35 Enter d
# The time is the panel's last row: once it shows, the whole panel has been written.
panel_written() { screen_text | sed -n 21p | grep -Eq 'TIME RUNNING\.+ [0-9]{2}:[0-9]{2}:[0-9]{2}'; }
wait_until 30 "the panel" panel_written
capture
cp "$work_dir/capture" "$work_dir/first_panel"
first_runs=$(row_text 19 51 60 | tr -d ' ')
[[ "$first_runs" =~ ^[0-9]+$ ]] || fail "runs after the typed-ahead D: '$first_runs'"
# D until a refresh shows a running time past the first second; each D waits for its refresh
# (more runs), so that no D is left waiting for the Ctrl+C below.
runs_above() { capture && [ "$(row_text 19 51 60 | tr -d ' ')" -gt "$1" ]; }
runs=$first_runs deadline=$((SECONDS + 60))
until [[ "$(row_text 21 51 58)" =~ ^00:00:(0[1-9]|[1-5][0-9])$ ]]; do
    [ "$SECONDS" -le "$deadline" ] || fail "no refresh after the first second"
    tm send-keys -t main D
    wait_until 30 "D to refresh the panel" runs_above "$runs"
    runs=$(row_text 19 51 60 | tr -d ' ')
done
tm send-keys -t main C-c
sleep 0.5
[ -s "$work_dir/status" ] && fail "Ctrl+C ended the draws before a key was taken"
tm send-keys -t main x
wait_for_exit
expect_eq "$(exit_status)" 0 "exit status after Ctrl+C"
modes_restored || fail "terminal modes differ after Ctrl+C"
screen_text | grep -qF "PRESS (D) TO UPDATE SCREEN" || fail "the screen did not stay"
cp "$work_dir/first_panel" "$work_dir/capture"
expect_eq "$(row_text 7 21 60)" "         2   8   19  22  32  35         " "picks from based forms"
expect_eq "$(row_text 9 21 60)" "       PRESS (D) TO UPDATE SCREEN       " "prompt banner"
for row in 11 12 13 14 15 16 19 21; do
    [[ "$(row_text "$row" 51 51)" =~ [0-9] ]] || fail "figures of row $row start in column 51"
done
[[ "$(row_text 20 51 58)" =~ ^[\ 0-9]{3}\.[0-9]{4}$ ]] || fail "rate field: $(row_text 20 51 58)"
expect_eq "$(row_text 17 21 60)$(row_text 18 21 60)" "$(printf '%80s' '')" "rows 17 and 18 blank"

# --- Halves round to even, and Ctrl+C while a number is typed ends the program at once.
fresh_pane
run_in_pane "$zelkpick"
wait_for_text "INPUT 6 NUMBERS FROM 1 TO 46"
tm send-keys -t main -l 46.5
tm send-keys -t main Enter
wait_for_text "$(prompt 2)"
tm send-keys -t main -l 12
wait_for_text "$(prompt 2)12"
tm send-keys -t main C-c
wait_for_exit
expect_eq "$(exit_status)" 0 "exit status after Ctrl+C while typing"
modes_restored || fail "terminal modes differ after Ctrl+C while typing"
expect_eq "$(screen_text | sed -n 6p | cut -c1-17)" "$(prompt 2)12" "typed text stays"
expect_eq "$(cursor)" "17 5 1" "cursor shown after the typed text"
echo "program: all passed"
