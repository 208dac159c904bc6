#!/bin/bash
# Runs a sweep on a real Slurm cluster of one node on this machine, the way
# the README tells users to: the sweep's --list as a job array submitted
# with the README's own runs.sbatch and sbatch command, then zolvane-sweep
# for the summary, which must equal byte for byte the summary of the same
# sweep run on threads. Then a longer run of such an array is requeued
# part-way (scontrol requeue): it must go on from its checkpoint and end
# with the CSV and the fingerprint of the run that was never stopped.
#
# The controller (slurmctld), the node daemon (slurmd) and munge (Slurm's
# authentication) run from a temporary folder on ports of their own, and
# are stopped at the end whatever happens. Needs root (slurmd starts jobs
# as the submitting user) and scripts/packages-cluster.txt.
#
# Usage: SlurmTest.sh PATH-TO-ZOLVANE-SWEEP
set -euo pipefail
SWEEP=$(realpath "${1:?usage: SlurmTest.sh PATH-TO-ZOLVANE-SWEEP}")
README=$(cd "$(dirname "$0")/../.." && pwd)/README.md
# A sweep of 3 x 3 runs, small enough to leave the cluster's start-up as
# the larger part of the test; one of them (food raise speed 60, seed 3)
# stops at the population limit.
SWEEP_OPTIONS=(--food-raise-speed 0:60:30 --seeds 1:3 --steps 400 --max-population 300 --checkpoint-every 100)
# One run of some 30,000 plants: a few seconds, with a checkpoint about
# every tenth of a second.
REQUEUE_OPTIONS=(--animals 0 --food 30000 --steps 6000 --checkpoint-every 200)
SIM=$(dirname "$SWEEP")/zolvane-sim
WAIT_SECONDS=120

fail() {
    echo "SlurmTest: FAIL: $*" >&2
    exit 1
}

[ -x "$SIM" ] || fail "zolvane-sim is not beside zolvane-sweep: $SIM"
for tool in munged mungekey slurmctld slurmd sbatch squeue scontrol; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (see scripts/packages-cluster.txt)"
done
[ "$(id -u)" -eq 0 ] || fail "needs root: slurmd runs the jobs as their user"

WORK=$(mktemp -d /tmp/zolvane-slurm.XXXXXX)
chmod 755 "$WORK"
PIDS=()
stop_daemons() {
    local pid
    for pid in "${PIDS[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${PIDS[@]}"; do
        # Not our children (the daemons fork): wait by polling.
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null || true
    done
}
cleanup() {
    local status=$?
    stop_daemons
    if [ "$status" -ne 0 ]; then
        for log in "$WORK"/log/*.log; do
            [ -s "$log" ] && { echo "--- $log"; tail -n 20 "$log"; } >&2
        done
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

daemon_pid() { # pid-file: waits until the daemon has written it
    for _ in $(seq 100); do
        [ -s "$1" ] && { cat "$1"; return 0; }
        sleep 0.1
    done
    return 1
}

free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# --- munge ---------------------------------------------------------------------
# The key stays private; the socket's folder is open to every client.
mkdir -p "$WORK/munge" "$WORK/munge-socket" "$WORK/log"
chmod 700 "$WORK/munge"
mungekey --create --keyfile="$WORK/munge/munge.key" >/dev/null
MUNGE_SOCKET=$WORK/munge-socket/munge.socket
munged --force --key-file="$WORK/munge/munge.key" --socket="$MUNGE_SOCKET" \
    --pid-file="$WORK/munge/munged.pid" --log-file="$WORK/log/munged.log" \
    --seed-file="$WORK/munge/munged.seed"
PIDS+=("$(daemon_pid "$WORK/munge/munged.pid")") || fail "munged did not start"

# --- Slurm ---------------------------------------------------------------------
NODE=$(hostname -s)
mkdir -p "$WORK/state" "$WORK/spool"
export SLURM_CONF=$WORK/slurm.conf
cat >"$SLURM_CONF" <<CONF
ClusterName=zolvane-test
SlurmctldHost=$NODE(127.0.0.1)
SlurmctldPort=$(free_port)
SlurmdPort=$(free_port)
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$MUNGE_SOCKET
StateSaveLocation=$WORK/state
SlurmdSpoolDir=$WORK/spool
SlurmctldPidFile=$WORK/slurmctld.pid
SlurmdPidFile=$WORK/slurmd.pid
SlurmctldLogFile=$WORK/log/slurmctld.log
SlurmdLogFile=$WORK/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
ReturnToService=2
MpiDefault=none
NodeName=$NODE NodeAddr=127.0.0.1 CPUs=$(nproc) State=UNKNOWN
PartitionName=test Nodes=$NODE Default=YES MaxTime=INFINITE State=UP
CONF
slurmctld -i
PIDS+=("$(daemon_pid "$WORK/slurmctld.pid")") || fail "slurmctld did not start"
slurmd
PIDS+=("$(daemon_pid "$WORK/slurmd.pid")") || fail "slurmd did not start"
for _ in $(seq 100); do
    sinfo -h -o %t 2>/dev/null | grep -qx 'idle' && break
    sleep 0.2
done
sinfo -h -o %t | grep -qx 'idle' || fail "the node did not become idle: $(sinfo 2>&1)"

# --- The README's job array -------------------------------------------------------
# runs.sbatch is the README's block that starts with "#!/bin/sh" and holds
# #SBATCH lines; the submission is its line that starts with "sbatch ".
JOB=$WORK/job
mkdir -p "$JOB"
awk '/^```/ { if (inblock) { if (script) exit; inblock = 0; lines = "" } else inblock = 1; next }
     inblock { lines = lines $0 "\n"; if (/^#SBATCH/) script = 1 }
     END { if (script) printf "%s", lines }' "$README" >"$JOB/runs.sbatch"
head -n1 "$JOB/runs.sbatch" | grep -q '^#!' ||
    fail "the README's runs.sbatch does not start with #!, so sbatch refuses it: $(head -n2 "$JOB/runs.sbatch")"
SUBMIT=$(grep -m1 '^sbatch ' "$README") || fail "the README shows no sbatch command"

submit() { # job-folder: submits its runs.txt as the README does; prints the job id
    local submitted
    submitted=$(cd "$1" && sh -c "$SUBMIT") || fail "$SUBMIT: $submitted"
    echo "$submitted" >&2
    echo "$submitted" | sed -n 's/^Submitted batch job \([0-9]*\)$/\1/p'
}

wait_for_job() { # job-id
    for _ in $(seq $((WAIT_SECONDS * 5))); do
        [ -z "$(squeue -h -j "$1" 2>/dev/null)" ] && return 0
        sleep 0.2
    done
    fail "the job array did not finish in ${WAIT_SECONDS} s: $(squeue)"
}

RUNS=$WORK/runs
"$SWEEP" "${SWEEP_OPTIONS[@]}" --out "$RUNS" --list >"$JOB/runs.txt"
RUN_COUNT=$(wc -l <"$JOB/runs.txt")
[ "$RUN_COUNT" -eq 9 ] || fail "--list printed $RUN_COUNT commands, not 9"
JOB_ID=$(submit "$JOB")
[ -n "$JOB_ID" ] || fail "no job id from the submission"
wait_for_job "$JOB_ID"
TASK_LOGS=$(ls "$JOB"/slurm-"${JOB_ID}"_*.out 2>/dev/null | wc -l)
[ "$TASK_LOGS" -eq "$RUN_COUNT" ] || fail "$TASK_LOGS of $RUN_COUNT array tasks left their output file"

# --- The summary, against a sweep on threads ------------------------------------
"$SWEEP" "${SWEEP_OPTIONS[@]}" --out "$RUNS" --quiet || fail "the summary of the cluster's runs failed"
[ -z "$("$SWEEP" "${SWEEP_OPTIONS[@]}" --out "$RUNS" --list)" ] || fail "runs are still listed after the array"
"$SWEEP" "${SWEEP_OPTIONS[@]}" --out "$WORK/threads" --quiet || fail "the sweep on threads failed"
cmp "$RUNS/summary.csv" "$WORK/threads/summary.csv" ||
    fail "the summary from Slurm differs from the sweep on threads"
for csv in "$WORK/threads"/*.csv; do
    cmp "$csv" "$RUNS/$(basename "$csv")" || fail "$(basename "$csv") differs between Slurm and threads"
done
# The README warns that a run stopped at the population limit counts as a
# failed task (exit status 3) while its CSV is whole: the summary marks it.
AT_LIMIT=$(awk -F, 'NR > 1 && $NF == 1' "$RUNS/summary.csv" | wc -l)
[ "$AT_LIMIT" -ge 1 ] || fail "no run of the sweep stopped at the population limit"
FAILED_TASKS=$(scontrol --oneliner show job "$JOB_ID" | grep -c 'JobState=FAILED .*ExitCode=3:0' || true)
[ "$FAILED_TASKS" -eq "$AT_LIMIT" ] ||
    fail "$FAILED_TASKS tasks failed with status 3, but $AT_LIMIT runs stopped at the limit: $(scontrol show job "$JOB_ID")"

# --- A task stopped part-way and requeued ----------------------------------------
LONG_JOB=$WORK/long-job
LONG_RUNS=$WORK/long-runs
mkdir -p "$LONG_JOB"
cp "$JOB/runs.sbatch" "$LONG_JOB/"
"$SWEEP" "${REQUEUE_OPTIONS[@]}" --out "$LONG_RUNS" --list >"$LONG_JOB/runs.txt"
LONG_ID=$(submit "$LONG_JOB")
[ -n "$LONG_ID" ] || fail "no job id from the submission of the long run"
# Requeued once its first checkpoint is there, while it still runs.
for _ in $(seq $((WAIT_SECONDS * 10))); do
    compgen -G "$LONG_RUNS/*.state" >/dev/null && break
    sleep 0.1
done
STATE=$(compgen -G "$LONG_RUNS/*.state") || fail "the long run wrote no checkpoint: $(squeue)"
squeue -h -j "$LONG_ID" -t RUNNING | grep -q . || fail "the long run ended before it could be requeued"
scontrol requeue "${LONG_ID}_1" || fail "scontrol requeue ${LONG_ID}_1 failed"
# Slurm holds a requeued job back for a while (its begin time moves on);
# here it may start again at once, as on a cluster with its node free.
for _ in $(seq 100); do
    if [ "$(squeue -h -j "${LONG_ID}_1" -o %T 2>/dev/null)" = PENDING ]; then
        scontrol update JobId="${LONG_ID}_1" StartTime=now 2>/dev/null && break
    fi
    sleep 0.1
done
wait_for_job "$LONG_ID"
RESTARTS=$(scontrol --oneliner show job "$LONG_ID" | sed -n 's/.*Restarts=\([0-9]*\).*/\1/p')
[ "${RESTARTS:-0}" -ge 1 ] || fail "the long run was not requeued: $(scontrol show job "$LONG_ID")"
grep -q "going on from step" "$LONG_JOB"/slurm-"${LONG_ID}"_1.out ||
    fail "the requeued run did not go on from its checkpoint: $(cat "$LONG_JOB"/slurm-"${LONG_ID}"_1.out)"
RESUMED_AT=$(sed -n 's/.*going on from step \([0-9]*\).*/\1/p' "$LONG_JOB"/slurm-"${LONG_ID}"_1.out)
LONG_CSV=${STATE%.state}.csv
"$SIM" "${REQUEUE_OPTIONS[@]:0:6}" --quiet >"$WORK/uninterrupted.csv"
cmp "$LONG_CSV" "$WORK/uninterrupted.csv" || fail "the requeued run's CSV differs from the run never stopped"
END_HASH=$("$SIM" --resume "$STATE" --steps 0 --hash --quiet | tail -n 1)
WHOLE_HASH=$("$SIM" "${REQUEUE_OPTIONS[@]:0:6}" --hash --quiet | tail -n 1)
[ "$END_HASH" = "$WHOLE_HASH" ] ||
    fail "the requeued run ends at \"$END_HASH\", the run never stopped at \"$WHOLE_HASH\""

echo "SlurmTest: passed ($RUN_COUNT runs as a job array of job $JOB_ID, $AT_LIMIT stopped at the limit;" \
    "job $LONG_ID requeued, went on from step $RESUMED_AT; in $SECONDS s)"
