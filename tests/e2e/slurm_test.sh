#!/usr/bin/env bash
# The program on a Slurm cluster of the test's own: a 4-task job array whose tasks each make a
# study, their results the same as the same studies made here.
set -euo pipefail
zelkpick=$1
source "$(dirname "$0")/slurm_cluster.sh"
work_dir=$(mktemp -d)
trap 'slurm_stop; rm -rf "$work_dir"' EXIT

slurm_start "$work_dir/cluster" 4
study=(--generator philox --game 6/49 --picks 4,8,15,16,23,42 --draws 2e6 --threads 1 --json)
job=$(sbatch --parsable --array=0-3 --cpus-per-task=1 --output="$work_dir/task-%a.json" \
    --wrap "\"$zelkpick\" ${study[*]} --seed \$SLURM_ARRAY_TASK_ID")
slurm_wait_job "$job" 120
for task in 0 1 2 3; do
    here=$("$zelkpick" "${study[@]}" --seed "$task" | sed 's/"seconds":[^,]*,//; s/"drawsPerSecond":[^,]*,//')
    there=$(sed 's/"seconds":[^,]*,//; s/"drawsPerSecond":[^,]*,//' "$work_dir/task-$task.json")
    [ "$here" = "$there" ] || { echo "FAIL: task $task: $there, here $here" >&2; exit 1; }
done
echo "slurm test passed: job $job"
