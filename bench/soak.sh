#!/usr/bin/env bash
# A soak run of the explorer: long studies with every option that keeps state while the study
# goes (a prize for every tier, a price with interest, quick picks, --plot, JSON), and --runs in
# a study of its own (it takes no --draws). Each is checked: the tiers add up to the draws of
# every ticket, the money won to the tiers' prizes, the money spent to the draws; the picture is
# written; and the peak memory of the long study stays that of one a hundred times shorter.
#   bench/soak.sh build/release/zelkpick [DRAWS] [RUNS]
# DRAWS is 1e10 and RUNS 20000 (some 10^10 draws of 20 tickets) by default: minutes on all cores.
set -euo pipefail
zelkpick=${1:?usage: bench/soak.sh ZELKPICK [DRAWS] [RUNS]}
draws=$(python3 -c "print(int(float('${2:-1e10}')))")
runs=${3:-20000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
money=(--price 2 --prize 2=0.1 --prize 3=1 --prize 4=20 --prize 5=1000 --prize 6=1000000
    --interest 0.01 --draws-per-week 1000)

# NAME ARGUMENTS...: one study with the picture and JSON; its peak memory in kB to $work/NAME.peak.
study() {
    local name=$1
    shift
    /usr/bin/time -f %M -o "$work/$name.peak" "$zelkpick" "$@" "${money[@]}" \
        --plot "$work/$name.png" --json --no-lists > "$work/$name.json"
    [ -s "$work/$name.png" ] || { echo "soak: $name: no picture"; exit 1; }
    python3 - "$work/$name.json" "$name" <<'PY'
import json, sys
report = json.load(open(sys.argv[1]))
name = sys.argv[2]
tickets, draws = report["tickets"], report["draws"]
counts = sum(tier["count"] for tier in report["tiers"])
won = sum(tier["count"] * tier["prizeCents"] for tier in report["tiers"])
faults = []
if counts != draws * tickets:
    faults.append(f"tiers {counts} for {draws} draws of {tickets} tickets")
if report["wonCents"] != won:
    faults.append(f"won {report['wonCents']} against the tiers' {won}")
if report["spentCents"] != draws * tickets * 200:
    faults.append(f"spent {report['spentCents']} for {draws} draws")
if report["waits"] is not None and report["waits"]["finished"] != report["waits"]["runs"]:
    faults.append("runs not finished")
print(f"soak: {name}: {draws:,} draws of {tickets} tickets, {report['seconds']:.1f} s, "
      f"peak {int(open(sys.argv[1][:-5] + '.peak').read()) // 1024} MB"
      + ("" if not faults else ": " + "; ".join(faults)))
sys.exit(1 if faults else 0)
PY
}

study short --generator philox --seed 7 --quick-picks 20 --draws $((draws / 100))
study long --generator philox --seed 7 --quick-picks 20 --draws "$draws"
study program --seed 7 --quick-picks 20 --draws $((draws / 10))
study runs --generator philox --seed 7 --quick-picks 20 --runs "$runs"
study program-runs --seed 7 --quick-picks 20 --runs $((runs / 10))

short=$(cat "$work/short.peak")
long=$(cat "$work/long.peak")
# Flat: within a tenth and 16 MB of the short study's peak.
if [ "$long" -gt $((short + short / 10 + 16384)) ]; then
    echo "soak: the peak grew with the draws: $short kB for $((draws / 100)), $long kB for $draws"
    exit 1
fi
echo "soak: ok"
