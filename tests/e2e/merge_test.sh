#!/usr/bin/env bash
# Studies cut into pieces with --shard and --range, saved with --save and put together with
# zelkpick merge: the merged report is the whole study's made at once, for several games,
# tickets, money options, piece counts, unequal pieces and thread counts, with waits that cross
# from piece to piece; and every refusal, with status 2 and nothing on standard output.
set -euo pipefail
zelkpick=$1
source "$(dirname "${BASH_SOURCE[0]}")/script_lib.sh"
untimed() {
    sed -E 's/"(seconds|drawsPerSecond|runsPerSecond)":[^,]*,//g; /^(seconds|draws per second) /d'
}

# One study: its pieces, the merge, and the whole run, in JSON and text.
# Arguments: a name, the pieces ("shard N", or "range FIRST:END ..."), then the study's options.
check_study() {
    local name=$1 pieces=$2
    shift 2
    local folder=$work_dir/$name cuts=() i=0 cut
    mkdir "$folder"
    if [[ $pieces == shard* ]]; then
        for ((i = 0; i < ${pieces#shard }; i++)); do cuts+=("--shard $i/${pieces#shard }"); done
    else
        for cut in ${pieces#range }; do cuts+=("--range $cut"); done
    fi
    i=0
    for cut in "${cuts[@]}"; do
        # Each piece on its own thread count, 1 to 4.
        # shellcheck disable=SC2086
        "$zelkpick" "$@" $cut --threads $((i % 4 + 1)) --save "$folder/piece-$i.json" >/dev/null ||
            fail "$name: the piece $cut"
        i=$((i + 1))
    done
    local whole merged
    whole=$("$zelkpick" "$@" --json | untimed)
    merged=$("$zelkpick" merge --json "$folder"/piece-*.json | untimed) || fail "$name: merge"
    [ "$whole" = "$merged" ] || fail "$name: merged $merged"$'\n'"whole  $whole"
    whole=$("$zelkpick" "$@" --no-chart | untimed)
    merged=$("$zelkpick" merge --no-chart "$folder"/piece-*.json | untimed)
    [ "$whole" = "$merged" ] || fail "$name: merged text"$'\n'"$merged"$'\n'"whole"$'\n'"$whole"
}

philox=(--generator philox --seed 2026)
check_study six46 "shard 1" "${philox[@]}" --picks 5,12,33,7,41,2 --draws 3e5
check_study six49 "shard 3" "${philox[@]}" --game 6/49 --picks 4,8,15,16,23,42 --picks 1,2,3,4,5,6 \
    --draws 1000001 --price 2 --prize 6=1000000 --prize 3=10 --interest 3 --draws-per-week 3
check_study extras "shard 7" "${philox[@]}" --game 5/50+2/12 --picks 1,2,3,4,5+1,2 --quick-picks 3 \
    --draws 7e5 --prize 5+2=90000000 --prize 2+1=10
# Jackpots of 3/20 every 570 draws for two tickets: hundreds of waits cross the pieces' ends.
check_study waits "shard 64" "${philox[@]}" --game 3/20 --picks 4,8,15 --picks 1,2,3 --draws 3e5 \
    --waits --price 1 --prize 3=400
check_study unequal "range 0:1 1:299 299:200000 200000:300000" "${philox[@]}" --game 2/10 \
    --picks 1,2 --draws 3e5 --waits
check_study two "shard 2" "${philox[@]}" --game 3/20 --picks 4,8,15 --draws 250001 --waits

# The waits and the tickets' odds as CSV files, as the whole study's.
"$zelkpick" "${philox[@]}" --game 3/20 --picks 4,8,15 --picks 1,2,3 --draws 3e5 --waits \
    --price 1 --prize 3=400 --csv-waits "$work_dir/whole-waits.csv" \
    --csv-tickets "$work_dir/whole-tickets.csv" >/dev/null
"$zelkpick" merge --csv-waits "$work_dir/merged-waits.csv" --csv-tickets "$work_dir/merged-tickets.csv" \
    "$work_dir"/waits/piece-*.json >/dev/null
cmp "$work_dir/whole-waits.csv" "$work_dir/merged-waits.csv" &&
    cmp "$work_dir/whole-tickets.csv" "$work_dir/merged-tickets.csv" || fail "the CSV files"
[ "$(wc -l <"$work_dir/merged-waits.csv")" -gt 400 ] || fail "few waits: $(wc -l <"$work_dir/merged-waits.csv")"

# A merged picture, as the whole run's.
"$zelkpick" merge --plot "$work_dir/merged.png" "$work_dir"/waits/piece-*.json >/dev/null &&
    [ -s "$work_dir/merged.png" ] || fail "merge --plot"

# A partial merge: the report of the pieces there are, marked, with the missing --range values.
rm "$work_dir/unequal/piece-1.json"
json=$("$zelkpick" merge --partial --json "$work_dir"/unequal/piece-*.json)
python3 - "$json" <<'PY' || fail "partial: $json"
import json, sys
d = json.loads(sys.argv[1])
assert d["partial"] is True and d["studyDraws"] == 300000 and d["missing"] == ["1:299"], d
assert d["draws"] == 300000 - 298, d
PY
# The partial report and a study's waits as the report's schema has them.
for python in python3 /usr/bin/python3; do
    "$python" -c 'import jsonschema' 2>/dev/null || continue
    "$zelkpick" "${philox[@]}" --game 3/20 --picks 4,8,15 --draws 3e5 --waits --json |
        "$python" -c '
import json, jsonschema, sys
schema = json.load(open(sys.argv[1]))
for line in [sys.argv[2], sys.stdin.read()]:
    jsonschema.validate(json.loads(line), schema, cls=jsonschema.Draft202012Validator)
' "$(dirname "$0")/../../docs/report.schema.json" "$json" || fail "the schema"
    break
done
text=$("$zelkpick" merge --partial --no-chart "$work_dir"/unequal/piece-*.json)
grep -q "^partial  *299,702 of the study's 300,000 draws; missing: --range 1:299$" <<<"$text" ||
    fail "partial text: $text"

# A piece stopped by SIGTERM saves the draws it made; the merge names the rest.
status=0
timeout --preserve-status -s TERM 1.5 "$zelkpick" "${philox[@]}" --picks 1,2,3,4,5,6 --draws 1e12 \
    --shard 0/2 --save "$work_dir/stopped.json" >/dev/null 2>&1 || status=$?
[ "$status" -eq 143 ] || fail "SIGTERM: status $status"
[ ! -e "$work_dir/stopped.json.partial" ] || fail "SIGTERM left the temporary file"
made=$(python3 -c 'import json, sys; d = json.load(open(sys.argv[1])); assert d["stop"] == "terminate"; print(d["made"]["end"])' \
    "$work_dir/stopped.json") || fail "SIGTERM's piece: $(cat "$work_dir/stopped.json")"
status=0
"$zelkpick" merge "$work_dir/stopped.json" >"$work_dir/out" 2>"$work_dir/err" || status=$?
[ "$status" -eq 2 ] && [ ! -s "$work_dir/out" ] &&
    grep -qx "  --range $made:1000000000000" "$work_dir/err" || fail "after SIGTERM: $(cat "$work_dir/err")"

# A piece file that cannot be written at the end: the report, a message, status 2, no file.
mkdir "$work_dir/taken.json.partial"
status=0
"$zelkpick" "${philox[@]}" --picks 1,2,3,4,5,6 --draws 1000 --save "$work_dir/taken.json" \
    >"$work_dir/out" 2>"$work_dir/err" || status=$?
[ "$status" -eq 2 ] && grep -q "^draws  *1,000$" "$work_dir/out" &&
    grep -q "^zelkpick: --save: cannot write" "$work_dir/err" && [ ! -e "$work_dir/taken.json" ] ||
    fail "unwritable --save: status $status, $(cat "$work_dir/err")"

# Every refusal: status 2, a message naming the fault, nothing on standard output.
refused() {
    local expected=$1 status=0
    shift
    "$zelkpick" "$@" >"$work_dir/out" 2>"$work_dir/err" || status=$?
    [ "$status" -eq 2 ] || fail "$*: status $status"
    [ ! -s "$work_dir/out" ] || fail "$*: wrote $(cat "$work_dir/out")"
    grep -qF -- "$expected" "$work_dir/err" || fail "$*: $(cat "$work_dir/err"), not: $expected"
}
ticket=(--picks 1,2,3,4,5,6 --draws 1000)
refused "give --generator philox" --seed 1 "${ticket[@]}" --shard 0/2
refused "give --generator philox" "${ticket[@]}" --waits
refused "numbered 0 to 3" "${philox[@]}" "${ticket[@]}" --shard 4/4
refused "1 piece or more" "${philox[@]}" "${ticket[@]}" --shard 0/0
refused "is not of the form I/N" "${philox[@]}" "${ticket[@]}" --shard 1
refused "passes the study's 1000 draws" "${philox[@]}" "${ticket[@]}" --range 0:1001
refused "give --draws" "${philox[@]}" --picks 1,2,3,4,5,6 --shard 0/2
refused "give --seed" --generator philox "${ticket[@]}" --shard 0/2
refused "the folder" "${philox[@]}" "${ticket[@]}" --save "$work_dir/no/piece.json"
pieces=$work_dir/six49
"$zelkpick" --generator philox --seed 7 --game 6/49 --picks 4,8,15,16,23,42 --picks 1,2,3,4,5,6 \
    --draws 1000001 --price 2 --prize 6=1000000 --prize 3=10 --interest 3 --draws-per-week 3 \
    --shard 1/3 --save "$work_dir/seed7.json" >/dev/null
refused "seed7.json: another study than $pieces/piece-0.json's: the seed is 7, not 2026" \
    merge "$pieces/piece-0.json" "$work_dir/seed7.json"
refused "  --range 333334:666668" merge "$pieces/piece-0.json" "$pieces/piece-2.json"
refused "--range 333334:666668: in $pieces/piece-1.json and $pieces/piece-1.json" \
    merge "$pieces"/piece-*.json "$pieces/piece-1.json"
head -c 100 "$pieces/piece-2.json" >"$work_dir/damaged.json"
refused "$work_dir/damaged.json: damaged" merge "$pieces/piece-0.json" "$work_dir/damaged.json"
sed 's/"version":1/"version":0/' "$pieces/piece-2.json" >"$work_dir/older.json"
refused "$work_dir/older.json: a piece file of format 0" merge "$work_dir/older.json"
refused "$work_dir/none.json: cannot be read" merge "$work_dir/none.json"
refused "--csv-waits: the pieces were made without --waits" merge --csv-waits "$work_dir/w.csv" \
    "$pieces"/piece-*.json
echo "merge test passed"
