#!/usr/bin/env bash
# The report of a study from the piece files in FOLDER, once the array has ended:
#   sbatch --dependency=afterok:JOB deploy/slurm/merge.sbatch FOLDER --json
# The report options follow the folder (--json, --plot FILE, --no-chart; --partial with
# --dependency=afterany, to report what the tasks made when some of them failed).
#SBATCH --job-name=zelkpick-merge
set -euo pipefail
folder=$1
shift
exec "${ZELKPICK:-zelkpick}" merge "$@" "$folder"/piece-*.json
