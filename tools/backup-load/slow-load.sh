#!/usr/bin/env bash
# Slow connections beside normal clients, against one instance on loopback: 500 clients for SECONDS
# without slow connections, then with 1,000 slow ones (one byte every 3 s, opened again whenever the server
# closes one) from one loopback address, then from 250. The normal clients' p99 is the figure to compare.
# Each run's figures come even when it saw failures (the tool then exits 1).
#
#   tools/backup-load/slow-load.sh [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
load="${NERILO_BUILD_DIR:-$root/build}/tools/backup-load/nerilo-backup-load"
seconds="${1:-30}"
port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
echo "== 500 clients, no slow connections"
"$load" --clients 500 --seconds "$seconds" --port "$(port)" || true
echo "== 500 clients, 1000 slow connections from one address"
"$load" --clients 500 --seconds "$seconds" --port "$(port)" --slow 1000 --slow-addresses 1 || true
echo "== 500 clients, 1000 slow connections from 250 addresses"
"$load" --clients 500 --seconds "$seconds" --port "$(port)" --slow 1000 --slow-addresses 250 || true
