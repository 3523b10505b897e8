#!/usr/bin/env bash
# Large studies as a person runs them in a terminal: the progress line of a long run, Ctrl+C and
# SIGTERM ending it with the report of the draws made, the charts, the pictures, and the values
# refused.
set -euo pipefail
zelkpick=$1
source "$(dirname "$0")/tmux_lib.sh"
picks=5,12,33,7,41,2

# A new pane for the next scene once the last scene's server has gone: a new session started
# while it is still exiting may reach it and fail.
next_scene() {
    tm kill-server 2>/dev/null || true
    wait_until 10 "the last tmux server to end" eval '! tm list-sessions >/dev/null 2>&1'
    fresh_pane "$@"
}

# Refused with status 2, a message naming the option and nothing on stdout.
refused=(
    "--picks $picks --generator foo|--generator: \"foo\" is not a generator"
    "--picks $picks --runs 0|--runs: \"0\" is out of range"
    "--picks $picks --runs 5 --draws 10|--runs: each run goes to a jackpot"
    "--picks $picks --plot /nonexistent/dir/x.png|--plot: cannot write"
    "--picks $picks --plot chart.gif|--plot: \"chart.gif\" is not a .png or .svg"
    "--picks $picks --save-tickets /nonexistent/dir/t.txt|--save-tickets: cannot write"
    "--picks $picks --csv-tickets /nonexistent/dir/t.csv|--csv-tickets: cannot write"
    "--picks $picks --csv-waits w.csv|--csv-waits: the waits are those of --runs N"
    "--picks $picks --generator philox --seed -1|--seed: \"-1\" is not a philox seed"
    "--picks $picks --generator philox --seed 1.5|--seed: \"1.5\" is not a philox seed"
    "--picks $picks --generator philox --seed 18446744073709551616|--seed: \"18446744073709551616\""
    "--picks $picks --generator philox --cycle|--cycle: the draw cycle is the program"
    "--picks $picks --generator philox --engine literal|--engine: literal is an engine of the program generator; --generator philox"
    "--runs 3|--runs needs --picks"
)
for row in "${refused[@]}"; do
    arguments=${row%%|*}
    wanted=${row#*|}
    status=0
    # shellcheck disable=SC2086
    "$zelkpick" $arguments >"$work_dir/out" 2>"$work_dir/err" || status=$?
    [ "$status" -eq 2 ] || fail "$arguments: status $status, expected 2"
    [ ! -s "$work_dir/out" ] || fail "$arguments: wrote to stdout"
    grep -qF -- "$wanted" "$work_dir/err" || fail "$arguments: \"$(cat "$work_dir/err")\" lacks \"$wanted\""
done
[ ! -e chart.gif ] && [ ! -e /nonexistent/dir/x.png ] || fail "a refused --plot left a file"

# The same tiers for 1, 2 and 8 threads, philox and the program generator's game engines; a
# repeated number counts twice with philox as with the program's draws.
for arguments in "--generator philox --seed 9 --picks $picks --draws 3e6" \
    "--generator philox --seed 9 --picks 1,1,2,3,4,5 --draws 2e6" \
    "--generator philox --seed 9 --game 5/50+2/12 --quick-picks 20 --draws 1e6" \
    "--game 6/49 --seed 9 --picks $picks --draws 3e6"; do
    # shellcheck disable=SC2086
    tiers_of() { "$zelkpick" $arguments --json --threads "$1" | sed 's/.*"tiers"//'; }
    one=$(tiers_of 1)
    [ "$(tiers_of 2)" = "$one" ] && [ "$(tiers_of 8)" = "$one" ] || fail "$arguments: threads differ"
done
twice=$("$zelkpick" --generator philox --seed 3 --picks 1,1,2,3,4,5 --draws 1e6 --json)
python3 - "$twice" <<'EOF' || fail "repeated number: $twice"
import json, sys
tiers = {t["main"]: t["count"] for t in json.loads(sys.argv[1])["tiers"]}
assert sum(tiers.values()) == 1000000
# A draw holding the 1 counts it twice: five and six matches come far more often than for
# six distinct numbers, whose 6 / 5 / 4 odds are 0.1 / 26 / 1249 in a million.
assert tiers[5] + tiers[6] > 200, tiers
EOF

# Without --seed philox chooses one and says so; the report repeats with it.
chosen=$("$zelkpick" --generator philox --picks $picks --draws 1e5)
seed=$(sed -n 's/^seed  *\([0-9]*\), chosen for this run.*/\1/p' <<<"$chosen")
[ -n "$seed" ] || fail "no chosen seed: $chosen"
again=$("$zelkpick" --generator philox --picks $picks --draws 1e5 --seed "$seed")
[ "$(grep -A8 '^tier' <<<"$chosen")" = "$(grep -A8 '^tier' <<<"$again")" ] || fail "seed $seed does not repeat"

# Many runs: the waits of philox runs, one after another.
json=$("$zelkpick" --generator philox --game 5/35 --picks 1,2,3,4,5 --seed 1 --runs 30 --json)
python3 - "$json" <<'EOF' || fail "runs json: $json"
import json, sys
waits = json.loads(sys.argv[1])["waits"]
assert waits["runs"] == 30 and waits["finished"] == 30 and waits["repeatsAfterRun"] is None
assert waits["shortest"] <= waits["median"] <= waits["longest"]
EOF
# The program generator's waits repeat after its 77 jackpots for these picks: 730 million
# draws, which a sanitized build makes only when asked to.
rate=$("$zelkpick" --generator philox --picks $picks --seed 1 --draws 1e7 --threads 1 --json |
    python3 -c 'import json, sys; print(int(json.load(sys.stdin)["drawsPerSecond"]))')
if [ "$rate" -gt 10000000 ] || [ "${ZELKPICK_LONG_TESTS:-}" = 1 ]; then
    # A long line goes on under its value, 19 columns in: joined again for the patterns.
    runs=$("$zelkpick" --picks $picks --seed 1 --runs 80 --no-chart | sed -Ez 's/\n {19}/ /g')
    grep -q "^runs  *80 to a jackpot" <<<"$runs" || fail "runs: $runs"
    grep -q "^note .*run 78 left the generator in the state of run 1's.*--generator philox" <<<"$runs" ||
        fail "no repeat note: $runs"
fi

# Pictures, read back: a PNG of 1200x800 and an SVG that parses and renders.
"$zelkpick" --picks $picks --seed 0 --price 2 --prize 6=1000000 --prize 3=10 \
    --plot "$work_dir/run.png" >/dev/null || fail "--plot png"
python3 - "$work_dir/run.png" <<'EOF' || fail "the PNG"
import struct, sys
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n"
assert struct.unpack(">II", data[16:24]) == (1200, 800)
EOF
"$zelkpick" --generator philox --picks $picks --seed 2 --runs 12 --plot "$work_dir/runs.svg" \
    >/dev/null || fail "--plot svg"
python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' "$work_dir/runs.svg" ||
    fail "the SVG does not parse"
rsvg-convert "$work_dir/runs.svg" -o "$work_dir/runs.png" && [ -s "$work_dir/runs.png" ] ||
    fail "the SVG does not render"
# A picture that cannot be written at the end: the report, a message, status 2, no file.
mkdir "$work_dir/taken.png"
status=0
"$zelkpick" --picks $picks --seed 0 --plot "$work_dir/taken.png" >"$work_dir/out" 2>"$work_dir/err" ||
    status=$?
[ "$status" -eq 2 ] && grep -q "^zelkpick: --plot: .*taken.png: cannot write the file" "$work_dir/err" ||
    fail "unwritable --plot: status $status, $(cat "$work_dir/err")"
rmdir "$work_dir/taken.png"
ls "$work_dir" | grep -v '^runs\.\(svg\|png\)$\|^run\.png$\|^out$\|^err$' &&
    fail "a partial file is left" || true

# With standard error redirected there is no progress line, however long the run: one of 10^12
# draws ended by SIGTERM after a second and a half.
status=0
timeout --preserve-status -s TERM 1.5 "$zelkpick" --generator philox --picks $picks --seed 4 --draws 1e12 --json \
    >"$work_dir/out" 2>"$work_dir/err" || status=$?
[ "$status" -eq 143 ] || fail "SIGTERM with stderr redirected: status $status"
[ ! -s "$work_dir/err" ] || fail "a progress line on redirected stderr: $(cat "$work_dir/err")"
python3 -c 'import json, sys; d = json.load(open(sys.argv[1])); assert d["seconds"] > 1 and d["stop"] == "terminate"' \
    "$work_dir/out" || fail "SIGTERM's report: $(cat "$work_dir/out")"

# The progress line of a philox run of 10^12 draws, on stderr only; SIGTERM ends the run with the
# report of the draws made and status 143.
next_scene 100 30
run_in_pane "$zelkpick --generator philox --picks $picks --seed 4 --draws 1e12 > $work_dir/report & echo \$! > $work_dir/pid; wait \$!"
wait_until 30 "the progress line" eval 'screen_text | grep -qE "^[0-9,]+ draws, [0-9.]+ %, .* draws/s, .* left"'
[ ! -s "$work_dir/report" ] || fail "progress: something on stdout while running"
kill -TERM "$(cat "$work_dir/pid")"
wait_for_exit 30
expect_eq "$(exit_status)" 143 "SIGTERM: exit status"
grep -q "^stopped by  *the signal SIGTERM: the figures are exact" "$work_dir/report" ||
    fail "SIGTERM: no report: $(cat "$work_dir/report")"
! grep -q $'\r\|draws/s' "$work_dir/report" || fail "the progress line reached stdout"
screen_text | grep -q "draws/s" && fail "the progress line was not erased"

# Ctrl+C stops a run of 10^13 draws within a second: the partial report, exact for the draws
# counted, and status 130.
next_scene 100 40
run_in_pane "$zelkpick --generator philox --picks $picks --seed 5 --draws 1e13 --no-chart; s=\$?; date +%s.%N > $work_dir/ended; (exit \$s)"
wait_until 30 "the progress line" eval 'screen_text | grep -qE "^[0-9,]+ draws, [0-9.]+ %"'
sent=$(date +%s.%N)
tm send-keys -t main C-c
wait_for_exit 30
expect_eq "$(exit_status)" 130 "Ctrl+C: exit status"
wait_for_text "stopped by         the break key (Ctrl+C or SIGINT)" 5
screen_text >"$work_dir/stopped"
draws=$(sed -n 's/^draws  *\([0-9,]*\)$/\1/p' "$work_dir/stopped" | tr -d ,)
sum=$(awk '$1 ~ /^[0-6]$/ && NF == 5 { gsub(",", "", $2); s += $2 } END { printf "%.0f\n", s }' "$work_dir/stopped")
[ -n "$draws" ] && [ "$draws" -gt 0 ] && [ "$draws" -lt 10000000000000 ] || fail "Ctrl+C: draws '$draws'"
expect_eq "$sum" "$draws" "Ctrl+C: the tiers add up to the draws"
latency=$(python3 -c 'import sys; print(round(float(sys.argv[1]) - float(sys.argv[2]), 3))' \
    "$(cat "$work_dir/ended")" "$sent")
echo "Ctrl+C to the end of the report: $latency s"
# A second is the aim; the bound leaves room for a loaded machine.
python3 -c 'import sys; sys.exit(float(sys.argv[1]) >= 5)' "$latency" || fail "Ctrl+C took $latency s"

# Ctrl+C during the walk of the draw cycle, on one thread for several seconds: the report of the
# draws made, without the cycle, and status 130 like any study.
next_scene 100 40
run_in_pane "$zelkpick --picks $picks --seed 5 --draws 1000 --cycle --threads 1 --no-chart"
wait_until 30 "the walk's progress line" eval 'screen_text | grep -qE "^[0-9,]+ draws, [0-9.]+ %"'
tm send-keys -t main C-c
wait_for_exit 30
expect_eq "$(exit_status)" 130 "Ctrl+C in the walk: exit status"
wait_for_text "stopped by         the break key (Ctrl+C or SIGINT)" 5
shows_text "draws              1,000" || fail "Ctrl+C in the walk: not the report of the draws made"
shows_text "draw cycle" && fail "Ctrl+C in the walk: a cycle in the report"

# The charts end the text report on a terminal, and not when the output goes to a pipe.
next_scene 100 80
run_in_pane "$zelkpick --picks $picks --seed 0 --runs 3"
wait_for_exit 30
wait_for_text "chance of a jackpot within N draws" 5
shows_text "draws by tier" && shows_text "waits to the jackpot, in draws" || fail "charts missing"
next_scene 100 60
run_in_pane "$zelkpick --picks $picks --seed 0 | cat"
wait_for_exit 30
wait_for_text "years of play" 5
shows_text "draws by tier" && fail "charts in piped output"
next_scene 100 60
run_in_pane "$zelkpick --picks $picks --seed 0 --no-chart"
wait_for_exit 30
wait_for_text "years of play" 5
shows_text "draws by tier" && fail "charts with --no-chart"
"$zelkpick" --picks $picks --seed 0 --json | grep -q "draws by tier" && fail "charts in --json"

# The charts follow the terminal as the interactive screen does: ASCII without colour where the
# locale is not UTF-8 or TERM is dumb, blocks without colour under NO_COLOR, and every line
# within the terminal's width, 60 or 200 columns. (Standard error, where the progress line
# goes, is left out.)
looks=(
    "80|LC_ALL=C TERM=xterm-256color|ascii"
    "80|LC_ALL=C.UTF-8 TERM=dumb|ascii"
    "80|LC_ALL=C.UTF-8 TERM=xterm-256color NO_COLOR=1|blocks"
    "60|LC_ALL=C.UTF-8 TERM=xterm-256color|colour"
    "200|LC_ALL=C.UTF-8 TERM=xterm-256color|colour"
)
for row in "${looks[@]}"; do
    IFS='|' read -r columns environment look <<<"$row"
    # shellcheck disable=SC2086
    PTY_COLUMNS=$columns env -u NO_COLOR $environment python3 "$e2e_dir/pty_run.py" \
        "$work_dir/charts" "" "" bash -c "$zelkpick --picks $picks --seed 0 --runs 30 2>/dev/null" ||
        fail "$environment: the study did not end"
    python3 - "$work_dir/charts" "$columns" "$look" <<'EOF' || fail "charts for $row"
import re, sys
raw = open(sys.argv[1], "rb").read()
columns, look = int(sys.argv[2]), sys.argv[3]
text = raw.decode("utf-8")
assert "draws by tier" in text and "waits to the jackpot" in text, "no charts"
assert ("\x1b" in text) == (look == "colour"), "escapes where none belong, or none"
assert (max(raw) > 0x7F) == (look != "ascii"), "bytes past ASCII where none belong, or none"
plain = re.sub(r"\x1b\[[0-9;]*m", "", text)
widths = [len(line) for line in plain.replace("\r", "").split("\n")]
assert max(widths) <= columns, f"a line of {max(widths)} columns"
# A wide terminal is used: the bars reach past 80 columns.
assert columns <= 80 or max(widths) > 120, f"the charts keep to {max(widths)} of {columns} columns"
EOF
done
echo "study: all passed"
