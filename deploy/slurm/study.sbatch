#!/usr/bin/env bash
# One piece of a philox study for each task of a job array, saved as FOLDER/piece-I.json:
#   sbatch --array=0-63 deploy/slurm/study.sbatch FOLDER --seed 7 --game 6/49 --picks ... --draws 1e14
# Number the tasks 0 to N-1 (--array=0-63 for 64 pieces), with every task of one array making
# a piece of the same study. A task stopped at its time limit saves the draws it made, and the
# merge names the rest as the --range to make again. ZELKPICK names the program when it is not
# the installed one.
#SBATCH --job-name=zelkpick-study
set -euo pipefail
folder=$1
shift
mkdir -p "$folder"
# The cores the task was given, unless the options say how many threads.
threads=()
[[ -n ${SLURM_CPUS_PER_TASK:-} && " $* " != *" --threads "* ]] &&
    threads=(--threads "$SLURM_CPUS_PER_TASK")
# exec: the time limit's SIGTERM then reaches the program itself.
exec "${ZELKPICK:-zelkpick}" "$@" "${threads[@]}" \
    --shard "$SLURM_ARRAY_TASK_ID/$SLURM_ARRAY_TASK_COUNT" \
    --save "$folder/piece-$SLURM_ARRAY_TASK_ID.json"
