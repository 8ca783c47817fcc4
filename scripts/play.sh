#!/usr/bin/env bash
# Opens the client from a build folder; starts a local relay first when none answers
# on 127.0.0.1:5500, and stops that relay again when the client closes.
set -uo pipefail
build=${1:-build}
bin="$build/bin"
relay_pid=""

relay_answers() {
    # A poll line; any relay answers it with a reply line.
    local reply=""
    exec 3<>/dev/udp/127.0.0.1/5500 || return 1
    printf '<R>0</R><K>0</K><L>10</L>\r\n' >&3
    IFS= read -r -t 1 -u 3 reply 2>/dev/null
    local ok=$?
    exec 3>&-
    [ $ok -eq 0 ] || [ -n "$reply" ]
}

if [ -x "$bin/omens-relay" ] && ! relay_answers; then
    "$bin/omens-relay" --port 5500 --bind 127.0.0.1 &
    relay_pid=$!
fi

"$bin/omens"
status=$?
if [ -n "$relay_pid" ]; then
    kill "$relay_pid" 2>/dev/null
    wait "$relay_pid" 2>/dev/null
fi
exit $status
