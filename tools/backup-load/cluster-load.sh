#!/usr/bin/env bash
# The load of several instances: a throwaway PostgreSQL cluster, three nerilo-backup-server instances on
# it and HAProxy (deploy/haproxy/nerilo.cfg, TLS at the edge) in front of them, all on loopback. 2,000
# clients back up and restore for 60 s through HAProxy; at 20 s one instance is killed with SIGKILL (and
# started again a second later, as systemd would), at 40 s PostgreSQL is restarted. Then, in the same
# minutes, the same load against one instance on SQLite and one on PostgreSQL, for comparison. The faults
# come at 20 s and 40 s of this script, a little before those seconds of the load tool, which starts after
# it: the windows begin half a second early.
#
#   tools/backup-load/cluster-load.sh [CLIENTS] [SECONDS]
#
# Needs a build (tools/build.sh), PostgreSQL and HAProxy (tools/install-deps.sh). Run as root, the
# database runs as nobody. Everything it starts it stops; its folder is removed at the end.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build="${NERILO_BUILD_DIR:-$root/build}"
clients="${1:-2000}"
seconds="${2:-60}"
server="$build/server/nerilo-backup-server"
load="$build/tools/backup-load/nerilo-backup-load"
pgbin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)
work=$(mktemp -d /tmp/nerilo-cluster-load-XXXXXX)
pids=()
as_db_user=()
if [[ $(id -u) -eq 0 ]]; then
    chown nobody: "$work"
    as_db_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    [[ -n "${pg:-}" ]] && kill -INT "$pg" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

pgport=$(free_port)
"${as_db_user[@]}" "$pgbin/initdb" -D "$work/pg" -U nerilo --auth=trust -E UTF8 --no-locale >"$work/initdb.log"
start_pg() {
    "${as_db_user[@]}" "$pgbin/postgres" -D "$work/pg" -p "$pgport" -k "$work" -c listen_addresses=127.0.0.1 \
        -c max_connections=300 >>"$work/pg.log" 2>&1 &
    pg=$!
    until "$pgbin/pg_isready" -q -h 127.0.0.1 -p "$pgport"; do sleep 0.1; done
}
start_pg
for db in cluster single; do
    "$pgbin/psql" -q -h 127.0.0.1 -p "$pgport" -U nerilo -d postgres -c "CREATE DATABASE $db"
    echo "host=127.0.0.1 port=$pgport user=nerilo dbname=$db" >"$work/$db.conn"
done
echo 0123456789ab >"$work/key"

ports=("$(free_port)" "$(free_port)" "$(free_port)")
start_instance() { # index
    "$server" --postgres "$work/cluster.conn" --listen "127.0.0.1:${ports[$1]}" --trusted-proxy 127.0.0.1 \
        --api-key-file "$work/key" --address-rate 1e9 --address-burst 1e9 --user-rate 1e9 --user-burst 1e9 \
        --threads 64 >>"$work/instance$1.log" 2>&1 &
    instance[$1]=$!
}
declare -a instance
for i in 0 1 2; do start_instance "$i"; done

openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 1 -subj /CN=127.0.0.1 \
    -addext subjectAltName=IP:127.0.0.1 -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
cat "$work/cert.pem" "$work/key.pem" >"$work/both.pem"
edge=$(free_port)
NERILO_BIND="127.0.0.1:$edge" NERILO_CERT="$work/both.pem" NERILO_MAX_CONNECTIONS=8000 \
    NERILO_INSTANCE_1="127.0.0.1:${ports[0]}" NERILO_INSTANCE_2="127.0.0.1:${ports[1]}" \
    NERILO_INSTANCE_3="127.0.0.1:${ports[2]}" NERILO_INSTANCE_MAXCONN=16 NERILO_MAX_CONN=100000 \
    NERILO_CONN_RATE=10000000 NERILO_REQ_RATE=10000000 NERILO_REQUEST_TIMEOUT=10s \
    haproxy -db -f "$root/deploy/haproxy/nerilo.cfg" >"$work/haproxy.log" 2>&1 &
pids+=($!)
sleep 2

echo "== three instances on PostgreSQL behind HAProxy (TLS), $clients clients, $seconds s"
"$load" --target "https://127.0.0.1:$edge/" --ca-file "$work/cert.pem" --clients "$clients" --seconds "$seconds" \
    --fault-window 19.5-27 --fault-window 39.5-48 &
loadpid=$!
sleep 20
kill -KILL "${instance[0]}"
echo "killed instance 1 with SIGKILL at 20 s"
sleep 1
start_instance 0
sleep 19
kill -INT "$pg"
wait "$pg" || true
start_pg
echo "restarted PostgreSQL at 40 s"
status=0
wait "$loadpid" || status=$?
for i in 0 1 2; do kill "${instance[$i]}" 2>/dev/null || true; done
kill "${pids[@]}" 2>/dev/null || true
pids=()

echo "== one instance on SQLite, $clients clients, $seconds s"
"$load" --clients "$clients" --seconds "$seconds" --port "$(free_port)" || status=$?
echo "== one instance on PostgreSQL, $clients clients, $seconds s"
"$load" --clients "$clients" --seconds "$seconds" --port "$(free_port)" --postgres "$work/single.conn" || status=$?
exit "$status"
