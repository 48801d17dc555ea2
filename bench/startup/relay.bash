# Sourced by measure_peers.sh through --cmd-file, inside its network
# namespace, before any run: starts seller_relay.py on 127.0.0.1 ports
# PB_PORT_FIXED+1, +2 and +4 (the SwagVault, EGRICH and BroGame hosts of the
# benchmark build), which forward to the fixture server as /p1, /p2, /p4.
# It registers no command; the relay ends when the harness ends.
_relay_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
_relay_ready=$(mktemp /tmp/orvanta-relay.XXXXXX)
python3 "$_relay_dir/seller_relay.py" "$PB_PORT_FIXED" 1 2 4 >"$_relay_ready" 2>&1 &
_relay_pid=$!
for _i in $(seq 1 100); do grep -q READY "$_relay_ready" && break; sleep 0.05; done
grep -q READY "$_relay_ready" || { cat "$_relay_ready" >&2; kill "$_relay_pid" 2>/dev/null; die "seller relay did not start"; }
log "seller relay (pid $_relay_pid) on ports $(sed -n 's/^READY //p' "$_relay_ready") -> fixture port $PB_PORT_FIXED"
rm -f "$_relay_ready"
