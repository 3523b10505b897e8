#!/usr/bin/env bash
# The text screen on a real terminal: a known screen drawn by screen_program, read back with
# its glyphs and colours, redrawn after a resize, and the terminal given back as it was, after
# a normal end and after SIGTERM; and the refusal of a terminal that is no terminal or too small.
set -euo pipefail
tests_dir=$2
program=$tests_dir/screen_program
server="zelkpick-screen-$$-$RANDOM"
work=$(mktemp -d)
tm() { tmux -L "$server" "$@"; }
cleanup() {
    tm kill-server 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    for session in $(tm list-sessions -F '#{session_name}' 2>/dev/null); do
        echo "--- $session:" >&2
        tm capture-pane -p -N -t "$session" | sed 's/^/|/' >&2 || true
    done
    exit 1
}
expect_eq() { [ "$1" = "$2" ] || fail "$3: got '$1', expected '$2'"; }

# Reads a `capture-pane -p -e -N` capture: the SGR state carries over from line to line.
cat > "$work/cells.py" <<'PYTHON'
import re, sys
ANSI16 = ["000000", "aa0000", "00aa00", "aa5500", "0000aa", "aa00aa", "00aaaa", "aaaaaa",
          "555555", "ff5555", "55ff55", "ffff55", "5555ff", "ff55ff", "55ffff", "ffffff"]
def apply(params, s):
    v = [int(p) if p else 0 for p in params.split(";")] if params else [0]
    i = 0
    while i < len(v):
        p = v[i]
        if p == 0: s.update(fg="default", bg="default", blink=False)
        elif p == 5: s["blink"] = True
        elif p == 25: s["blink"] = False
        elif p in (38, 48) and i + 4 < len(v) and v[i + 1] == 2:
            s["fg" if p == 38 else "bg"] = "%02x%02x%02x" % tuple(v[i + 2:i + 5]); i += 4
        elif p in (38, 48) and i + 2 < len(v) and v[i + 1] == 5:
            s["fg" if p == 38 else "bg"] = ANSI16[v[i + 2]] if v[i + 2] < 16 else "other"; i += 2
        elif 30 <= p <= 37: s["fg"] = ANSI16[p - 30]
        elif 40 <= p <= 47: s["bg"] = ANSI16[p - 40]
        elif 90 <= p <= 97: s["fg"] = ANSI16[p - 82]
        elif 100 <= p <= 107: s["bg"] = ANSI16[p - 92]
        elif p == 39: s["fg"] = "default"
        elif p == 49: s["bg"] = "default"
        i += 1
state = {"fg": "default", "bg": "default", "blink": False}
rows = []
for line in open(sys.argv[1], encoding="utf-8").read().split("\n"):
    cells, pos = [], 0
    for m in re.finditer(r"\x1b\[([0-9;]*)m", line):
        cells += [(c, dict(state)) for c in line[pos:m.start()]]
        apply(m.group(1), state); pos = m.end()
    rows.append(cells + [(c, dict(state)) for c in line[pos:]])
def cell(r, c):
    row = rows[r - 1] if r <= len(rows) else []
    return row[c - 1] if c <= len(row) else (" ", {"fg": "default", "bg": "default", "blink": False})
query, n = sys.argv[2], [int(a) for a in sys.argv[3:]]
if query == "text":
    print("".join(cell(n[0], c)[0] for c in range(n[1], n[2] + 1)))
else:
    s = cell(n[0], n[1])[1]
    print(s["fg"], s["bg"], "blink" if s["blink"] else "steady")
PYTHON

capture() { tm capture-pane -p -e -N -t "$1" > "$work/capture.$1"; }
text() { python3 "$work/cells.py" "$work/capture.$1" text "${@:2}"; }
colour() { python3 "$work/cells.py" "$work/capture.$1" colour "${@:2}"; }
cursor() { tm display-message -p -t "$1" '#{cursor_x} #{cursor_y} #{cursor_flag}'; }
wait_for() {  # session, a command that succeeds when ready
    local session=$1 tries=0
    shift
    until "$@"; do
        sleep 0.1
        tries=$((tries + 1))
        [ "$tries" -le 150 ] || fail "timed out in $session waiting for: $*"
    done
}
shows() { tm capture-pane -p -N -t "$1" | grep -qF -- "$2"; }
has_file() { [ -s "$1" ]; }

# A pane of the given size running the command line between two stty readings; the pane stays
# as the program left it.
start() {
    local session=$1 columns=$2 rows=$3 command=$4
    tm -f /dev/null new-session -d -s "$session" -x "$columns" -y "$rows" \
        -e COLORTERM=truecolor "env PS1='$ ' bash --norc --noprofile"
    tm set -g status off
    tm resize-window -t "$session" -x "$columns" -y "$rows"
    local before="stty -g > $work/$session.before" after="stty -g > $work/$session.after"
    tm send-keys -t "$session" \
        "clear; $before; $command; echo \$? > $work/$session.status; $after; sleep 60" Enter
}
check_given_back() {  # session, expected status
    wait_for "$1" has_file "$work/$1.after"
    expect_eq "$(cat "$work/$1.status")" "$2" "$1: exit status"
    cmp -s "$work/$1.before" "$work/$1.after" || fail "$1: terminal modes not restored"
}

box_top="╔$(printf '═%.0s' $(seq 38))╗"
check_screen() {  # session, colours of the title and of the glyphs in this mode
    capture "$1"
    expect_eq "$(text "$1" 5 20 59)" "$box_top" "$1: box top"
    expect_eq "$(text "$1" 8 20 20)$(text "$1" 8 59 59)" "║║" "$1: box sides"
    expect_eq "$(text "$1" 6 22 32)" "Screen test" "$1: title"
    expect_eq "$(text "$1" 7 22 27)" "☺♥é░π!" "$1: cp437 glyphs"
    expect_eq "$(text "$1" 12 5 7)" "end" "$1: last text"
    expect_eq "$(text "$1" 25 1 6)" "row 25" "$1: row 25"
    expect_eq "$(colour "$1" 1 1)" "aaaaaa 0000aa steady" "$1: cleared in 7 on 1"
    expect_eq "$(colour "$1" 6 22)" "ffff55 0000aa steady" "$1: title in 14 on 1"
    expect_eq "$(colour "$1" 7 22)" "aa0000 00aaaa steady" "$1: glyphs in 4 on 3"
    expect_eq "$(colour "$1" 7 27)" "aa0000 aaaaaa blink" "$1: blinking 20 on 7"
    expect_eq "$(colour "$1" 25 80)" "aaaaaa 0000aa steady" "$1: last cell"
}

# Not a terminal: refused before the terminal is touched.
status=0
"$program" < /dev/null > "$work/piped.out" 2> "$work/piped.err" || status=$?
expect_eq "$status" 1 "piped: exit status"
grep -q "terminal" "$work/piped.err" || fail "piped: no message on stderr"
[ ! -s "$work/piped.out" ] || fail "piped: wrote to standard output"

# A normal run in 24-bit colour, resized while it runs.
start normal 80 25 "$program 5"
wait_for normal shows normal "row 25"
sleep 0.3
check_screen normal
expect_eq "$(cursor normal | cut -d' ' -f3)" 0 "normal: cursor hidden while running"
# Shrinking drops the bottom rows from tmux's screen; only a redraw brings row 25 back.
tm resize-window -t normal -x 60 -y 20
sleep 0.6
tm resize-window -t normal -x 90 -y 30
sleep 0.6
check_screen normal
expect_eq "$(text normal 26 1 90)" "$(printf '%90s' '')" "normal: below the grid after resize"
expect_eq "$(colour normal 5 85)" "default default steady" "normal: right of the grid"
tm resize-window -t normal -x 80 -y 25
sleep 0.6
check_given_back normal 0
check_screen normal
expect_eq "$(cursor normal)" "7 11 1" "normal: cursor shown at the output position"

# Ctrl+Z, fg and SIGTERM in 16 colours, typed at the shell's prompt one by one: while stopped
# and after the end the modes are the shell's, after fg the screen is drawn again.
tm -f /dev/null new-session -d -s stopped -x 80 -y 25 "env PS1='$ ' bash --norc --noprofile"
tm resize-window -t stopped -x 80 -y 25
tm send-keys -t stopped "clear; stty -g > $work/stopped.before" Enter
tm send-keys -t stopped "env -u COLORTERM $program 30" Enter
wait_for stopped shows stopped "row 25"
sleep 0.3
check_screen stopped
tm send-keys -t stopped C-z
wait_for stopped shows stopped "Stopped"
expect_eq "$(cursor stopped | cut -d' ' -f3)" 1 "stopped: cursor shown while stopped"
tm send-keys -t stopped "stty -g > $work/stopped.while" Enter
wait_for stopped has_file "$work/stopped.while"
cmp -s "$work/stopped.before" "$work/stopped.while" || fail "stopped: modes while stopped"
tm send-keys -t stopped "fg" Enter
wait_for stopped eval '! shows stopped "Stopped"'
sleep 0.3
check_screen stopped
expect_eq "$(cursor stopped | cut -d' ' -f3)" 0 "stopped: cursor hidden again after fg"
pid=$(pgrep -P "$(tm display-message -p -t stopped '#{pane_pid}')" -x screen_program) ||
    fail "stopped: no program to signal"
kill -TERM "$pid"
# Keys typed before the program ends are discarded with its modes, so wait for the end.
wait_for stopped eval '! kill -0 "$pid" 2>/dev/null'
tm send-keys -t stopped "echo \$? > $work/stopped.status; stty -g > $work/stopped.after" Enter
check_given_back stopped 143
expect_eq "$(cursor stopped | cut -d' ' -f3)" 1 "stopped: cursor shown after SIGTERM"
capture stopped
expect_eq "$(text stopped 5 20 59)" "$box_top" "stopped: screen left in place"

# Too small a terminal: refused with a message, the modes untouched.
start small 70 20 "$program 1"
check_given_back small 1
shows small "80 columns and 25 rows" || fail "small: no message"

echo "screen: all passed"
