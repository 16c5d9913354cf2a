#!/usr/bin/env bash
# Idle cost: starts Korvex in a private tmux server on its selection menu (the menu
# waits for a key while its clock ticks), leaves it alone for a while, and reports the
# CPU time the process used as a percentage of one core. It should be well under 1%.
#
# usage: bench/idle_cpu.sh [path/to/korvex] [seconds] [--key-test]
set -euo pipefail

korvex=$(realpath "${1:-build/korvex}")
seconds=${2:-10}
extra=${3:-}
command -v tmux >/dev/null || { echo "tmux is not installed" >&2; exit 2; }
[ -x "$korvex" ] || { echo "no korvex binary at $korvex" >&2; exit 2; }

root=$(mktemp -d)
socket="korvex-bench-$$"
cleanup() {
    tmux -L "$socket" kill-server 2>/dev/null || true
    rm -rf "$root"
}
trap cleanup EXIT

tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -e TERM=tmux-256color \
    -e LANG=C.UTF-8 -c "$root" "exec $korvex --drive C:=$root $extra"

# The pane's process is Korvex itself (exec); wait until it has drawn its first screen.
pid=$(tmux -L "$socket" display-message -p '#{pane_pid}')
for _ in $(seq 100); do
    [ -n "$(tmux -L "$socket" capture-pane -p | tr -d ' \n')" ] && break
    sleep 0.05
done

# utime + stime in clock ticks (fields 14 and 15 of /proc/PID/stat).
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
start=$(date +%s.%N)
sleep "$seconds"
after=$(ticks)
end=$(date +%s.%N)
if [ -n "${SHOW_SCREEN:-}" ]; then tmux -L "$socket" capture-pane -p; fi

awk -v t=$((after - before)) -v hz="$hz" -v s="$start" -v e="$end" 'BEGIN {
    cpu = t / hz; wall = e - s;
    printf "idle for %.1f s: %.2f s of CPU (utime+stime, %d Hz ticks) = %.2f%% of one core\n",
           wall, cpu, hz, 100 * cpu / wall
}'
