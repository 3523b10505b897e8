#!/usr/bin/env bash
# The report as scripts and spreadsheets read it: a table of studies whose JSON validates against
# docs/report.schema.json, whose CSV reads back and agrees with the JSON, and whose piped text
# stays within 80 columns (report_check.py).
set -euo pipefail
zelkpick=$1
e2e_dir=$(cd "$(dirname "$0")" && pwd)
source "$(dirname "${BASH_SOURCE[0]}")/script_lib.sh"

# Debian's validator (python3-jsonschema) is for the system's Python, which may not be first on
# the PATH.
python=
for candidate in python3 /usr/bin/python3; do
    if "$candidate" -c 'import jsonschema' 2>/dev/null; then python=$candidate; break; fi
done
if [ -z "$python" ]; then
    echo "SKIP: no Python with jsonschema (apt-get install python3-jsonschema)" >&2
    exit 77
fi
"$python" "$e2e_dir/report_check.py" "$zelkpick" "$e2e_dir/../../docs/report.schema.json" "$work_dir"
