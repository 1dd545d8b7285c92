#!/usr/bin/env bash
# Runs zq707 against three simulated dimmers on loopback, so that the whole
# program can be tried without hardware:
#   127.0.8.1 "Stage left"   an overload alarm on channel 5
#   127.0.8.2 "Stage right"
#   127.0.8.3 "Balcony"      password protected, password 1234
# Installs what is missing (Debian 12), builds, starts the simulators and the
# program with discovery pointed at them ("Discover" finds them at once), and
# stops the simulators when the program closes. Their configurations are kept
# between runs in <build>/sim-state.
# Without a display ($DISPLAY empty) the program runs on a virtual one (Xvfb);
# a screenshot is saved to docs/screenshots/window.png and the program is
# closed again.
# Usage: scripts/run.sh            (ZQ707_BUILD_DIR chooses the build folder)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="${ZQ707_BUILD_DIR:-$top/build}"

"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target zq707 zq707-sim

state="$build/sim-state"
logs=$(mktemp -d)
mkdir -p "$state"
sim_pids=()
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    for pid in "${sim_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${sim_pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$logs"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

sim() { # address name [options...]
    local address=$1 name=$2
    shift 2
    "$build/sim/zq707-sim" --address "$address" --name "$name" --state "$state" "$@" \
        >"$logs/$address.log" 2>&1 &
    sim_pids+=($!)
}
sim 127.0.8.1 "Stage left" --alarm 5:overload
sim 127.0.8.2 "Stage right"
sim 127.0.8.3 "Balcony" --password 1234
for address in 127.0.8.1 127.0.8.2 127.0.8.3; do
    for _ in $(seq 100); do
        grep -q '^ready' "$logs/$address.log" 2>/dev/null && break
        sleep 0.1
    done
    grep -q '^ready' "$logs/$address.log" || {
        echo "run.sh: the simulated dimmer at $address did not start:" >&2
        cat "$logs/$address.log" >&2
        exit 1
    }
done
echo "Simulated dimmers: 127.0.8.1 Stage left (alarm on channel 5), 127.0.8.2 Stage right,"
echo "                   127.0.8.3 Balcony (password 1234)"

export ZQ707_DISCOVERY_ADDRESSES=127.0.8.1,127.0.8.2,127.0.8.3
app="$build/app/zq707"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    "$app" &
    app_pid=$!
    wait "$app_pid" || true
    app_pid=""
    exit 0
fi

# No display: a virtual one, a screenshot, then close.
display=99
while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do
    display=$((display + 1))
done
Xvfb ":$display" -screen 0 1280x900x24 -nolisten tcp >"$logs/xvfb.log" 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true; cleanup' EXIT
for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X$display" ] && break
    sleep 0.1
done
shot="$top/docs/screenshots/window.png"
mkdir -p "$(dirname "$shot")"
rm -f "$shot"
DISPLAY=":$display" ZQ707_SCREENSHOT="$shot" ZQ707_SCREENSHOT_DELAY_MS=4000 \
    "$app" >"$logs/app.log" 2>&1 &
app_pid=$!
for _ in $(seq 300); do
    [ -s "$shot" ] && break
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.2
done
sleep 0.5
kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true
app_pid=""
if [ -s "$shot" ]; then
    echo "No display: ran zq707 on a virtual display; screenshot saved to $shot"
else
    echo "run.sh: no screenshot was taken; the program said:" >&2
    cat "$logs/app.log" >&2
    exit 1
fi
