#!/usr/bin/env bash
# --csv read back with Python's csv module: a header row, then the tiers that --json gives for
# the same study, field for field, each line ended by CRLF.
set -euo pipefail
zelkpick=$1
source "$(dirname "${BASH_SOURCE[0]}")/script_lib.sh"

for arguments in "--picks 5,12,33,7,41,2 --seed 1 --draws 100000" \
    "--picks 7,7,7,7,7,7 --seed 2" \
    "--generator philox --seed 9 --game 5/50+2/12 --quick-picks 20 --draws 1e5" \
    "--game 4/20 --picks 1,5,9,13 --seed 3 --runs 5"; do
    # shellcheck disable=SC2086
    "$zelkpick" $arguments --csv >"$work_dir/csv" || fail "$arguments --csv: status $?"
    # shellcheck disable=SC2086
    "$zelkpick" $arguments --json >"$work_dir/json" || fail "$arguments --json: status $?"
    python3 - "$work_dir/csv" "$work_dir/json" <<'PYTHON' || fail "$arguments: the CSV and the JSON differ"
import csv, json, sys
raw = open(sys.argv[1], "rb").read()
assert raw.endswith(b"\r\n") and raw.count(b"\n") == raw.count(b"\r\n"), "lines not ended by CRLF"
rows = list(csv.reader(open(sys.argv[1], newline="")))
assert rows[0] == ["main", "extra", "count", "expected", "probability"], rows[0]
tiers = json.load(open(sys.argv[2]))["tiers"]
assert len(rows) == 1 + len(tiers), (len(rows), len(tiers))
for row, tier in zip(rows[1:], tiers):
    assert [int(row[0]), int(row[1]), int(row[2])] == [tier["main"], tier["extra"], tier["count"]], row
    assert float(row[3]) == tier["expected"] and float(row[4]) == tier["probability"], row
PYTHON
done

status=0
"$zelkpick" --picks 5,12,33,7,41,2 --csv --json >"$work_dir/out" 2>"$work_dir/err" || status=$?
[ "$status" -eq 2 ] && [ ! -s "$work_dir/out" ] || fail "--csv with --json: status $status"
echo "csv: all passed"
