#!/usr/bin/env bash
# Runs the Windows build under Wine: the core tests, then the command-line tool
# end to end beside the Linux one, whose files it must match byte for byte.
# Usage: tools/windows/run_tests.sh [LINUX_CLI]   (default build-test/cx40215-cli)
set -euo pipefail
cd "$(dirname "$0")/../.."
linux_cli="$(realpath "${1:-build-test/cx40215-cli}")"
out="$PWD/build-windows"
source tools/windows/common.sh
win() { timeout 300 "$wine" "$@"; }
windows_path() { printf 'Z:%s' "$1" | tr '/' '\\'; }

echo "== core tests under Wine =="
win "$out/tests/cx_core_tests.exe" --gtest_brief=1
echo "== command-line tool's commands in process under Wine =="
win "$out/tests/cx_cli_tests.exe" --gtest_brief=1

echo "== command-line tool under Wine beside the Linux one =="
work="$(mktemp -d)"
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/linux" "$work/windows"
cp "$out/cx40215-cli.exe" "$work/windows/"
linux() { "$linux_cli" --root "$work/linux" "$@"; }
windows() { win "$work/windows/cx40215-cli.exe" --root "$(windows_path "$work/windows")" "$@" | tr -d '\r'; }

name="Plant ü"
for side in linux windows; do
  $side new "$name" >/dev/null
  $side set "$name" MTCPs_IP4=20 DNETS_BAUDRATE=250K MTCPs_EN_GAT=1 DNETS_ID_DEV=7 DALI_ENABLE_DALI_2=1
  $side select "$name" 0-3,10,63
  $side build "$name" >/dev/null
  $side show "$name" > "$work/$side.show"
done
linux maps "$name" "$work/linux-map" >/dev/null
windows maps "$name" "$(windows_path "$work/windows-map")" >/dev/null
linux inspect "$work/linux/PROJECTS/$name/bin/bank.bin" > "$work/linux.inspect"
windows inspect "$(windows_path "$work/windows/PROJECTS/$name/bin/bank.bin")" > "$work/windows.inspect"
linux lang-check share/LANGUAGE/Italiano.lng > "$work/linux.lang" || true
windows lang-check "$(windows_path "$PWD/share/LANGUAGE/Italiano.lng")" > "$work/windows.lang" || true

same() { cmp -s "$1" "$2"; }
for file in ParGen.xml DALI_Access.xml bin/bank.bin; do
  check "$file identical" same "$work/linux/PROJECTS/$name/$file" "$work/windows/PROJECTS/$name/$file"
done
check "maps export identical" same "$work/linux-map.csv" "$work/windows-map.csv"
check "show identical" same "$work/linux.show" "$work/windows.show"
check "inspect identical" same "$work/linux.inspect" "$work/windows.inspect"
check "lang-check identical" same "$work/linux.lang" "$work/windows.lang"

# The update: a stand-in tool, an echo on 127.0.0.1, backslashes in the parameter file.
build_fake_update_tool "$work/windows/Ethernet_Update.exe"
if windows update "$name" --ip 127.0.0.1 --option 2 > "$work/update.out" 2> "$work/update.err"; then
  check "update tool started" test -f "$work/windows/started.log"
  # The tool is given a copy of the image named by its SHA-256, in a folder of this user's.
  sha="$(sha256sum "$work/windows/PROJECTS/$name/bin/bank.bin" | cut -d' ' -f1)"
  check "parameter file names the image's copy with backslashes" \
    grep -qE "<Ope_FileName>[A-Za-z]:\\\\([^<]*\\\\)?$sha\.bin</Ope_FileName>" "$work/windows/Ethernet_Update.xml"
elif grep -q "ICMP" "$work/update.err"; then
  echo "  skipped: update (no ICMP under Wine here: $(head -c 200 "$work/update.err"))"
else
  echo "  FAILED: update: $(cat "$work/update.err")"
  failures=$((failures + 1))
fi

# The version check against a server on 127.0.0.1.
port=$((20000 + RANDOM % 20000))
python3 - "$port" <<'PY' &
import http.server, sys
class Reply(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        body = b"VER. 9.999" if self.path.startswith("/home/download/GetversionSW.asp?nomesw=CX40215") else b""
        self.send_response(200 if body else 404)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
http.server.HTTPServer(("127.0.0.1", int(sys.argv[1])), Reply).serve_forever()
PY
server_pid=$!
for _ in $(seq 100); do
  (echo > "/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
  sleep 0.05
done
check "check-version asks over WinHTTP" \
  test "$(windows check-version --host "127.0.0.1:$port")" = "newer version available"

if [ -n "${WINDOWS_STAGE_START:-}" ]; then echo "Windows stage: $(( $(date +%s) - WINDOWS_STAGE_START )) s"; fi
# The closing line: the command-line checks under Wine (the core tests reported above).
echo "Windows: $passes passed, $failures failed"
[ "$failures" -eq 0 ]
