# Sourced by the end-to-end tests: a private tmux server with one pane (80x25 unless told), and
# helpers to read what a person would see in it.
e2e_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
server_prefix="zelkpick-e2e-$$-$RANDOM" scene=0
tmux_server="$server_prefix-$scene"
work_dir=$(mktemp -d)

tm() { tmux -L "$tmux_server" "$@"; }

e2e_cleanup() {
    tm kill-server 2>/dev/null || true
    rm -rf "$work_dir"
}
trap e2e_cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    echo "--- screen:" >&2
    tm capture-pane -p -N -t main 2>/dev/null | sed 's/^/|/' >&2 || true
    exit 1
}

# Starts a shell in a pane of the given columns and rows (80x25 by default) that announces
# 24-bit colour in a UTF-8 locale, whatever the caller's; escape-time 0 so that a lone Esc
# reaches the program at once.
tmux_start() {
    local columns=${1:-80} rows=${2:-25}
    tm -f /dev/null new-session -d -s main -x "$columns" -y "$rows" -e COLORTERM=truecolor \
        -e NO_COLOR= -e LC_ALL=C.UTF-8 "env PS1='$ ' bash --norc --noprofile"
    tm set -g status off
    tm set -s escape-time 0
    tm resize-window -t main -x "$columns" -y "$rows" 2>/dev/null || true
}

# A new server and pane (of the size given, as for tmux_start) for the next scene, forgetting
# every file the last one left: its status, modes and capture. The new server has a name of its
# own: the last one may still be ending after kill-server returns, and a client that reaches it
# on the old name dies with it.
fresh_pane() {
    tm kill-server 2>/dev/null || true
    scene=$((scene + 1))
    tmux_server="$server_prefix-$scene"
    rm -f "$work_dir"/*
    tmux_start "$@"
}

# Runs a command line in the pane, keeping the terminal modes before and after and the exit
# status in files, then keeps the pane's screen as the program left it.
run_in_pane() {
    tm send-keys -t main "clear; stty -g > $work_dir/stty.before; $*; echo \$? > $work_dir/status; stty -g > $work_dir/stty.after; sleep 60" Enter
}

screen_text() { tm capture-pane -p -N -t main; }
capture() { tm capture-pane -p -e -N -t main > "$work_dir/capture"; }
row_text() { python3 "$e2e_dir/screen_cells.py" "$work_dir/capture" text "$@"; }
cell_colour() { python3 "$e2e_dir/screen_cells.py" "$work_dir/capture" colour "$@"; }
cell_blink() { python3 "$e2e_dir/screen_cells.py" "$work_dir/capture" blink "$@"; }
row_colours() { python3 "$e2e_dir/screen_cells.py" "$work_dir/capture" colours "$@"; }
cursor() { tm display-message -p -t main '#{cursor_x} #{cursor_y} #{cursor_flag}'; }

# Waits until the command succeeds, at most the given seconds; the failure names what it
# waited for. The deadlines are generous: on a loaded machine a state may take long to come, and
# a test that passes waits only as long as the program needs.
wait_until() {
    local limit=$1 what=$2 deadline=$((SECONDS + $1))
    shift 2
    until "$@"; do
        [ "$SECONDS" -le "$deadline" ] || fail "timed out after $limit s waiting for $what"
        sleep 0.1
    done
}

# Runs checks that report through `fail` (a function and its arguments) until all of them hold,
# at most the given seconds: the screen may still be on its way when the first look comes. On
# the deadline they run once more in the open, so that the failure names the check.
eventually() {
    local limit=$1 deadline=$((SECONDS + $1))
    shift
    until ("$@") >/dev/null 2>&1; do
        if [ "$SECONDS" -gt "$deadline" ]; then
            "$@"
            return 0
        fi
        sleep 0.1
    done
}

# Whether the pane shows the text (a fixed string).
shows_text() { screen_text | grep -qF -- "$1"; }

# Waits until the pane shows the text, at most the given seconds.
wait_for_text() { wait_until "${2:-30}" "'$1'" shows_text "$1"; }

program_ended() { [ -s "$work_dir/status" ] && [ -s "$work_dir/stty.after" ]; }

# Waits until the program in the pane has ended and left its exit status.
wait_for_exit() { wait_until "${1:-30}" "the program to end" program_ended; }

exit_status() { cat "$work_dir/status"; }
modes_restored() { cmp -s "$work_dir/stty.before" "$work_dir/stty.after"; }

expect_eq() {
    [ "$1" = "$2" ] || fail "$3: got '$1', expected '$2'"
}

# The cursor as "x y flag" (from 0; flag 1 when shown), and its flag alone; with `eventually`.
expect_cursor() { expect_eq "$(cursor)" "$1" "$2"; }
expect_cursor_flag() { expect_eq "$(cursor | cut -d' ' -f3)" "$1" "$2"; }

# Waits for the end (at most the seconds given, 30 by default), then checks the exit status and
# that the terminal modes are as they were; the optional label starts the failure messages.
expect_ended_cleanly() {
    local status=$1 label=${2:+$2: } limit=${3:-30}
    wait_for_exit "$limit"
    expect_eq "$(exit_status)" "$status" "${label}exit status"
    modes_restored || fail "${label}terminal modes not restored"
}
