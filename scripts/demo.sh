#!/usr/bin/env bash
# Builds zq707, starts three simulated dimmers on loopback (127.0.8.1-3, the
# password 1234) and walks zq707ctl through them: discover, download, status,
# label. The dimmers keep running until Ctrl-C when --stay is given.
# Usage: scripts/demo.sh [--stay]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build"

"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target zq707-sim zq707ctl

state=$(mktemp -d)
sim_pid=""
cleanup() {
    [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
    rm -rf "$state"
}
trap cleanup EXIT INT TERM

"$build/sim/zq707-sim" --address 127.0.8.1 --count 3 --password 1234 --state "$state" \
    >"$state/sim.log" 2>&1 &
sim_pid=$!
ready=""
for _ in $(seq 50); do
    grep -q '^ready [0-9]*$' "$state/sim.log" 2>/dev/null && { ready=1; break; }
    kill -0 "$sim_pid" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$ready" ]; then
    cat "$state/sim.log" >&2
    echo "zq707-sim did not start" >&2
    exit 1
fi

ctl="$build/tools/zq707ctl"
run() { printf '\n$ zq707ctl %s\n' "$*"; "$ctl" "$@"; }
run discover --target 127.0.8.1 --target 127.0.8.2 --target 127.0.8.3
run download 127.0.8.1 --password 1234 --output "$state/dimmer1.cfg707"
echo "($(wc -c <"$state/dimmer1.cfg707") bytes written)"
run label 127.0.8.2 "Stage left" --password 1234
run status 127.0.8.2 --password 1234

if [ "${1:-}" = "--stay" ]; then
    printf '\nThe dimmers keep running at 127.0.8.1-3 (password 1234); Ctrl-C stops them.\n'
    wait "$sim_pid"
fi
