#!/usr/bin/env bash
# The package as a reviewer reads it: cpack -G DEB from the test's build (the package's programs
# are stripped whatever the build's type), then lintian with no error and no warning (a tag left
# on purpose is overridden in the package with its reason), the documents Debian asks for, a
# manual page for every program that man reads without a warning and that names every option
# the program's --help lists, and AppStream metainfo that appstreamcli finds clean.
#
#   lintian_test.sh BUILD VERSION
set -euo pipefail
build=$1 version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in lintian appstreamcli man; do
    command -v "$tool" >/dev/null || fail "$tool is missing: run scripts/install-deps.sh"
done

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/pkg" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/pkg/*.deb)
[ "$(basename "$deb")" = "erudion_${version}-1_amd64.deb" ] || fail "package file $(basename "$deb")"

# Infos are shown, not judged: they are advice, not faults.
lintian --display-info --show-overrides "$deb" >"$work/lintian.txt" 2>&1 || true
grep -v '^running with root privileges' "$work/lintian.txt" || true
if grep -E '^[EW]: ' "$work/lintian.txt"; then fail "lintian has errors or warnings"; fi
lintian --fail-on error,warning "$deb" >/dev/null 2>&1 || fail "lintian fails the package"

root="$work/root"
dpkg -x "$deb" "$root"
dpkg-deb -f "$deb" Depends | grep -Eq '(^|, )xdg-utils(,|$)' || fail "xdg-utils not a dependency"

doc="$root/usr/share/doc/erudion"
head -n 1 "$doc/copyright" |
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "copyright is not machine-readable"
zcat "$doc/changelog.Debian.gz" | head -n 1 | grep -q "^erudion (${version}-1) " ||
    fail "changelog.Debian.gz does not begin with this version"
# Each override says why.
overrides="$root/usr/share/lintian/overrides/erudion"
awk '/^erudion: / && prev !~ /^#/ { bad = 1 } { prev = $0 } END { exit bad }' "$overrides" ||
    fail "an override without its reason"

export LC_ALL=C.UTF-8 MANWIDTH=200
for program in "$root"/usr/bin/*; do
    name=$(basename "$program")
    page="$root/usr/share/man/man1/$name.1.gz"
    [ -f "$page" ] || fail "no manual page for $name"
    warnings=$(man --warnings -E UTF-8 -l "$page" 2>&1 >"$work/$name.txt") || fail "man $name"
    [ -z "$warnings" ] || { echo "$warnings"; fail "man warns on $name(1)"; }
    [ "$name" = erudion-launcher ] && continue
    file -b "$program" | grep -q ', stripped' || fail "$name is not stripped: $(file -b "$program")"
    # The page is made from the help: every option the help lists is on it.
    env -u DISPLAY -u WAYLAND_DISPLAY "$program" --help >"$work/$name.help"
    options=$(grep -oE '^  (-[^ ]+|/\?)(, (-[^ ]+|/\?))*' "$work/$name.help" | tr -d ' ' | tr ',' '\n')
    [ -n "$options" ] || fail "$name --help lists no option"
    for option in $options; do
        grep -qF -- "$option" "$work/$name.txt" || fail "$name(1) lacks $option"
    done
    "$program" --version | grep -qx "$name $version" || fail "$name --version"
    echo "ok   $name(1): $(wc -w <<<"$options") options"
done

appstreamcli validate --no-net --pedantic "$root"/usr/share/metainfo/*.metainfo.xml ||
    fail "the metainfo does not validate"
appstreamcli validate-tree --no-net --pedantic "$root" || fail "the installed tree does not validate"
echo "lintian test passed: $(du -k "$deb" | cut -f1) KiB, $(dpkg-deb -f "$deb" Installed-Size) KiB installed"
