#!/usr/bin/env bash
# The final screen of a whole run as xterm draws it under Xvfb: a screenshot kept as
# visual/final_screen.png in the tests build dir, and the colours of a few cells checked in it
# (red screen, blue box, black shadow, cyan banners, box glyphs drawn).
set -euo pipefail
zelkpick=$1
out_dir=$2/visual
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

skip() {
    echo "skipped: $*"
    exit 0
}
for tool in Xvfb xterm xdotool import convert xwininfo fc-list python3; do
    command -v "$tool" >/dev/null || skip "$tool not found (install the X test packages)"
done
convert -version 2>/dev/null | grep -q ImageMagick || skip "convert is not ImageMagick's"
fc-list 'DejaVu Sans Mono' | grep -q . || skip "font DejaVu Sans Mono not found"

work_dir=$(mktemp -d)
xvfb_pid=
xterm_pid=
cleanup() {
    local pid
    for pid in $xterm_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work_dir"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    for log in "$work_dir"/*.log; do
        # Xvfb notes each display number it found taken; only other lines tell anything.
        grep -v '^_XSERVTrans' "$log" | sed "s|^|$(basename "$log"): |" >&2 || true
    done
    exit 1
}

# Waits until the command succeeds, at most the given seconds.
wait_until() {
    local limit=$1 waited=0
    shift
    until "$@"; do
        sleep 0.1
        waited=$((waited + 1))
        [ "$waited" -le $((limit * 10)) ] || return 1
    done
}

# Xvfb picks a free display itself and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work_dir/display" \
    >"$work_dir/xvfb.log" 2>&1 &
xvfb_pid=$!
wait_until 30 test -s "$work_dir/display" || fail "Xvfb did not start"
export DISPLAY=":$(tr -d '[:space:]' <"$work_dir/display")"

# No inner border and no scroll bar, so the window is exactly 80x25 cells; the shell line
# keeps the window id and the exit status, then keeps the final screen up. xterm drops
# COLORTERM from the environment it is given, so the line sets it for the program, with a UTF-8
# locale whatever the caller's.
shell_line="echo \$WINDOWID > $(printf %q "$work_dir/window");"
shell_line+=" COLORTERM=truecolor LC_ALL=C.UTF-8 $(printf %q "$zelkpick") --seed 0;"
shell_line+=" echo \$? > $(printf %q "$work_dir/status"); sleep 60"
env -u NO_COLOR xterm -u8 -fa 'DejaVu Sans Mono' -fs 12 -geometry 80x25+0+0 \
    -b 0 -bw 0 +sb -xrm 'XTerm*cursorBlink: false' -e bash --norc --noprofile -c "$shell_line" \
    >"$work_dir/xterm.log" 2>&1 &
xterm_pid=$!
wait_until 30 test -s "$work_dir/window" || fail "xterm did not start"
window=$(cat "$work_dir/window")

shot() { import -silent -window "$window" -depth 8 "$work_dir/shot.ppm"; }
check_cells() { python3 "$here/visual_pixels.py" "$work_dir/shot.ppm" 0 2>/dev/null; }
entry_screen_drawn() { shot && check_cells <<<"bg 1 1 0000aa entry screen" >/dev/null; }

wait_until 30 entry_screen_drawn ||
    fail "no blue entry screen: $(check_cells <<<"bg 1 1 0000aa entry screen")"
# Keys from the X server go to the window with the input focus, through the terminal.
xdotool windowfocus --sync "$window"
for number in 5 12 33 7 41 2; do
    xdotool type --delay 20 "$number"
    xdotool key Return
done
wait_until 60 test -s "$work_dir/status" || fail "the program did not end"
[ "$(cat "$work_dir/status")" = 0 ] || fail "exit status $(cat "$work_dir/status")"
red=aa0000 blue=0000aa black=000000 cyan=00aaaa grey=aaaaaa
final_cells="\
bg 1 1 $red screen outside the box
bg 5 40 $red above the box
bg 12 10 $red left of the box
bg 12 75 $red right of the shadow
bg 24 80 $red below the shadow
bg 6 62 $red row 6 has no shadow
bg 6 63 $red row 6 has no shadow
bg 23 21 $red left of the bottom shadow
bg 23 64 $red right of the bottom shadow
bg 7 21 $blue inside the box on the picks row
bg 10 40 $blue inside the box
bg 17 30 $blue inside the box below the tally
bg 18 60 $blue inside the box by its right side
bg 7 62 $black right shadow at its top
bg 15 63 $black right shadow
bg 22 62 $black right shadow at its foot
bg 23 22 $black bottom shadow at its left
bg 23 63 $black bottom shadow at its corner
bg 8 21 $cyan title banner
bg 8 60 $cyan title banner
bg 9 21 $cyan winner banner
bg 9 60 $cyan winner banner
ink 6 20 $grey $blue box corner glyph
ink 6 40 $grey $blue box top glyph
ink 12 61 $grey $blue box side glyph
ink 9 33 $red $cyan winner banner text"
# xterm draws on its own time after the last bytes arrive: look until the final screen shows.
final_screen_drawn() { shot && check_cells <<<"$final_cells" >/dev/null; }
wait_until 30 final_screen_drawn || true
mkdir -p "$out_dir"
convert "$work_dir/shot.ppm" "$out_dir/final_screen.png"
check_cells <<<"$final_cells" || fail "final screen cells differ; see $out_dir/final_screen.png"
echo "visual: all passed ($out_dir/final_screen.png)"
