#!/usr/bin/env bash
# The command line as a user scripts it: help, version, refused picks and the check value.
set -euo pipefail
zelkpick=$1
source "$(dirname "${BASH_SOURCE[0]}")/script_lib.sh"

help=$("$zelkpick" --help)
for want in --picks --pace --live "man zelkpick" "Examples:" "--game K/N+E/M" "--tickets FILE"; do
    grep -qF -- "$want" <<<"$help" || fail "--help does not show $want"
done
! grep -q TEXT <<<"$help" || fail "--help names a value TEXT"
wide=$(awk 'length($0) > 80' <<<"$help")
[ -z "$wide" ] || fail "--help is wider than 80 columns: $wide"
"$zelkpick" --version | grep -Eq '^zelkpick [0-9]+\.[0-9]+' || fail "--version"

printf '1 2 3 4 5 6\n' >"$work_dir/blanks.txt"

# Every refusal is one line on stderr, "zelkpick: " and the fix, and status 2. Each row: the
# message (a glob) and the arguments, split at |.
while IFS='|' read -r pattern arguments; do
    [ -n "$pattern" ] || continue
    read -ra words <<<"$arguments"
    status=0
    message=$("$zelkpick" "${words[@]}" 2>&1 >/dev/null) || status=$?
    [ "$status" -eq 2 ] || fail "$arguments: status $status, expected 2 ($message)"
    [[ "$message" != *$'\n'* ]] || fail "$arguments: not one line: $message"
    # shellcheck disable=SC2053
    [[ "$message" == "zelkpick: "$pattern ]] || fail "$arguments: $message"
done <<ROWS
--pick is not an option; did you mean --picks?|--pick 1,2,3,4,5,6
--draw is not an option; did you mean --draws?|--picks 1,2,3,4,5,6 --draw 10
"picks" is not an option; did you mean --picks?|picks 1,2,3,4,5,6
--frobnicate is not an option: zelkpick --help lists the options|--frobnicate
-v is not an option; did you mean --version?|-v
"1,2,3" is not an option: to play these numbers, give --picks 1,2,3|-- 1,2,3
"1 2 3 4 5 6" is not an option: to play these numbers, give --picks 1,2,3,4,5,6|1 2 3 4 5 6
--picks takes a ticket's numbers joined by commas: --picks 1,2,3,4,5,6|--picks 1 2 3 4 5 6
--seed is given twice ("1" and "2"): give it once|--seed 1 --seed 2
--threads is given twice*|--picks 1,2,3,4,5,6 --threads 1 --threads 2
--threads: "two" is not a number: a whole number from 1 to 1024 is needed|--picks 1,2,3,4,5,6 --threads two
--threads: "0" is out of range: a whole number from 1 to 1024 is needed|--picks 1,2,3,4,5,6 --threads 0
--threads: "1.5" is not a whole number*|--picks 1,2,3,4,5,6 --threads 1.5
--pace: "0" is out of range: a whole number from 1 to 1000000000 is needed|--pace 0
--pace: "-5" is out of range*|--pace -5
--pace: "abc" is not a number*|--pace abc
--pace: "1.5" is not a whole number*|--pace 1.5
--pace: "1000000001" is out of range*|--pace 1000000001
--pace: "2e9" is out of range*|--pace 2e9
--pace needs a value: --pace N|--pace
--picks needs a value: --picks TICKET|--picks
--seed needs a value before --picks: --seed X|--seed --picks 1,2,3,4,5,6
--picks needs a value before --json: --picks TICKET|--picks --json
--no-chart is a switch and takes no value, not "x": give --no-chart alone|--picks 1,2,3,4,5,6 --no-chart=x
--engine: "bogus" is not an engine: fast or literal|--engine bogus
--draws needs --picks, --tickets or --quick-picks|--draws 5
--json and --csv do not go together: give one of them|--picks 1,2,3,4,5,6 --json --csv
--pace watches the interactive screen, and --picks runs headless*leave one of them out|--picks 1,2,3,4,5,6 --pace 5
--live watches the interactive screen, and --tickets runs headless*|--tickets t.txt --live
--draws: "0" is out of range*|--picks 1,2,3,4,5,6 --draws 0
--picks: 6 numbers from 1 to 46 are needed, "1,2,3,4,5" has 5|--picks 1,2,3,4,5
--picks: "47" is not a whole number from 1 to 46|--picks 1,2,3,4,5,47
--picks: "1.5" is not a whole number from 1 to 46|--picks 1.5,2,3,4,5,6
--picks: "a" is not a whole number from 1 to 46|--picks a,b,c,d,e,f
--picks: 6 numbers from 1 to 46 are needed, "1,2,3,4,5,6,7" has 7|--picks 1,2,3,4,5,6,7
--picks: the game 6/46 has no extra numbers, "3,11,19,27,35+7,9" has some after +: give its game, e.g. --game 5/50+2/12|--picks 3,11,19,27,35+7,9
--picks: the game 6/46 has no extra numbers*give its game, --game 4/N+3/M with N and M*|--picks 1,2,3,4+7,8,9
--tickets: "$work_dir" is a folder: give a file of tickets, one a line|--tickets $work_dir
--tickets: $work_dir/blanks.txt line 1: "1 2 3 4 5 6" is not a whole number from 1 to 46; put commas between the numbers: 1,2,3,4,5,6|--tickets $work_dir/blanks.txt
--plot: "$work_dir/x.gif" is not a .png or .svg file name|--picks 1,2,3,4,5,6 --plot $work_dir/x.gif
--draws-per-week: "0" is out of range: a number from 0.001 to 1000 is needed (0.5 for a draw a fortnight)|--picks 1,2,3,4,5,6 --draws-per-week 0
--draws-per-week: "1.2345" has more than three decimals*|--picks 1,2,3,4,5,6 --draws-per-week 1.2345
--seed: "abc" is not a number: a real number such as 7 or 0.25 is needed|--seed abc
--price: "2.555" has more than two decimals: an amount such as 2 or 2.50 is needed|--picks 1,2,3,4,5,6 --price 2.555
--interest: "2000" is more than 1000% a year: a rate from 0 to 1000 is needed|--picks 1,2,3,4,5,6 --price 1 --interest 2000
merge needs the piece files, as --save wrote them: zelkpick merge FILE ... \[OPTIONS]|merge
"merg" is not a command; did you mean merge?|merg
--jsn is not an option; did you mean --json?|merge $work_dir/piece.json --jsn
--frob is not an option: zelkpick merge --help lists its options|merge $work_dir/piece.json --frob
ROWS

# A typed word with control bytes is quoted with them escaped, never sent to the terminal raw.
for words in $'--pi\e[2Jcks' $'\e[2J' "--seed 1 --seed "$'\e[2J' "--json="$'\e[2J'; do
    read -ra typed <<<"$words"
    message=$("$zelkpick" "${typed[@]}" --picks 1,2,3,4,5,6 2>&1 >/dev/null) || true
    [[ "$message" != *$'\e'* && "$message" == *'\x1b[2J'* ]] || fail "escapes: $message"
done

# Taken with a word on stderr or none: a byte-order mark at a tickets file's start, a picture's
# name in capitals, --interest without --price (which leaves it out).
printf '\xef\xbb\xbf1,2,3,4,5,6\n' >"$work_dir/marked.txt"
"$zelkpick" --seed 1 --tickets "$work_dir/marked.txt" --draws 10 --json >/dev/null ||
    fail "a byte-order mark is refused"
"$zelkpick" --seed 1 --picks 1,2,3,4,5,6 --draws 10 --plot "$work_dir/OUT.PNG" >/dev/null ||
    fail "--plot OUT.PNG is refused"
[ "$(head -c 4 "$work_dir/OUT.PNG" | od -An -c | tr -d ' ')" = '211PNG' ] || fail "OUT.PNG is no PNG"
message=$("$zelkpick" --seed 1 --picks 1,2,3,4,5,6 --draws 10 --interest 3 2>&1 >/dev/null) ||
    fail "--interest without --price is refused"
[ "$message" = "zelkpick: --interest is left out: the savings grow what the tickets cost, so give --price too" ] ||
    fail "--interest without --price: '$message'"

# One number syntax for every count: digits or a real with an exponent that is a whole number.
taken=$("$zelkpick" --seed 1 --picks 1,2,3,4,5,6 --draws 1.5e3 --threads 2e0 --json)
[[ "$taken" == *'"runs":1500,'* ]] || fail "--draws 1.5e3 --threads 2e0: $taken"
# Draws a week are a real number: a fortnightly game.
taken=$("$zelkpick" --seed 1 --picks 1,2,3,4,5,6 --draws 1040 --draws-per-week 5e-1 --json)
[[ "$taken" == *'"drawsPerWeek":0.5,'* ]] || fail "--draws-per-week 5e-1: $taken"

json=$("$zelkpick" --seed 0 --picks 5,12,33,7,41,2 --json)
expected='{"picks":[5,12,33,7,41,2],"seed":0,"state":0,"runs":928352,"tally":[391555,135552,19409,1183,33,1],'
[[ "$json" == "$expected"* ]] || fail "check value: $json"
[[ "$json" == *'"stop":"six"'* ]] || fail "stop: $json"

drawn=$("$zelkpick" --seed 42 --picks 1,2,3,4,5,6 --draws 1000 --json)
[[ "$drawn" == *'"runs":1000,'* && "$drawn" == *'"stop":"draws"'* ]] || fail "--draws: $drawn"
# The engines and thread counts make the same draws.
figures() { "$zelkpick" --seed 7 --picks 7,7,1,2,3,46 --draws 3000000 --json "$@" | sed 's/,"seconds".*//'; }
reference=$(figures --engine literal)
[ "$(figures --threads 1)" = "$reference" ] || fail "fast engine differs from the literal loop"
[ "$(figures --threads 4)" = "$reference" ] || fail "four threads differ from the literal loop"
# A report that cannot be written (a full disk, a closed output) is one line on stderr and
# status 74, not a result lost with status 0.
for output in /dev/full closed; do
    status=0
    if [ "$output" = closed ]; then
        message=$("$zelkpick" --picks 1,2,3,4,5,6 --draws 100 2>&1 >&-) || status=$?
    else
        message=$("$zelkpick" --picks 1,2,3,4,5,6 --draws 100 2>&1 >"$output") || status=$?
    fi
    [ "$status" -eq 74 ] || fail "report to $output: status $status, expected 74"
    [[ "$message" == "zelkpick: cannot write the report: "* && "$message" != *$'\n'* ]] ||
        fail "report to $output: message '$message'"
done
echo "cli: all passed"
