#!/usr/bin/env bash
# The program on a Slurm cluster of the test's own: a 4-task job array of the pieces of one
# study (deploy/slurm/study.sbatch), a merge job that waits for it (merge.sbatch), and the
# merged report the same as the whole study made here but for its timing fields.
set -euo pipefail
zelkpick=$1
deploy=$(cd "$(dirname "$0")/../../deploy/slurm" && pwd)
source "$(dirname "$0")/slurm_cluster.sh"
work_dir=$(mktemp -d)
trap 'slurm_stop; rm -rf "$work_dir"' EXIT

untimed() {
    sed -E 's/"(seconds|drawsPerSecond|runsPerSecond)":[^,]*,//g'
}

slurm_start "$work_dir/cluster" 4
# Jackpots of 3/20 come every 1140 draws or so: the waits cross from piece to piece.
study=(--generator philox --seed 2026 --game 3/20 --picks 4,8,15 --picks 1,2,3 --draws 4e6
    --waits --price 2 --prize 3=500 --prize 2=5)
export ZELKPICK=$zelkpick
job=$(sbatch --parsable --array=0-3 --cpus-per-task=1 --output="$work_dir/task-%a.out" \
    "$deploy/study.sbatch" "$work_dir/pieces" "${study[@]}")
merge=$(sbatch --parsable --dependency="afterok:$job" --output="$work_dir/merged.json" \
    "$deploy/merge.sbatch" "$work_dir/pieces" --json)
slurm_wait_job "$job" 120 || { tail -n 5 "$work_dir"/task-*.out >&2; exit 1; }
slurm_wait_job "$merge" 60
[ "$(ls "$work_dir/pieces")" = "$(printf 'piece-%s.json\n' 0 1 2 3)" ] ||
    { echo "FAIL: the pieces: $(ls "$work_dir/pieces")" >&2; exit 1; }
here=$("$zelkpick" "${study[@]}" --json | untimed)
there=$(untimed <"$work_dir/merged.json")
[ "$here" = "$there" ] || { echo "FAIL: merged $there, here $here" >&2; exit 1; }
echo "slurm test passed: array $job, merge $merge"
