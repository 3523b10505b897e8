# Sourced by the Slurm test: a one-node Slurm cluster of the test's own (munged, slurmctld and
# slurmd from Debian's packages), its key, sockets, configuration, state and logs in one
# temporary folder, on ports of its own, stopped by the PIDs it started when the test ends,
# whether it passes or fails. It needs root (slurmd starts the jobs as their users) and the
# packages; without them the test is skipped with status 77, saying why.

slurm_skip() {
    echo "SKIPPED: $*" >&2
    exit 77
}

slurm_pids=()
slurm_stop() {
    local pid
    for pid in "${slurm_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${slurm_pids[@]}"; do
        # Each was started by this shell, so wait sees it end; one that will not is killed.
        timeout 20 tail --pid="$pid" -f /dev/null 2>/dev/null || kill -KILL "$pid" 2>/dev/null || true
    done
}

# Polls a command until it succeeds, for at most the seconds given.
slurm_wait_until() {
    local seconds=$1 what=$2 deadline
    shift 2
    deadline=$((SECONDS + seconds))
    until "$@" >/dev/null 2>&1; do
        if ((SECONDS >= deadline)); then
            echo "FAIL: no $what within $seconds s" >&2
            slurm_logs
            return 1
        fi
        sleep 0.2
    done
}

slurm_logs() {
    local log
    for log in "$slurm_dir"/*.log; do
        [ -e "$log" ] || continue
        echo "--- $log" >&2
        tail -20 "$log" >&2
    done
}

# Two TCP ports nobody listens on now.
slurm_free_ports() {
    python3 -c '
import socket
sockets = [socket.socket() for _ in range(2)]
for s in sockets:
    s.bind(("127.0.0.1", 0))
print(*(s.getsockname()[1] for s in sockets))'
}

# Starts the cluster in the folder given, with CPUs cores on its node; SLURM_CONF then points
# the commands (sbatch, squeue, scontrol) at it.
slurm_start() {
    slurm_dir=$1
    local cpus=$2
    [ "$(id -u)" -eq 0 ] || slurm_skip "the Slurm test runs as root only (slurmd starts the jobs)"
    local command
    for command in munged mungekey slurmctld slurmd sbatch sinfo scontrol; do
        command -v "$command" >/dev/null ||
            slurm_skip "$command is missing: install slurm-wlm and munge (scripts/test does)"
    done
    mkdir -p "$slurm_dir/state" "$slurm_dir/spool" "$slurm_dir/munge"
    chmod 755 "$slurm_dir/munge"
    mungekey --create --keyfile="$slurm_dir/munge/munge.key" 2>/dev/null ||
        mungekey -c -k "$slurm_dir/munge/munge.key"
    local socket=$slurm_dir/munge/munge.socket
    # --force: the log folder is not the munge user's here, which munged would refuse.
    munged --foreground --force --key-file="$slurm_dir/munge/munge.key" --socket="$socket" \
        --pid-file="$slurm_dir/munge/munged.pid" --seed-file="$slurm_dir/munge/munged.seed" \
        --log-file="$slurm_dir/munged.log" >>"$slurm_dir/munged.out" 2>&1 &
    slurm_pids+=($!)
    slurm_wait_until 30 "munge socket" test -S "$socket"

    local ports node
    read -r -a ports <<<"$(slurm_free_ports)"
    node=$(hostname -s)
    export SLURM_CONF=$slurm_dir/slurm.conf
    cat >"$SLURM_CONF" <<CONF
ClusterName=zelkpick-test
SlurmctldHost=$node(127.0.0.1)
SlurmctldPort=${ports[0]}
SlurmdPort=${ports[1]}
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$socket
CredType=cred/munge
StateSaveLocation=$slurm_dir/state
SlurmdSpoolDir=$slurm_dir/spool
SlurmctldPidFile=$slurm_dir/slurmctld.pid
SlurmdPidFile=$slurm_dir/slurmd.pid
SlurmctldLogFile=$slurm_dir/slurmctld.log
SlurmdLogFile=$slurm_dir/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
MpiDefault=none
ReturnToService=2
NodeName=$node NodeAddr=127.0.0.1 CPUs=$cpus State=UNKNOWN
PartitionName=test Nodes=$node Default=YES MaxTime=INFINITE State=UP
CONF
    slurmctld -D -i -f "$SLURM_CONF" >>"$slurm_dir/slurmctld.out" 2>&1 &
    slurm_pids+=($!)
    slurmd -D -f "$SLURM_CONF" >>"$slurm_dir/slurmd.out" 2>&1 &
    slurm_pids+=($!)
    slurm_wait_until 60 "idle node" slurm_node_idle
}

slurm_node_idle() {
    sinfo -h -N -o '%T' 2>/dev/null | grep -qx idle
}

# The state of a job (its array tasks included), as squeue and scontrol give it, one a line.
slurm_job_states() {
    scontrol show job "$1" 2>/dev/null | grep -oE 'JobState=[A-Z_]+' | cut -d= -f2
}

slurm_job_ended() {
    local states
    states=$(slurm_job_states "$1")
    [ -n "$states" ] && ! grep -qvE '^(COMPLETED|FAILED|CANCELLED|TIMEOUT|OUT_OF_MEMORY|NODE_FAIL|PREEMPTED|BOOT_FAIL|DEADLINE)$' <<<"$states"
}

# Waits until the job has ended, then says whether every task of it completed.
slurm_wait_job() {
    slurm_wait_until "${2:-120}" "end of job $1" slurm_job_ended "$1" || return 1
    local states
    states=$(slurm_job_states "$1")
    if grep -qvx COMPLETED <<<"$states"; then
        echo "FAIL: job $1 ended as: $(tr '\n' ' ' <<<"$states")" >&2
        slurm_logs
        return 1
    fi
}
