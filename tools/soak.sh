#!/usr/bin/env bash
# An hour of the app in real time on two cores, with the default tank and a scripted day every ten
# minutes (shop, options, feeding, scrubbing, a turn of the device, a pause and a resume), against the
# loopback time server. Every 30 s it samples the app's resident memory, open file handles, threads and
# CPU time into samples.tsv; at the end the app prints its frame-time percentiles and memory peak
# (--stats) into app.log, and a summary line per ten minutes goes to stdout.
#
#   tools/soak.sh [--minutes 60] [--cores 0,1] [--out /tmp/nerilo-soak] [--app build/src/app/nerilo]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${NERILO_BUILD_DIR:-$root/build}"
minutes=60
cores=0,1
out=/tmp/nerilo-soak
app="$build/src/app/nerilo"
timeserve="$build/tools/timeserve/nerilo-timeserve"
while [[ $# -gt 0 ]]; do
    case "$1" in
    --minutes) minutes="$2"; shift 2 ;;
    --cores) cores="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --app) app="$2"; shift 2 ;;
    --timeserve) timeserve="$2"; shift 2 ;;
    *) echo "soak.sh: unknown option $1" >&2; exit 2 ;;
    esac
done
[[ "$minutes" =~ ^[0-9]+$ && "$minutes" -ge 1 ]] || { echo "soak.sh: --minutes takes a whole number" >&2; exit 2; }

rm -rf "$out"
mkdir -p "$out/data"
seconds=$((minutes * 60))

# One day: the shop opened, its list scrolled and closed; the options opened, the background changed
# and closed; a tap that feeds; one moss row wiped; the device turned and back; put away and back.
day() {
    local t=$1
    cat <<EOF
$t.0 tap menu/shop
$((t + 3)).0 press 270 800
EOF
    for i in $(seq 1 20); do printf '%d.%03d move 270 %d\n' $((t + 3)) $((i * 34)) $((800 - i * 20)); done
    cat <<EOF
$((t + 3)).800 release 270 400
$((t + 6)).0 tap shopPanel/container/BtnBack
$((t + 9)).0 tap menu/options
$((t + 12)).0 tap bg/Button
$((t + 14)).0 tap optionsPanel/container/BtnBack
$((t + 17)).0 press 200 400
$((t + 17)).1 release 200 400
$((t + 20)).0 press 10 825
EOF
    for i in $(seq 1 26); do printf '%d.%03d move %d 825\n' $((t + 20)) $((i * 34)) $((10 + i * 20)); done
    cat <<EOF
$((t + 20)).950 release 530 825
$((t + 25)).0 resize 960 540
$((t + 35)).0 resize 540 960
$((t + 40)).0 pause
$((t + 42)).0 resume
EOF
}
{
    echo "# a day every ten minutes"
    for ((t = 5; t + 45 < seconds; t += 600)); do day $t; done
} >"$out/day.txt"

"$timeserve" --seconds $((seconds + 60)) >"$out/timeserve.txt" &
timeserve_pid=$!
trap 'kill $timeserve_pid 2>/dev/null || true' EXIT
for _ in $(seq 50); do grep -q '^daytime ' "$out/timeserve.txt" && break; sleep 0.1; done
ntp=$(awk '/^ntp /{print $2}' "$out/timeserve.txt")
daytime=$(awk '/^daytime /{print $2}' "$out/timeserve.txt")
printf '{"ntpServers": ["%s", "%s"], "daytimeServer": "%s"}\n' "$ntp" "$ntp" "$daytime" >"$out/settings.json"

# The first-run message is closed in a short run of its own, so the hour starts on the plain tank.
echo "1.0 tap btnOK" >"$out/first.txt"
"$app" --headless --virtual-time --seed 1 --data-dir "$out/data" --settings "$out/settings.json" \
    --script "$out/first.txt" --seconds 1.5 >"$out/first.log" 2>&1

LP_NUM_THREADS=2 taskset -c "$cores" "$app" --headless --seed 1 --data-dir "$out/data" \
    --settings "$out/settings.json" --script "$out/day.txt" --seconds "$seconds" --stats \
    >"$out/app.log" 2>&1 &
app_pid=$!
ticks=$(getconf CLK_TCK)
printf 'seconds\trss_kib\tfds\tthreads\tcpu_s\n' >"$out/samples.tsv"
start=$(date +%s)
while kill -0 "$app_pid" 2>/dev/null; do
    now=$(($(date +%s) - start))
    rss=$(awk '/^VmRSS:/{print $2}' "/proc/$app_pid/status" 2>/dev/null || true)
    threads=$(awk '/^Threads:/{print $2}' "/proc/$app_pid/status" 2>/dev/null || true)
    fds=$(ls "/proc/$app_pid/fd" 2>/dev/null | wc -l)
    cpu=$(awk -v t="$ticks" '{printf "%.1f", ($14 + $15) / t}' "/proc/$app_pid/stat" 2>/dev/null || true)
    [[ -n "$rss" ]] && printf '%s\t%s\t%s\t%s\t%s\n' "$now" "$rss" "$fds" "$threads" "$cpu" >>"$out/samples.tsv"
    sleep 30
done
status=0
wait "$app_pid" || status=$?
echo "app exited with status $status"
# Per ten minutes: the last sample of each window (memory, handles, threads) and the CPU share in it.
awk -F'\t' 'NR > 1 { w = int($1 / 600); last[w] = $0; if (!(w in first)) first[w] = $5; cpu[w] = $5 }
    END { for (w = 0; w in last; ++w) { split(last[w], f, "\t");
        printf "minute %3d: rss %.1f MiB, %d fds, %d threads, cpu %.0f %% of a core\n", f[1] / 60,
            f[2] / 1024, f[3], f[4], (w > 0 ? (cpu[w] - cpu[w - 1]) : cpu[w]) / 6 } }' "$out/samples.tsv"
grep '^\[Stats\]' "$out/app.log" || true
grep -c 'error' "$out/app.log" | sed 's/^/error lines in the log: /'
exit "$status"
