#!/usr/bin/env bash
# shellcheck disable=SC2317  # helpers run through traps and wait_for
# Network lab: real broadcast discovery between network namespaces.
#
#   netlab.sh ZQ707-SIM ZQ707CTL
#
# Builds a small private network out of namespaces and runs the command-line
# client in it exactly as on a technician's PC: discovery enumerates the
# interfaces and broadcasts, then the client connects, downloads, uploads and
# polls. Nothing is created in, or sent on, the caller's own namespace: every
# link, bridge and address lives in namespaces made here, and everything made
# here is removed again on success, failure or signal.
#
#   <p>br   bridge "br1" (10.207.1.0/24) and bridge "br2" (10.207.2.0/24)
#   <p>pc   the PC: eth1 10.207.1.1 on br1; later eth2 10.207.2.1 on br2,
#           where discover --interface limits the search to one of them
#   <p>d1   zq707-sim at 10.207.1.11, open, with an alarm
#   <p>d2   zq707-sim at 10.207.1.12, password protected
#   <p>d3   zq707-sim at 10.207.1.13, open, 12 channels
#   <p>d4   zq707-sim at 10.207.2.11, open
#   <p>d5   zq707-sim at 10.207.2.12, password protected
#
# Exit status: 0 passed, 1 failed, 77 skipped (not root, or no namespaces).
# ZQ707_LAB_VERBOSE=1 prints every client command and its output at the end.

set -u -o pipefail

readonly SKIP=77
readonly LIMIT_S=150 # the whole run, cleanup included, stays below this
readonly CTL_TIMEOUT_S=40
readonly READY_TIMEOUT_S=20
readonly DISCOVER_ATTEMPTS=3

started=$SECONDS
prefix="zq$$"
ns_br="${prefix}br"
ns_pc="${prefix}pc"
namespaces=()   # made by this run, removed in reverse order
sim_pids=()     # simulators, one per dimmer namespace
child_pid=""    # the client command running right now
watchdog_pid=""
work=""
failed=0

say() { printf '%s\n' "$*"; }
fail() {
    printf 'FAIL: %s\n' "$*" >&2
    failed=1
}
die() {
    fail "$*"
    exit 1
}
skip() {
    printf 'SKIP: %s\n' "$*"
    exit "$SKIP"
}

# ---------------------------------------------------------------- clean-up

# Stops one process: SIGTERM, up to five seconds to go, then SIGKILL.
stop_pid() {
    local pid=$1 i
    kill -0 "$pid" 2>/dev/null || {
        wait "$pid" 2>/dev/null
        return 0
    }
    kill -TERM "$pid" 2>/dev/null
    for ((i = 0; i < 50; i++)); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        say "simulator $pid did not stop on SIGTERM; killing it" >&2
        kill -KILL "$pid" 2>/dev/null
    fi
    wait "$pid" 2>/dev/null
    return 0
}

cleanup() {
    local rc=$? i pid ns
    trap - EXIT INT TERM HUP
    # A reader that went away must not cut the clean-up short.
    trap '' PIPE
    [ "$failed" -ne 0 ] && [ "$rc" -eq 0 ] && rc=1
    if [ -n "$child_pid" ]; then
        stop_pid "$child_pid"
    fi
    for pid in "${sim_pids[@]}"; do
        stop_pid "$pid"
    done
    # Nothing may be left inside a namespace when its name goes away.
    for ((i = ${#namespaces[@]} - 1; i >= 0; i--)); do
        ns=${namespaces[i]}
        for pid in $(ip netns pids "$ns" 2>/dev/null); do
            kill -KILL "$pid" 2>/dev/null
        done
        ip netns del "$ns" 2>/dev/null || say "could not remove namespace $ns" >&2
    done
    if [ "${ZQ707_LAB_VERBOSE:-0}" = 1 ] && [ -s "$work/client.log" ]; then
        cat "$work/client.log"
    fi
    if [ "$rc" -ne 0 ] && [ "$rc" -ne "$SKIP" ] && [ -n "$work" ]; then
        for f in "$work"/*.log; do
            [ -s "$f" ] || continue
            printf -- '--- %s (last lines)\n' "${f##*/}" >&2
            tail -n 20 "$f" >&2
        done
    fi
    [ -n "$work" ] && rm -rf "$work"
    if [ -n "$watchdog_pid" ]; then
        kill -TERM "$watchdog_pid" 2>/dev/null
        wait "$watchdog_pid" 2>/dev/null
    fi
    if [ "$rc" -eq 0 ]; then
        say "PASS: network lab in $((SECONDS - started)) s"
    elif [ "$rc" -ne "$SKIP" ]; then
        say "network lab failed after $((SECONDS - started)) s" >&2
    fi
    exit "$rc"
}

on_signal() {
    fail "interrupted by SIG$1"
    exit 1
}

# ---------------------------------------------------------------- checks

[ $# -eq 2 ] || {
    say "usage: $0 ZQ707-SIM ZQ707CTL" >&2
    exit 2
}
sim=$1
ctl=$2

[ "$(id -u)" -eq 0 ] || skip "the network lab needs root to create network namespaces"
for tool in ip ss bridge; do
    command -v "$tool" >/dev/null 2>&1 || skip "the network lab needs the $tool tool (iproute2)"
done
if ! ip netns add "${prefix}probe" 2>/dev/null; then
    skip "network namespaces cannot be created here (ip netns add failed)"
fi
ip netns del "${prefix}probe" 2>/dev/null
[ -x "$sim" ] || die "simulator not found: $sim"
[ -x "$ctl" ] || die "client not found: $ctl"

trap cleanup EXIT
trap 'on_signal INT' INT
trap 'on_signal TERM' TERM
trap 'on_signal HUP' HUP

# A last resort against anything hanging: ends the run (and so runs the
# clean-up) well before the test driver would kill it outright.
(
    sleep "$LIMIT_S" &
    s=$!
    trap 'kill $s 2>/dev/null; exit 0' TERM
    wait "$s"
    kill -TERM $$ 2>/dev/null
) </dev/null >/dev/null 2>&1 &
watchdog_pid=$!

work=$(mktemp -d "${TMPDIR:-/tmp}/zq707-lab.XXXXXX") || die "cannot create a work folder"

# ---------------------------------------------------------------- helpers

make_ns() {
    ip netns add "$1" || die "cannot create namespace $1"
    namespaces+=("$1")
    ip -n "$1" link set lo up || die "cannot bring up lo in $1"
}

# wait_for SECONDS DESCRIPTION COMMAND...: polls COMMAND until it succeeds.
wait_for() {
    local limit=$1 what=$2
    shift 2
    local end=$((SECONDS + limit))
    while ! "$@" >/dev/null 2>&1; do
        ((SECONDS < end)) || die "timed out after ${limit} s waiting for $what"
        sleep 0.1
    done
}

# attach NS IF BRIDGE ADDRESS/PREFIX: a veth from NS to a bridge port.
attach() {
    local ns=$1 ifname=$2 bridge=$3 cidr=$4
    local port="p${ns#"$prefix"}$ifname"
    ip -n "$ns" link add "$ifname" type veth peer name "$port" netns "$ns_br" ||
        die "cannot create the link $ns/$ifname"
    ip -n "$ns_br" link set "$port" master "$bridge" up || die "cannot attach $port to $bridge"
    # "brd +": the entry carries its subnet's broadcast address, which is what
    # discovery sends to.
    ip -n "$ns" addr add "$cidr" brd + dev "$ifname" || die "cannot address $ns/$ifname"
    ip -n "$ns" link set "$ifname" up || die "cannot bring up $ns/$ifname"
    wait_for "$READY_TIMEOUT_S" "carrier on $ns/$ifname" link_ready "$ns" "$ifname"
    wait_for "$READY_TIMEOUT_S" "bridge port $port forwarding" port_forwarding "$port"
}

# grep reads everything (no -q), so that the writer never dies of SIGPIPE.
link_ready() { ip -n "$1" link show dev "$2" | grep 'LOWER_UP' >/dev/null; }
port_forwarding() { bridge -n "$ns_br" link show dev "$1" | grep 'state forwarding' >/dev/null; }

listening() {
    ip netns exec "$1" ss -Hlnu 'sport = :6667' | grep . >/dev/null &&
        ip netns exec "$1" ss -Hlnt 'sport = :6666' | grep . >/dev/null
}

# wait_for_sim N: the simulator of dimmer N listens on both ports.
wait_for_sim() {
    local ns="${prefix}d$1" pid=${sim_pids[$1 - 1]}
    local end=$((SECONDS + READY_TIMEOUT_S))
    until listening "$ns" 2>/dev/null; do
        kill -0 "$pid" 2>/dev/null || die "the simulator in $ns exited early"
        ((SECONDS < end)) || die "timed out after $READY_TIMEOUT_S s waiting for the simulator in $ns"
        sleep 0.1
    done
}

# start_dimmer N BRIDGE ADDRESS/PREFIX SIM-ARGS...
start_dimmer() {
    local n=$1 bridge=$2 cidr=$3
    shift 3
    local ns="${prefix}d$n"
    make_ns "$ns"
    attach "$ns" eth0 "$bridge" "$cidr"
    ip netns exec "$ns" "$sim" --address 0.0.0.0 "$@" >"$work/d$n.log" 2>&1 </dev/null &
    sim_pids+=($!)
}

# pc ARGS...: runs the client inside the PC namespace, output in $work/out and
# $work/err. Discovery there uses the interfaces as they are: no explicit
# targets, no address override.
pc() {
    local rc
    ip netns exec "$ns_pc" env -u ZQ707_DISCOVERY_ADDRESSES \
        timeout -k 5 "$CTL_TIMEOUT_S" "$ctl" "$@" >"$work/out" 2>"$work/err" </dev/null &
    child_pid=$!
    wait "$child_pid"
    rc=$?
    child_pid=""
    {
        printf '$ zq707ctl'
        printf ' %q' "$@"
        printf '  -> %d\n' "$rc"
        head -n 8 "$work/out"
        [ "$(wc -l <"$work/out")" -le 8 ] || printf '    ...\n'
        cat "$work/err"
    } >>"$work/client.log"
    return "$rc"
}

# expect_ok DESCRIPTION ARGS...: the client command must succeed.
expect_ok() {
    local what=$1 rc
    shift
    pc "$@"
    rc=$?
    [ "$rc" -eq 0 ] && return 0
    fail "$what: zq707ctl $* exited with $rc ($(head -c 300 "$work/err"))"
    return 1
}

# expect_refused DESCRIPTION ARGS...: the client command must end with exit 1
# and an error text.
expect_refused() {
    local what=$1 rc
    shift
    pc "$@"
    rc=$?
    if [ "$rc" -ne 1 ]; then
        fail "$what: zq707ctl $* exited with $rc, expected 1"
        return 1
    fi
    if [ ! -s "$work/err" ]; then
        fail "$what: zq707ctl $* gave no error text"
        return 1
    fi
    return 0
}

# expect_discovery LINE...: discovery must list exactly these dimmers, each
# once ("address<TAB>name<TAB>channels<TAB>login|open", any order). Retried
# a few times, since a loaded machine may answer late. The options of the
# discover command are taken from the array discover_options.
discover_options=()
expect_discovery() {
    local want got attempt
    want=$(printf '%s\n' "$@" | sort)
    for ((attempt = 1; attempt <= DISCOVER_ATTEMPTS; attempt++)); do
        if pc discover "${discover_options[@]}"; then
            got=$(sort "$work/out")
            [ "$got" = "$want" ] && return 0
        else
            got="(zq707ctl discover failed: $(head -c 300 "$work/err"))"
        fi
        say "discovery attempt $attempt did not match:"
        printf '%s\n' "$got" | sed 's/^/    got  /'
    done
    fail "discovery did not list the expected dimmers"
    printf '%s\n' "$want" | sed 's/^/    want /' >&2
    return 1
}

# has FILE PATTERN DESCRIPTION: FILE must contain a line matching PATTERN (ERE).
has() {
    grep -Eq -- "$2" "$1" || {
        fail "$3"
        return 1
    }
}

# A valid configuration file of the dimmer at ADDRESS labelled NAME.
check_config_file() {
    local file=$1 address=$2 name=$3
    [ -s "$file" ] || {
        fail "download from $address wrote no file"
        return 1
    }
    has "$file" '^\{' "$file is not a JSON object" &&
        has "$file" '^    "drivertype": "ZQ707",$' "$file has no ZQ707 driver type" &&
        has "$file" "^    \"name\": \"$name\",\$" "$file is not labelled $name" &&
        has "$file" "^    \"ip\": \"$address\",\$" "$file does not carry the ip $address" &&
        has "$file" "^    \"address\": \"$address\",\$" "$file does not carry the address $address" &&
        has "$file" '^    "channels": \[$' "$file has no channels" &&
        has "$file" '^    "curves": \[$' "$file has no curves" &&
        has "$file" '^\}$' "$file is not complete"
}

# The status of the dimmer at ADDRESS as JSON, labelled NAME, with a mains
# frequency a real dimmer could report.
check_status() {
    local address=$1 name=$2
    shift 2
    expect_ok "status of $address" status "$address" --json "$@" || return 1
    local json freq
    json=$(tr -d '\n' <"$work/out")
    case $json in
    \{*\}) ;;
    *)
        fail "status of $address is not a JSON object: ${json:0:200}"
        return 1
        ;;
    esac
    grep -Eq "\"name\": *\"$name\"" <<<"$json" ||
        {
            fail "status of $address does not carry the label $name"
            return 1
        }
    if [ "$(grep -o '"output":' <<<"$json" | wc -l)" -ne 24 ]; then
        fail "status of $address does not hold 24 channels"
        return 1
    fi
    for key in frequency temperatures phaseVoltages current fans errors anyError; do
        grep -q "\"$key\"" <<<"$json" ||
            {
                fail "status of $address has no key $key"
                return 1
            }
    done
    freq=$(sed -nE 's/.*"frequency": *([0-9]+).*/\1/p' <<<"$json")
    if [ -z "$freq" ] || [ "$freq" -lt 450 ] || [ "$freq" -gt 550 ]; then
        fail "status of $address reports the frequency '${freq}' (tenths of Hz)"
        return 1
    fi
}

# The summary alarm flag in the last status read.
any_error() { sed -nE 's/.*"anyError": *([0-9]+).*/\1/p' <<<"$(tr -d '\n' <"$work/out")"; }

# relabel SOURCE TARGET NAME: a copy of a configuration file with another label.
relabel() {
    sed -E "s/^    \"name\": \".*\",\$/    \"name\": \"$3\",/" "$1" >"$2"
    grep -q "^    \"name\": \"$3\",\$" "$2" || die "cannot relabel $1"
}

# ---------------------------------------------------------------- the network

say "== building the network (namespaces $prefix*)"
make_ns "$ns_br"
for br in br1 br2; do
    ip -n "$ns_br" link add "$br" type bridge || die "cannot create bridge $br"
    ip -n "$ns_br" link set "$br" up || die "cannot bring up bridge $br"
done
make_ns "$ns_pc"
attach "$ns_pc" eth1 br1 10.207.1.1/24

start_dimmer 1 br1 10.207.1.11/24 --name "Lab dimmer 1" --alarm 3:fuse
start_dimmer 2 br1 10.207.1.12/24 --name "Lab dimmer 2" --password 4321
start_dimmer 3 br1 10.207.1.13/24 --name "Lab dimmer 3" --channels 12
start_dimmer 4 br2 10.207.2.11/24 --name "Lab dimmer 4"
start_dimmer 5 br2 10.207.2.12/24 --name "Lab dimmer 5" --password 2468
for n in 1 2 3 4 5; do
    wait_for_sim "$n"
done
say "network ready after $((SECONDS - started)) s"

T=$'\t'

# ---------------------------------------------------------------- one subnet

say "== PC on one subnet: discovery by interface broadcast"
expect_discovery \
    "10.207.1.11${T}Lab dimmer 1${T}24${T}open" \
    "10.207.1.12${T}Lab dimmer 2${T}24${T}login" \
    "10.207.1.13${T}Lab dimmer 3${T}12${T}open"

say "== download"
expect_ok "download from an open dimmer" download 10.207.1.11 --output "$work/d1.cfg707" &&
    check_config_file "$work/d1.cfg707" 10.207.1.11 "Lab dimmer 1"
expect_ok "download from a protected dimmer" \
    download 10.207.1.12 --password 4321 --output "$work/d2.cfg707" &&
    check_config_file "$work/d2.cfg707" 10.207.1.12 "Lab dimmer 2" &&
    has "$work/d2.cfg707" '^    "passwords": true,$' "d2.cfg707 does not ask for a password"
expect_refused "download from a protected dimmer without password" \
    download 10.207.1.12 --output "$work/none.cfg707"
expect_refused "download with a wrong password" \
    download 10.207.1.12 --password 1111 --output "$work/wrong.cfg707"
expect_ok "download from a dimmer with 12 channels" download 10.207.1.13 --output "$work/d3.cfg707" &&
    check_config_file "$work/d3.cfg707" 10.207.1.13 "Lab dimmer 3"

say "== status"
check_status 10.207.1.11 "Lab dimmer 1" &&
    { [[ $(any_error) =~ ^[1-9][0-9]*$ ]] || fail "the alarm of 10.207.1.11 is not reported"; }
check_status 10.207.1.12 "Lab dimmer 2" --password 4321

say "== upload, label and clear errors, seen by a later discovery"
relabel "$work/d3.cfg707" "$work/d3-new.cfg707" "Stage left"
relabel "$work/d2.cfg707" "$work/d2-new.cfg707" "Stage right"
expect_ok "upload to an open dimmer" upload 10.207.1.13 "$work/d3-new.cfg707"
expect_ok "upload to a protected dimmer" upload 10.207.1.12 "$work/d2-new.cfg707" --password 4321
expect_ok "label" label 10.207.1.11 "Front truss"
expect_ok "clear errors" clear-errors 10.207.1.11 &&
    check_status 10.207.1.11 "Front truss" &&
    { [ "$(any_error)" = 0 ] || fail "clear errors left the alarm of 10.207.1.11 set"; }
expect_ok "clear errors on a protected dimmer" clear-errors 10.207.1.12 --password 4321
expect_discovery \
    "10.207.1.11${T}Front truss${T}24${T}open" \
    "10.207.1.12${T}Stage right${T}24${T}login" \
    "10.207.1.13${T}Stage left${T}12${T}open"
check_status 10.207.1.13 "Stage left"

# ---------------------------------------------------------------- two subnets

say "== PC on two subnets: one broadcast per interface address"
attach "$ns_pc" eth2 br2 10.207.2.1/24
expect_discovery \
    "10.207.1.11${T}Front truss${T}24${T}open" \
    "10.207.1.12${T}Stage right${T}24${T}login" \
    "10.207.1.13${T}Stage left${T}12${T}open" \
    "10.207.2.11${T}Lab dimmer 4${T}24${T}open" \
    "10.207.2.12${T}Lab dimmer 5${T}24${T}login"

say "== PC on two subnets: --interface searches one of them"
discover_options=(--interface eth2)
expect_discovery \
    "10.207.2.11${T}Lab dimmer 4${T}24${T}open" \
    "10.207.2.12${T}Lab dimmer 5${T}24${T}login"
discover_options=(--interface eth1)
expect_discovery \
    "10.207.1.11${T}Front truss${T}24${T}open" \
    "10.207.1.12${T}Stage right${T}24${T}login" \
    "10.207.1.13${T}Stage left${T}12${T}open"
discover_options=()
if pc discover --interface eth9; then
    fail "discover --interface with an unknown name succeeded"
elif [ "$?" -ne 2 ]; then
    fail "discover --interface with an unknown name did not exit with 2"
else
    grep -q '^  eth1  10\.207\.1\.1/24$' "$work/err" &&
        grep -q '^  eth2  10\.207\.2\.1/24$' "$work/err" ||
        fail "discover --interface eth9 did not list the interfaces: $(head -c 300 "$work/err")"
fi

expect_ok "download on the second subnet" \
    download 10.207.2.12 --password 2468 --output "$work/d5.cfg707" &&
    check_config_file "$work/d5.cfg707" 10.207.2.12 "Lab dimmer 5"
check_status 10.207.2.11 "Lab dimmer 4"

for n in 1 2 3 4 5; do
    kill -0 "${sim_pids[n - 1]}" 2>/dev/null || fail "the simulator in ${prefix}d$n died"
done

[ "$failed" -eq 0 ] || exit 1
exit 0
