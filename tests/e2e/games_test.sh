#!/usr/bin/env bash
# Headless games, tickets and money as a user scripts them: refused inputs end with status 2, a
# message on stderr naming the option and nothing on stdout; accepted ones give exact figures.
set -euo pipefail
zelkpick=$1
source "$(dirname "${BASH_SOURCE[0]}")/script_lib.sh"

printf '# two tickets\n3,11,19,27,35+7,9\n\n1,2,3,4,5+1,2   # the second\n' >"$work_dir/good.txt"
printf '1,2,3,4,5+1,2\n1,2,3,4+1,2\n' >"$work_dir/bad.txt"

# Each row: the arguments, and what the message must say.
refused=(
    "--game 6/100 --picks 1,2,3,4,5,6|--game: \"6/100\""
    "--game 0/46 --picks 1|--game: \"0/46\""
    "--game 5/50+2/100 --picks 1,2,3,4,5+1,2|--game: \"5/50+2/100\""
    "--game six --picks 1|--game: \"six\" is not of the form"
    "--game 6/49 --picks 1,2,3,4,5|--picks: 6 numbers from 1 to 49 are needed"
    "--game 6/49 --picks 1,2,3,4,5,50|--picks: \"50\" is not a whole number from 1 to 49"
    "--game 6/49 --picks 1,2,3,4,5,5|--picks: 5 is there twice"
    "--game 6/49 --picks 1,2,3,4,5,6+1|--picks: the game 6/49 has no extra numbers"
    "--game 5/50+2/12 --picks 1,2,3,4,5|--picks: 2 extra numbers after + from 1 to 12"
    "--game 5/50+2/12 --picks 1,2,3,4,5+1,13|--picks: \"13\" is not a whole number from 1 to 12"
    "--picks 1,2,3,4,5,6 --prize 5+1=10|--prize: the game 6/46 has no tier \"5+1\""
    "--picks 1,2,3,4,5,6 --prize 7=10|--prize: the game 6/46 has no tier \"7\""
    "--picks 1,2,3,4,5,6 --prize 6=10 --prize 6=20|--prize: the tier 6 is given twice"
    "--picks 1,2,3,4,5,6 --prize 6=0 --prize 6=5|--prize: the tier 6 is given twice"
    "--picks 1,2,3,4,5,6 --draws 0x10|--draws: \"0x10\" is not a number in decimal digits"
    "--picks 1,2,3,4,5,6 --draws 9223372036854775808|--draws: \"9223372036854775808\" is out of range"
    "--tickets /dev/zero|--tickets: /dev/zero line 1: longer than 4096 bytes"
    "--picks 1,2,3,4,5,6 --price -2|--price: \"-2\" is negative"
    "--picks 1,2,3,4,5,6 --price 2.505|--price: \"2.505\" has more than two decimals"
    "--picks 1,2,3,4,5,6 --price two|--price: \"two\" is not an amount"
    "--picks 1,2,3,4,5,6 --interest 1.234|--interest: \"1.234\" has more than two decimals"
    "--picks 1,2,3,4,5,6 --draws-per-week 0|--draws-per-week: \"0\" is out of range"
    "--tickets $work_dir/none.txt|--tickets: cannot read"
    "--game 5/50+2/12 --tickets $work_dir/bad.txt|--tickets: $work_dir/bad.txt line 2: 5 numbers"
    "--picks 1,2,3,4,5,6 --draws 2.5|--draws: \"2.5\" is not a whole number"
    "--picks 1,2,3,4,5,6 --draws lots|--draws: \"lots\" is not a number"
    "--picks 1,2,3,4,5,6 --draws 0|--draws: \"0\" is out of range"
    "--picks 1,2,3,4,5,6 --seed inf|--seed: \"inf\" is not a finite number"
    "--picks 1,2,3,4,5,6 --seed x|--seed: \"x\" is not a number"
    "--seed x|--seed: \"x\" is not a number"
    "--picks 1,2,3,4,5,6 --price 1 --draws 1e18 --quick-picks 100|--price: the cost"
    "--game 6/49 --picks 1,2,3,4,5,6 --cycle|--cycle: only for the game 6/46"
    "--game 6/49|--game needs --picks"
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
status=0
"$zelkpick" --picks 1,2,3,4,5,6 --seed "" >"$work_dir/out" 2>"$work_dir/err" || status=$?
[ "$status" -eq 2 ] && grep -q -- "--seed: is empty" "$work_dir/err" || fail "empty --seed"

# Tickets on standard input, and a message that names it; input is never echoed raw.
status=0
"$zelkpick" --tickets - --seed 0 --draws 1000 --json <"$work_dir/good.txt" >"$work_dir/out" 2>&1 ||
    status=$?
[ "$status" -eq 2 ] && grep -q -- "--tickets: standard input line 2: the game 6/46 has no extra numbers" "$work_dir/out" ||
    fail "--tickets - of a 5/50+2/12 file: status $status, $(cat "$work_dir/out")"
printf '5,12,33,7,41,2\n' | "$zelkpick" --tickets - --seed 0 --draws 1000 --json >"$work_dir/out" ||
    fail "--tickets - from a pipe"
grep -qF '"picks":[5,12,33,7,41,2]' "$work_dir/out" || fail "--tickets - took no ticket: $(cat "$work_dir/out")"
status=0
"$zelkpick" --picks $'1,2,3,4,5,\e]0;owned\a\e[2J' >"$work_dir/out" 2>"$work_dir/err" || status=$?
[ "$status" -eq 2 ] && ! grep -q $'\e' "$work_dir/err" && grep -qF '\x1b[2J' "$work_dir/err" ||
    fail "an escape sequence in --picks: status $status, $(od -c "$work_dir/err" | head -3)"

# Accepted: blanks after commas, a file with comments, large counts written either way.
json=$("$zelkpick" --seed 1 --game 5/50+2/12 --picks "3, 11, 19, 27, 35+7, 9" \
    --tickets "$work_dir/good.txt" --draws 3e5 --price 2 --prize 5+2=1000000 --prize 2+1=8.5 --json)
[[ "$json" == *'"game":"5/50+2/12","tickets":3,"draws":300000,'* ]] || fail "games json: $json"
[[ "$json" == *'"tiers":[{"main":5,"extra":2,'* && "$json" == *'{"main":0,"extra":0,'* ]] ||
    fail "tiers: $json"
[[ "$json" == *'"spentCents":180000000,'* ]] || fail "spent: $json"
[[ "$json" != *inf* && "$json" != *nan* ]] || fail "not JSON numbers: $json"
python3 -c 'import json,sys; json.loads(sys.argv[1])' "$json" || fail "not valid JSON: $json"
same=$("$zelkpick" --seed 1 --game 5/50+2/12 --picks "3, 11, 19, 27, 35+7, 9" \
    --tickets "$work_dir/good.txt" --draws 300000 --price 2 --prize 5+2=1000000 --prize 2+1=8.5 \
    --json --engine literal)
[ "${same%%,\"seconds\"*}" = "${json%%,\"seconds\"*}" ] && [ "${same#*\"drawsPerSecond\":*,}" = "${json#*\"drawsPerSecond\":*,}" ] ||
    fail "the literal engine differs: $same"

# Quick picks repeat with the seed; the default game with one ticket keeps its check value.
first=$("$zelkpick" --seed 5 --quick-picks 1000 --game 6/49 --draws 20000 --json | sed 's/"seconds".*"tiers"//')
second=$("$zelkpick" --seed 5 --quick-picks 1000 --game 6/49 --draws 20000 --json --threads 3 | sed 's/"seconds".*"tiers"//')
[ "$first" = "$second" ] || fail "quick picks or threads differ"
text=$("$zelkpick" --seed 0 --picks 5,12,33,7,41,2)
[[ "$text" == *"draws              928,352"* ]] || fail "check value: $text"
# A ticket that repeats a number among others: the mean wait from the exact chance, 42 draws in
# 9,366,819, and the share of runs with a jackpot this soon.
mixed=$("$zelkpick" --seed 1 --picks 5,12,33,7,41,2 --picks 1,1,2,3,4,5 --draws 1000 --json)
[[ "$mixed" == *'"meanDrawsToJackpot":223019.5,'* ]] || fail "the mixed tickets' mean wait: $mixed"
[[ "$mixed" == *'"jackpotWithin":0.00447'* ]] || fail "the mixed tickets' jackpot this soon: $mixed"
echo "games: all passed"
