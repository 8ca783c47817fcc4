#!/usr/bin/env bash
# Checks the Debian package as a user and a distribution meet it: its control fields, the files
# it installs, and the installed programs themselves, run from a scratch root where the package
# was unpacked (dpkg-deb -x; no root needed): the relay answers, the client finds its pictures
# under usr/share and joins that relay. Then lintian, when it is installed.
#
#   check_package.sh PACKAGE.deb
#   check_package.sh --build CPACK BUILD_DIR    packs the build folder first (cpack -G DEB)
set -euo pipefail

for tool in dpkg-deb dpkg-shlibdeps; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (dpkg-dev)"; exit 0; }
done

scratch=$(mktemp -d)
cleanup() {
    [[ -n ${relay_pid:-} ]] && kill "$relay_pid" 2>/dev/null
    [[ -n ${client_pid:-} ]] && kill -KILL "$client_pid" 2>/dev/null
    chmod -R u+w "$scratch" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
chmod 755 "$scratch"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
finish() {
    if [[ $failures != 0 ]]; then
        echo "$failures check(s) failed" >&2
        exit 1
    fi
}
# wait_for SECONDS COMMAND...: polls until the command succeeds; a busy machine may be slow.
wait_for() {
    local tenths=$(($1 * 10))
    shift
    for _ in $(seq "$tenths"); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

if [[ ${1:-} == --build ]]; then
    cpack=$2 build=$3
    (cd "$build" && "$cpack" -G DEB -B "$scratch/pack") >"$scratch/cpack.log" 2>&1 ||
        { cat "$scratch/cpack.log" >&2; echo "FAIL: cpack" >&2; exit 1; }
    deb=$(find "$scratch/pack" -maxdepth 1 -name '*.deb' -print -quit)
else
    deb=${1:?usage: check_package.sh PACKAGE.deb | --build CPACK BUILD_DIR}
fi
[[ -f $deb ]] || { echo "FAIL: no package${deb:+ at $deb}" >&2; exit 1; }

# The control fields: the name the README installs, dependencies read from the libraries, and
# no maintainer script, so installing never enables (or starts) the relay's unit.
field() { dpkg-deb --field "$deb" "$1"; }
name=$(field Package) version=$(field Version) arch=$(field Architecture)
[[ $name == omens-and-graces ]] || fail "Package: $name"
[[ $(basename "$deb") == "${name}_${version}_${arch}.deb" ]] || fail "file name $(basename "$deb")"
depends=$(field Depends)
for need in libqt6widgets6 libqt6network6 libqt6multimedia6 libespeak-ng1 libc6 qt6-qpa-plugins; do
    [[ $depends =~ (^|, )$need( |,|$) ]] || fail "Depends lacks $need: $depends"
done
[[ -n $(field Maintainer) && $(field Section) == games ]] || fail "Maintainer or Section missing"
scripts=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -E 'inst$|rm$' || true)
[[ -z $scripts ]] || fail "maintainer scripts: $scripts"

root=$scratch/root
dpkg-deb -x "$deb" "$root"
usr=$root/usr
need_file() { [[ -f $1 && -s $1 ]] || fail "missing: ${1#"$root"}"; }
# value KEY FILE: the value of KEY in the file's first group.
value() { awk -v key="$1=" '/^\[/ { if (n++) exit; next } index($0, key) == 1 {
    print substr($0, length(key) + 1); exit }' "$2"; }
# inside PATH: the absolute path in the installed system, resolved within the scratch root.
inside() { [[ $1 == /usr/* && $(readlink -f "$root$1") == "$root"/* ]]; }

# The programs, as the desktop entry and the unit name them.
desktop=$usr/share/applications/omens-and-graces.desktop
unit=$(find "$root" -path '*/systemd/system/omens-relay.service' -print -quit)
need_file "$desktop"
[[ -n $unit ]] || fail "no systemd unit"
client=$(value Exec "$desktop")
client=${client%% *}
relay=$(grep -m1 '^ExecStart=' "$unit" 2>/dev/null | sed 's/^ExecStart=//; s/ .*//' || true)
{ inside "$client" && [[ -x $root$client ]]; } || fail "desktop entry: Exec=$client is not in the package"
{ inside "$relay" && [[ -x $root$relay ]]; } || fail "unit: ExecStart=$relay is not in the package"
bindir=$(dirname "$client")
for program in omens-relay omens-bot omens-headless; do
    [[ -x $root$bindir/$program ]] || fail "$program is not in $bindir"
done
finish

# The pictures and sounds in usr/share, none beside the client.
pictures=$usr/share/omens-and-graces
for card in $(seq 0 35); do need_file "$pictures/Cards/$card.png"; done
for page in $(seq 0 11); do need_file "$pictures/Rules/$page.png"; need_file "$pictures/Rules/$page.txt"; done
need_file "$pictures/Wav/fanfare.wav"
for beep in beep beep-error beep-question beep-exclamation beep-asterisk; do
    need_file "$pictures/Wav/$beep.wav"
done
[[ ! -e $(dirname "$(readlink -f "$root$client")")/Cards ]] || fail "pictures beside the client"

# The icon the entry names at every size, each drawn at that size.
icon=$(value Icon "$desktop")
for size in 48 64 128 256; do
    png=$usr/share/icons/hicolor/${size}x${size}/apps/$icon.png
    header=$(od -An -tx1 -N24 "$png" 2>/dev/null | tr -d ' \n')
    hex=$(printf '%08x%08x' "$size" "$size")
    [[ $header == 89504e470d0a1a0a* && ${header:32:16} == "$hex" ]] ||
        fail "icon: no ${size}x${size} PNG $icon.png"
done

metainfo=$(find "$usr/share/metainfo" -name '*.metainfo.xml' -print -quit 2>/dev/null || true)
if [[ -z $metainfo ]]; then
    fail "no AppStream metainfo"
else
    grep -q '<launchable type="desktop-id">omens-and-graces.desktop</launchable>' "$metainfo" ||
        fail "metainfo: does not launch omens-and-graces.desktop"
    [[ $(basename "$metainfo") == "$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$metainfo").metainfo.xml" ]] ||
        fail "metainfo: the file is not named after its id"
    if command -v appstreamcli >/dev/null; then
        appstreamcli validate --no-net "$metainfo" >"$scratch/appstream.log" 2>&1 ||
            { cat "$scratch/appstream.log" >&2; fail "appstreamcli validate"; }
    else
        echo "SKIP: appstreamcli is not installed; the metainfo is not validated"
    fi
fi
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate"
fi

# A manual page for every program, which man renders without a warning.
for page in man6/omens.6 man6/omens-bot.6 man6/omens-headless.6 man8/omens-relay.8; do
    file=$usr/share/man/$page.gz
    if [[ ! -f $file ]]; then
        fail "no manual page $page"
        continue
    fi
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$file" 2>&1 >/dev/null) ||
        fail "man -l $page failed"
    [[ -z $warnings ]] || fail "man -l $page: $warnings"
done
for program in "$root$bindir"/*; do
    program=$(basename "$program")
    compgen -G "$usr/share/man/man[168]/$program.[168].gz" >/dev/null ||
        fail "$program has no manual page"
done

if command -v systemd-analyze >/dev/null; then
    # The unit names the relay where the package puts it; check it where it was unpacked.
    sed "s|^ExecStart=$relay|ExecStart=$root$relay|" "$unit" >"$scratch/omens-relay.service"
    MANPATH=$usr/share/man systemd-analyze verify "$scratch/omens-relay.service" ||
        fail "systemd-analyze verify"
fi
finish

# The installed relay: its version, then listening on a free port.
"$root$relay" --version | grep -q "omens-relay $version" || fail "$relay --version"
"$root$relay" --port 0 --bind 127.0.0.1 --status-interval 1 >"$scratch/relay.log" 2>&1 &
relay_pid=$!
port=
listening() {
    port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$scratch/relay.log" 2>/dev/null)
    [[ -n $port ]]
}
wait_for 60 listening || { cat "$scratch/relay.log" >&2; fail "the installed relay does not listen"; }
finish
if command -v ss >/dev/null; then
    [[ -n $(ss -Hlun "sport = :$port") ]] || fail "nothing listens on UDP port $port"
fi

# The installed client, on the offscreen platform, through that relay. Root may write into the
# unpacked tree, so root runs it as nobody: the tree stays as the package left it.
run_as=()
if [[ $(id -u) == 0 ]] && command -v setpriv >/dev/null && id nobody >/dev/null 2>&1; then
    run_as=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
fi
home=$scratch/home
mkdir -p "$home/run"
chmod 700 "$home/run"
[[ ${#run_as[@]} == 0 ]] || chown -R nobody "$home"
before=$(cd "$root" && find . | sort)
env -i PATH="$PATH" HOME="$home" XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=offscreen \
    ASAN_OPTIONS="${ASAN_OPTIONS:-}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" \
    LSAN_OPTIONS="${LSAN_OPTIONS:-}" "${run_as[@]}" "$root$client" --relay "127.0.0.1:$port" \
    >"$scratch/client.log" 2>&1 &
client_pid=$!
joined() { grep -q 'status: 1 clients (room 50: 1' "$scratch/relay.log"; }
wait_for 120 joined || fail "the installed client did not reach the installed relay"
grep -qF "pictures and sounds from $pictures/" "$scratch/client.log" ||
    fail "the installed client did not take its pictures from usr/share/omens-and-graces"
# Closed as a desktop session closes it: it says goodbye and ends cleanly.
kill -TERM "$client_pid" 2>/dev/null || true
status=0
wait "$client_pid" || status=$?
client_pid=
[[ $status == 0 ]] || fail "the installed client ended with status $status"
after=$(cd "$root" && find . | sort)
[[ $before == "$after" ]] || fail "the client wrote into the installed tree: $(
    diff <(echo "$before") <(echo "$after") | grep '^>' | tr '\n' ' ')"
grep -q '^Relay=' "$home/.config/omens-and-graces/Inifile.ini" ||
    fail "the installed client kept no settings in ~/.config/omens-and-graces"
kill -TERM "$relay_pid"
wait "$relay_pid" || fail "the installed relay ended with status $?"
relay_pid=
if [[ $failures != 0 ]]; then
    echo "--- client" >&2
    cat "$scratch/client.log" >&2
    echo "--- relay" >&2
    cat "$scratch/relay.log" >&2
fi
finish

# lintian, as a distribution checks a package. A build folder not configured for /usr puts the
# programs in bin/ rather than games/, which lintian rightly calls an error for a game: only
# `make deb`'s package is held to that.
if command -v lintian >/dev/null; then
    suppress=()
    [[ $bindir == /usr/games ]] ||
        suppress=(--suppress-tags package-section-games-but-contains-no-game)
    lint=0
    lintian --fail-on error "${suppress[@]}" "$deb" >"$scratch/lintian.log" 2>&1 || lint=$?
    grep -v 'running with root privileges' "$scratch/lintian.log" || true
    [[ $lint == 0 ]] || fail "lintian found errors"
else
    echo "SKIP: lintian is not installed; the package is not linted"
fi
finish
echo "the package installs and its client and relay run from it"
