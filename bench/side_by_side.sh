#!/usr/bin/env bash
# Draws per second of the literal loop and of each one-thread kernel, measured in interleaved
# rounds on one core so that a drifting machine shows in every column alike; prints each
# round's figures, then the medians and each one's median ratio to the literal loop.
#
#   bench/side_by_side.sh LITERAL_ZELKPICK FAST_ZELKPICK [CORE [ROUNDS [OTHER_PROGRAM]]]
#
# LITERAL_ZELKPICK: a build at -O2 (RelWithDebInfo), run with --engine literal for 20 M draws.
# FAST_ZELKPICK: the release build, run for 400 M draws with each ZELKPICK_KERNEL path (the
# setting KERNELS lists them; drop avx512 on a processor without AVX-512, where it gives the
# portable path).
# OTHER_PROGRAM: optional, a command to which "VERSION 400000000 42 1,2,3,4,5,6" is added and
# which prints "NNN Mdraws/s" (the research prototype's `lot_O2 run`), run for b5 and b6; each
# column's median ratio to b6 in each round is then printed too.
# The last columns are the counter-based generator on its AVX-512 kernel (where the processor
# has it; else its best) and on its AVX2 kernel, 400 M draws of 6/46.
set -euo pipefail
literal=$1
fast=$2
core=${3:-0}
rounds=${4:-5}
other=${5:-}
picks=(--picks 1,2,3,4,5,6 --seed 42 --threads 1 --json)

rate() {  # the runsPerSecond of a zelkpick --json run, in millions
    grep -o '"runsPerSecond":[0-9.e+]*' | cut -d: -f2 | awk '{ printf "%.1f", $1 / 1e6 }'
}

read -r -a kernels <<<"${KERNELS:-avx512 pext multiply window}"
columns=(literal "${kernels[@]}")
[ -n "$other" ] && columns+=(b5 b6)
columns+=(philox philox-avx2)
echo "round ${columns[*]}"
results=$(mktemp)
for ((r = 1; r <= rounds; ++r)); do
    row=$(taskset -c "$core" "$literal" "${picks[@]}" --engine literal --draws 20000000 | rate)
    for kernel in "${kernels[@]}"; do
        row+=" $(ZELKPICK_KERNEL=$kernel taskset -c "$core" "$fast" "${picks[@]}" \
            --draws 400000000 | rate)"
    done
    if [ -n "$other" ]; then
        for version in b5 b6; do
            row+=" $(taskset -c "$core" $other "$version" 400000000 42 1,2,3,4,5,6 |
                grep -o '[0-9.]* Mdraws/s' | cut -d' ' -f1)"
        done
    fi
    row+=" $(taskset -c "$core" "$fast" "${picks[@]}" --generator philox --draws 400000000 | rate)"
    row+=" $(ZELKPICK_PHILOX_KERNEL=avx2 taskset -c "$core" "$fast" "${picks[@]}" \
        --generator philox --draws 400000000 | rate)"
    echo "$r $row"
    echo "$row" >>"$results"
done
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
for i in "${!columns[@]}"; do
    field=$((i + 1))
    rates=$(awk -v f=$field '{ print $f }' "$results" | median)
    ratio=$(awk -v f=$field '{ print $f / $1 }' "$results" | median)
    printf '%s: median %s M/s, %.2f x literal (median of the ratios in each round)' \
        "${columns[$i]}" "$rates" "$ratio"
    if [ -n "$other" ]; then
        # b6's column: the literal, the kernels, then b5 and b6.
        b6=$((${#kernels[@]} + 3))
        printf ', %.3f x b6' "$(awk -v f=$field -v g=$b6 '{ print $f / $g }' "$results" | median)"
    fi
    echo
done
rm -f "$results"
