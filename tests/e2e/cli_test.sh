#!/usr/bin/env bash
# The command line as a user scripts it: help, version, refused picks and the check value.
set -euo pipefail
zelkpick=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

help=$("$zelkpick" --help)
for option in --picks --pace --live; do
    grep -q -- "$option" <<<"$help" || fail "--help does not list $option"
done
"$zelkpick" --version | grep -Eq '^zelkpick [0-9]+\.[0-9]+' || fail "--version"

for picks in 1,2,3,4,5 1,2,3,4,5,47 1.5,2,3,4,5,6 a,b,c,d,e,f 1,2,3,4,5,6,7; do
    status=0
    message=$("$zelkpick" --picks "$picks" 2>&1 >/dev/null) || status=$?
    [ "$status" -eq 2 ] || fail "--picks $picks: status $status, expected 2"
    [ "$(printf '%s\n' "$message" | wc -l)" -eq 1 ] || fail "--picks $picks: not one line"
done
for arguments in "--engine bogus" "--draws 5" "--picks 1,2,3,4,5,6 --draws 0" "--no-such-option" \
    "--picks 1,2,3,4,5,6 --pace 5" "--picks 1,2,3,4,5,6 --live"; do
    status=0
    # shellcheck disable=SC2086
    "$zelkpick" $arguments >/dev/null 2>&1 || status=$?
    [ "$status" -eq 2 ] || fail "$arguments: status $status, expected 2"
done
# A pace is a whole number of draws a second from 1 to 10^9; the message names what was given.
for pace in 0 -5 abc 1.5 1000000001; do
    status=0
    message=$("$zelkpick" --pace "$pace" 2>&1 >/dev/null) || status=$?
    [ "$status" -eq 2 ] || fail "--pace $pace: status $status, expected 2"
    [[ "$message" == "--pace: "*"'$pace'"* ]] || fail "--pace $pace: $message"
done
message=$("$zelkpick" --picks 1,2,3,4,5,47 2>&1) || true
[[ "$message" == *'"47"'* ]] || fail "the message does not name 47: $message"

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
