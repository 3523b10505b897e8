"""The report of a table of studies, read back as scripts and spreadsheets read it: each JSON line
validated against docs/report.schema.json with a real validator, the CSV read with the csv module
and held to the JSON, the piped text report within 80 columns.

Usage: report_check.py ZELKPICK SCHEMA WORK_DIR"""

import csv
import io
import json
import os
import subprocess
import sys

import jsonschema

zelkpick, schema_path, work_dir = sys.argv[1:4]
picks = "5,12,33,7,41,2"

# Each row a study as people run them: every game shape, both generators, money, runs, several
# tickets, the cycle, a stop by the jackpot and one by --draws.
studies = [
    f"--picks {picks} --seed 1 --draws 100000",
    f"--picks {picks} --seed 1 --draws 100000 --price 2 --prize 6=1000000 --prize 3=10 --interest 3",
    f"--picks 1,1,2,3,4,5 --seed 2 --draws 50000",
    f"--picks {picks} --generator philox --seed 7 --runs 20",
    f"--picks {picks} --seed 1 --runs 5 --price 1 --prize 6=2000000",
    "--game 5/50+2/12 --picks 3,11,19,27,35+7,9 --seed 1 --draws 200000 --price 2.50 --prize 5+2=17000000 --prize 2+1=8.10",
    "--game 6/49 --quick-picks 3 --generator philox --seed 7 --runs 4",
    "--game 6/49 --picks 1,2,3,4,5,6 --picks 7,8,9,10,11,12 --seed 3 --draws 300000 --price 1",
    "--game 3/10 --picks 1,2,3 --seed 4",
    "--picks 1,1,2,3,4,5 --picks 7,8,9,10,11,12 --seed 5 --draws 20000 --price 2 --prize 6=100000",
    "--game 5/35 --quick-picks 2000 --generator philox --seed 5 --draws 1000 --no-lists",
    "--game 6/46 --quick-picks 1 --generator philox --seed 8 --draws 1e6 --price 1 --prize 6=1000000",
]
# The walk of the whole cycle takes seconds in a sanitized build: its study is read as JSON and
# text once, apart from the tickets' and the narrow checks, which it adds nothing to.
cycle_study = f"--picks {picks} --seed 1 --draws 100000 --price 2 --interest 3 --cycle"

schema = json.load(open(schema_path))
jsonschema.Draft202012Validator.check_schema(schema)
validator = jsonschema.Draft202012Validator(schema)
failures = []


def run(arguments, env=None):
    done = subprocess.run([zelkpick, *arguments.split()], capture_output=True, text=True, env=env)
    if done.returncode != 0:
        raise AssertionError(f"{arguments}: status {done.returncode}: {done.stderr.strip()}")
    return done.stdout


def check_json(arguments, report):
    errors = sorted(validator.iter_errors(report), key=lambda e: list(e.absolute_path))
    for error in errors:
        where = "/".join(str(p) for p in error.absolute_path) or "(top)"
        failures.append(f"{arguments} --json: {where}: {error.message}")
    if errors:
        return
    assert report["draws"] == sum(t["count"] for t in report["tiers"]) // report["tickets"]
    for tier in report["tiers"]:
        assert tier["wonCents"] == tier["count"] * tier["prizeCents"], tier
    assert report["wonCents"] == sum(tier["wonCents"] for tier in report["tiers"])
    listed = report["ticketList"]
    assert listed is None or len(listed) == report["tickets"], "ticketList of another length"
    if report["waits"] and report["waits"]["list"] is not None:
        assert len(report["waits"]["list"]) == report["waits"]["finished"]
        assert sum(report["waits"]["list"]) == report["draws"], "the waits do not add up"


def check_text(arguments, text):
    for number, line in enumerate(text.splitlines(), 1):
        if len(line) > 80:
            failures.append(f"{arguments}: line {number} has {len(line)} columns: {line}")


def check_csv_files(arguments, report):
    """--csv-tickets and --csv-waits read back with the csv module, row for row the JSON's."""
    tickets_file, waits_file = f"{work_dir}/tickets.csv", f"{work_dir}/waits.csv"
    extra = f" --csv-tickets {tickets_file}" + (f" --csv-waits {waits_file}" if report["waits"] else "")
    run(arguments + extra + " --json")
    rows = list(csv.DictReader(open(tickets_file, newline="")))
    assert len(rows) == report["tickets"], "a row for each ticket"
    for row, ticket in zip(rows, report["ticketList"]):
        main, _, extra_numbers = row["numbers"].partition("+")
        assert [int(n) for n in main.split(",")] == ticket["main"], row
        assert [int(n) for n in extra_numbers.split(",") if n] == ticket["extra"], row
        tiers = [float(row["probability " + tier["label"]]) for tier in report["tiers"]]
        assert abs(float(row["jackpotProbability"]) - tiers[0]) <= 1e-15, row
        assert float(row["jackpotProbability"]) == ticket["jackpotProbability"], row
        assert float(row["expectedWonPerDrawCents"]) == ticket["expectedWonPerDrawCents"], row
        if report["money"]["priceCents"] is not None:
            value = float(row["expectedWonPerDrawCents"]) - report["money"]["priceCents"]
            assert abs(float(row["expectedValueCents"]) - value) < 1e-9, row
    # Tickets of distinct numbers each have the odds the tiers give for all of them.
    if report["tickets"] > 1 and all(len(set(t["main"])) == len(t["main"]) for t in report["ticketList"]):
        for tier in report["tiers"]:
            assert float(rows[0]["probability " + tier["label"]]) == tier["probability"], tier
    if report["waits"]:
        waits = list(csv.DictReader(open(waits_file, newline="")))
        assert [int(w["waitDraws"]) for w in waits] == report["waits"]["list"], "the waits differ"
        assert [int(w["run"]) for w in waits] == list(range(1, len(waits) + 1))
        years = sum(float(w["waitYears"]) for w in waits) / max(1, len(waits))
        assert abs(years - (report["waits"]["meanYears"] or 0)) <= 1e-9 * max(1, years), years


def check_saved_tickets(arguments, report):
    saved = f"{work_dir}/tickets.txt"
    again = json.loads(run(arguments + f" --json --save-tickets {saved}"))
    numbers = lambda tickets: [(t["main"], t["extra"]) for t in tickets]
    assert numbers(again["ticketList"]) == numbers(report["ticketList"]), "--save-tickets changed it"
    game = arguments.split("--game ")[1].split()[0] if "--game " in arguments else "6/46"
    replayed = json.loads(run(f"--game {game} --tickets {saved} --seed 1 --draws 1000 --json"))
    assert numbers(replayed["ticketList"]) == numbers(report["ticketList"]), f"{saved} reads otherwise"


for arguments in studies:
    try:
        report = json.loads(run(arguments + " --json"))
        check_json(arguments, report)
        check_text(arguments, run(arguments))
        if report["ticketList"] is not None:
            check_saved_tickets(arguments, report)
            check_csv_files(arguments, report)
    except AssertionError as error:
        failures.append(str(error))

try:
    check_json(cycle_study, json.loads(run(cycle_study + " --json")))
    check_text(cycle_study, run(cycle_study))
except AssertionError as error:
    failures.append(str(error))

# COLUMNS narrows the piped report; the widest of the studies' tier tables still fits in 60.
narrow = dict(os.environ, COLUMNS="60")
for arguments in studies[:6]:
    text = run(arguments, env=narrow)
    for number, line in enumerate(text.splitlines(), 1):
        if len(line) > 60:
            failures.append(f"COLUMNS=60 {arguments}: line {number} has {len(line)} columns")

for failure in failures:
    print("FAIL:", failure, file=sys.stderr)
sys.exit(1 if failures else 0)
