#!/usr/bin/env bash
# Installs a build into a scratch prefix and checks the layout a desktop and systemd expect,
# then starts the installed client through bin/omens with its own folder read-only: it must
# find its folder through the link and keep its settings in the user's data folder.
#
#   check_install.sh CMAKE BUILD_DIR APP_DIR BIN_DIR DATA_DIR UNIT_DIR
#
# The folders are relative to the prefix, as configured (OMENS_INSTALL_APPDIR,
# CMAKE_INSTALL_BINDIR, CMAKE_INSTALL_DATADIR, OMENS_SYSTEMD_UNITDIR).
set -euo pipefail

cmake=$1 build=$2 appdir=$3 bindir=$4 datadir=$5 unitdir=$6
for dir in "$appdir" "$bindir" "$datadir" "$unitdir"; do
    if [[ $dir == /* ]]; then
        echo "SKIP: $dir is outside the prefix"
        exit 0
    fi
done

scratch=$(mktemp -d)
trap 'chmod -R u+w "$scratch"; rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
prefix=$scratch/prefix
app=$prefix/$appdir
bin=$prefix/$bindir

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
need_file() { [[ -f $1 && -s $1 ]] || fail "missing: ${1#"$prefix"/}"; }

unset DESTDIR
"$cmake" --install "$build" --prefix "$prefix" >"$scratch/install.log" ||
    { cat "$scratch/install.log" >&2; echo "FAIL: cmake --install" >&2; exit 1; }

# The client and its pictures and sounds in one folder, the relay, the headless client and a
# link in bin/.
[[ -x $app/omens ]] || fail "the client is not at $appdir/omens"
for card in $(seq 0 35); do need_file "$app/Cards/$card.png"; done
for page in $(seq 0 11); do need_file "$app/Rules/$page.png"; need_file "$app/Rules/$page.txt"; done
need_file "$app/Wav/fanfare.wav"
for beep in beep beep-error beep-question beep-exclamation beep-asterisk; do
    need_file "$app/Wav/$beep.wav"
done
[[ -x $bin/omens-relay && ! -L $bin/omens-relay ]] || fail "the relay is not in $bindir"
[[ -x $bin/omens-headless && ! -L $bin/omens-headless ]] || fail "the headless client is not in $bindir"
link=$(readlink "$bin/omens" || true)
if [[ -z $link ]]; then
    fail "$bindir/omens is not a link"
elif [[ $link == /* ]]; then
    fail "$bindir/omens -> $link is absolute; a staged (DESTDIR) install would point outside"
elif [[ $(readlink -f "$bin/omens") != $(readlink -f "$app/omens") ]]; then
    fail "$bindir/omens -> $link is not the client"
fi

# value KEY FILE: the value of KEY in the file's first group.
value() { awk -v key="$1=" '/^\[/ { if (n++) exit; next } index($0, key) == 1 {
    print substr($0, length(key) + 1); exit }' "$2"; }

desktop=$prefix/$datadir/applications/omens-and-graces.desktop
if [[ ! -f $desktop ]]; then
    fail "no desktop entry at $datadir/applications"
else
    [[ $(head -n 1 "$desktop") == "[Desktop Entry]" ]] || fail "desktop entry: no [Desktop Entry]"
    [[ $(value Type "$desktop") == Application ]] || fail "desktop entry: Type is not Application"
    [[ -n $(value Name "$desktop") ]] || fail "desktop entry: no Name"
    exec_line=$(value Exec "$desktop")
    [[ ${exec_line%% *} == "$bin/omens" ]] || fail "desktop entry: Exec=$exec_line"
    icon=$(value Icon "$desktop")
    png=$prefix/$datadir/icons/hicolor/256x256/apps/$icon.png
    if [[ -z $icon || ! -f $png ]]; then
        fail "desktop entry: icon '$icon' is not installed"
    else
        # PNG signature, then the header's width and height: 256 by 256.
        header=$(od -An -tx1 -N24 "$png" | tr -d ' \n')
        [[ $header == 89504e470d0a1a0a* && ${header:32:16} == 0000010000000100 ]] ||
            fail "icon: not a 256x256 PNG"
    fi
    if command -v desktop-file-validate >/dev/null; then
        desktop-file-validate "$desktop" || fail "desktop-file-validate"
    fi
fi

unit=$prefix/$unitdir/omens-relay.service
if [[ ! -f $unit ]]; then
    fail "no systemd unit at $unitdir"
else
    exec_start=$(grep -m1 '^ExecStart=' "$unit" | sed 's/^ExecStart=//')
    [[ ${exec_start%% *} == "$bin/omens-relay" ]] || fail "unit: ExecStart=$exec_start"
    grep -qx 'DynamicUser=yes' "$unit" || fail "unit: no DynamicUser=yes"
    grep -qx 'Restart=on-failure' "$unit" || fail "unit: no Restart=on-failure"
    grep -qx 'WantedBy=multi-user.target' "$unit" || fail "unit: not wanted by multi-user.target"
    if command -v systemd-analyze >/dev/null; then
        # The unit's Documentation= names the relay's manual page, installed under the prefix.
        MANPATH=$prefix/$datadir/man systemd-analyze verify "$unit" || fail "systemd-analyze verify"
    fi
fi

# The installed client, started through the link as a user who cannot write its folder (root
# can write anywhere, so root runs it as nobody). bin/ is left writable: a client that took
# the link's folder for its own would write there.
run_as=()
if [[ $(id -u) == 0 ]]; then
    if command -v setpriv >/dev/null && id nobody >/dev/null 2>&1; then
        run_as=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
    else
        echo "SKIP: running the installed client (root, and no setpriv or user nobody)"
        [[ $failures == 0 ]] || exit 1
        exit 0
    fi
fi
home=$scratch/home
# Settings and a log where an earlier version kept them, beside the awards in the data folder:
# the client moves them once to the config and state folders.
data=$home/.local/share/omens-and-graces
config=$home/.config/omens-and-graces
logs=$home/.local/state/omens-and-graces/Exceptions
mkdir -p "$data/Exceptions" "$home/run"
chmod 700 "$home/run"
# A relay address nobody answers on: the client must not join a real game.
printf '[Omens]\nNick=Ann\nRelay=127.0.0.1:9\n' >"$data/Inifile.ini"
printf '[Ann]\nVictory=2\n' >"$data/Awards.ini"
printf 'an old line\r\n' >"$data/Exceptions/2026-01-02.txt"
chmod a-w "$app"
chmod 777 "$bin"
[[ ${#run_as[@]} == 0 ]] || chown -R nobody "$home"
before=$(cd "$prefix" && find . | sort)

env HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=offscreen \
    "${run_as[@]}" "$bin/omens" &
client=$!
# Wait until the client has its SIGTERM handler (bit 15 of SigCgt), then close it with one.
for _ in $(seq 600); do
    caught=$(sed -n 's/^SigCgt:\s*//p' "/proc/$client/status" 2>/dev/null || true)
    [[ -n $caught ]] && (((16#$caught >> 14) & 1)) && break
    kill -0 "$client" 2>/dev/null || break
    sleep 0.1
done
sleep 0.5
kill -TERM "$client" 2>/dev/null || true
status=0
wait "$client" || status=$?
chmod 755 "$bin"
[[ $status == 0 ]] || fail "the installed client ended with status $status"
grep -qE '^Width=[0-9]+$' "$config/Inifile.ini" || fail "the client wrote no settings to $config"
grep -qx 'Nick=Ann' "$config/Inifile.ini" ||
    fail "the client did not move its old settings from $data to $config"
[[ ! -e $data/Inifile.ini ]] || fail "the old settings file stayed in $data"
grep -q 'Victory=2' "$data/Awards.ini" || fail "the awards left the data folder $data"
grep -q 'an old line' "$logs/2026-01-02.txt" || fail "the old exception log did not move to $logs"
after=$(cd "$prefix" && find . | sort)
[[ $before == "$after" ]] || fail "the client wrote into the installed tree: $(
    diff <(echo "$before") <(echo "$after") | grep '^>' | tr '\n' ' ')"

if [[ $failures != 0 ]]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "installed layout and client start are correct"
