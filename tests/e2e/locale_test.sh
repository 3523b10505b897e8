#!/usr/bin/env bash
# The screen in a locale without UTF-8: the bytes the program writes to its terminal hold
# nothing above 0x7F, the box comes in DEC line drawing, and tmux shows it as a box; the locale
# is chosen as every terminal program chooses it, LC_ALL before LC_CTYPE before LANG.
set -euo pipefail
zelkpick=$1
source "$(dirname "${BASH_SOURCE[0]}")/tmux_lib.sh"

picks=$'5\r12\r33\r7\r41\r2\r'
high_byte() { LC_ALL=C grep -qaP '[\x80-\xFF]' "$1"; }

# The raw bytes of a whole run to the six, read from a terminal of the program's own.
while read -r glyphs settings; do
    status=0
    # shellcheck disable=SC2086
    python3 "$e2e_dir/pty_run.py" "$work_dir/raw" "INPUT#" "$picks" \
        env -u LC_ALL -u LC_CTYPE -u LANG $settings TERM=xterm "$zelkpick" --seed 0 || status=$?
    expect_eq "$status" 0 "$settings: exit status"
    if [ "$glyphs" = ascii ]; then
        ! high_byte "$work_dir/raw" || fail "$settings: a byte above 0x7F"
        grep -qaF $'\e(0l' "$work_dir/raw" || fail "$settings: no box corner in line drawing"
    else
        grep -qaF "╔" "$work_dir/raw" || fail "$settings: no box corner in UTF-8"
    fi
done <<'EOF'
ascii  LANG=C
ascii  LANG=POSIX
ascii  LC_ALL=C LANG=C.UTF-8
ascii  LC_CTYPE=C LANG=C.UTF-8
utf8   LC_ALL= LC_CTYPE=C.UTF-8 LANG=C
utf8   LANG=C.UTF-8
utf8   LANG=xx_XX.UTF-8
EOF

# What a person sees: tmux draws the line-drawing characters as a box.
fresh_pane
run_in_pane "env -u LC_ALL -u LC_CTYPE LANG=C $zelkpick --seed 0"
wait_for_text "INPUT#"
tm send-keys -t main 5 Enter 12 Enter 33 Enter 7 Enter 41 Enter 2 Enter
expect_ended_cleanly 0
capture
expect_eq "$(row_text 6 20 61)" "┌$(printf '─%.0s' $(seq 40))┐" "box top"
expect_eq "$(row_text 22 20 61)" "└$(printf '─%.0s' $(seq 40))┘" "box bottom"
expect_eq "$(row_text 12 20 20)$(row_text 12 61 61)" "││" "box sides"
expect_eq "$(row_text 9 21 60)" " >>>>>>>>>> YOU ARE A WINNER <<<<<<<<<< " "winner banner"
echo "locale: all passed"
