#!/usr/bin/env bash
# The Debian package as a cluster node gets it: built by cpack from this build, unpacked into a
# root of its own, the installed program run, its man page read, and its shell completions
# loaded; each completion file names every option that --help lists.
set -euo pipefail
zelkpick=$1
build=$(cd "$(dirname "$zelkpick")" && pwd)
source "$(dirname "${BASH_SOURCE[0]}")/script_lib.sh"

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work_dir/out" >"$work_dir/cpack.log" 2>&1 ||
    { cat "$work_dir/cpack.log" >&2; fail "cpack did not build the package"; }
deb=$(ls "$work_dir"/out/zelkpick_*.deb)
root=$work_dir/root
dpkg -x "$deb" "$root"
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *libcairo2* ]] || fail "the package does not depend on cairo: \"$depends\""

version=$("$root/usr/bin/zelkpick" --version)
[ "$version" = "$("$zelkpick" --version)" ] || fail "the installed program says \"$version\""

page=$(MANPAGER=cat MANWIDTH=80 man -l "$root/usr/share/man/man1/zelkpick.1.gz" 2>&1)
grep -q "zelkpick - lottery simulator" <<<"$page" || fail "man -l: \"${page:0:300}\""
grep -q "THE PHILOX DRAWS" <<<"$page" || fail "the man page lacks its sections"
# A line of the page that begins with a dot is a macro: one that is text goes missing.
warnings=$(zcat "$root/usr/share/man/man1/zelkpick.1.gz" | groff -man -ww -z 2>&1)
[ -z "$warnings" ] || fail "the man page: $warnings"

bash_file=$root/usr/share/bash-completion/completions/zelkpick
zsh_file=$root/usr/share/zsh/vendor-completions/_zelkpick
fish_file=$root/usr/share/fish/vendor_completions.d/zelkpick.fish

# What bash offers for the words typed, one a line: the last word is being completed.
bash_completes() {
    bash --norc --noprofile -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
        _zelkpick; printf "%s\n" "${COMPREPLY[@]}"' _ "$bash_file" "$@"
}
expect_completions() {
    local wanted=$1 got
    shift
    got=$(bash_completes "$@" | sort | tr '\n' ' ')
    [ "$got" = "$wanted" ] || fail "bash completes \"$*\" to \"$got\", expected \"$wanted\""
}
expect_completions "--generator " zelkpick --gen
expect_completions "philox program " zelkpick --generator ""
expect_completions "philox " zelkpick --generator = ph
expect_completions "fast literal " zelkpick --engine ""
# Files for --tickets; only pictures and folders for --plot.
mkdir -p "$work_dir/files/charts"
touch "$work_dir/files/tickets.txt" "$work_dir/files/run.png" "$work_dir/files/run.svg"
expect_completions "$work_dir/files/tickets.txt " zelkpick --tickets "$work_dir/files/t"
expect_completions "$work_dir/files/charts $work_dir/files/run.png $work_dir/files/run.svg " \
    zelkpick --plot "$work_dir/files/"

# The merge subcommand, its options, and piece files and folders for its files.
expect_completions "merge " zelkpick me
expect_completions "--partial " zelkpick merge --pa
touch "$work_dir/files/piece-0.json"
expect_completions "$work_dir/files/charts $work_dir/files/piece-0.json " \
    zelkpick merge --json "$work_dir/files/"
# Every option of merge --help, in each shell's file.
for option in $("$zelkpick" merge --help | grep -oE '^ +(-h,)?--[a-z-]+' | sed 's/.*--/--/'); do
    grep -qxF -- "$option" <<<"$(bash_completes zelkpick merge -- | sort -u)" ||
        fail "bash does not complete merge $option"
    grep -qE -- "$option(\\[|\\}')" "$zsh_file" || fail "$zsh_file lacks merge $option"
    grep -qE -- "-l ${option#--}( |$)" "$fish_file" || fail "$fish_file lacks merge $option"
done

# Every option of --help, in each shell's file.
options=$("$zelkpick" --help | grep -oE '^ +(-h,)?--[a-z-]+' | sed 's/.*--/--/' | sort -u)
[ -n "$options" ] || fail "no options in --help"
offered=$(bash_completes zelkpick -- | sort -u)
for option in $options; do
    grep -qxF -- "$option" <<<"$offered" || fail "bash does not complete $option"
    grep -qE -- "$option(\\[|\\}')" "$zsh_file" || fail "$zsh_file lacks $option"
    grep -qE -- "-l ${option#--}( |$)" "$fish_file" || fail "$fish_file lacks $option"
done

# The zsh and fish files as those shells read them, where they are installed.
if command -v zsh >/dev/null; then
    zsh -n "$zsh_file" || fail "zsh cannot read $zsh_file"
fi
if command -v fish >/dev/null; then
    got=$(fish --no-config -c "source $fish_file; complete -C 'zelkpick --generator '" |
        cut -f1 | sort | tr '\n' ' ')
    [ "$got" = "philox program " ] || fail "fish completes --generator to \"$got\""
fi
echo "package test passed: $(basename "$deb")"
