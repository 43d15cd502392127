#!/usr/bin/env bash
# scripts/apt-source derives its deb-src entries from a machine's apt sources:
# one-line and deb822 files, options and key blocks kept, deb-src-only and
# disabled files left out; a machine with no deb entry is refused.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
etc="$work/etc"
mkdir -p "$etc/sources.list.d"
failed=0
expect_same() {
  if ! diff -u "$2" <(printf '%s' "$3"); then echo "FAIL: $1" >&2; failed=1; fi
}

cat >"$etc/sources.list" <<'LIST'
# the machine's mirror, with options and a trailing comment
deb [signed-by=/usr/share/keyrings/mirror.gpg arch=amd64] http://mirror.example/debian bookworm main contrib # here
deb-src http://mirror.example/debian bookworm main
#deb http://commented.example/debian bookworm main
  deb http://127.0.0.1:3142/debian bookworm-updates main
LIST
echo "deb http://other.example/debian bookworm non-free" >"$etc/sources.list.d/other.list"
echo "deb http://disabled.example/debian bookworm main" >"$etc/sources.list.d/old.list.disabled"
# A key given inline runs over several lines.
stanza='URIs: http://a.example/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mQINBFxZ
 -----END PGP PUBLIC KEY BLOCK-----'
cat >"$etc/sources.list.d/debian.sources" <<SOURCES
Types: deb deb-src
$stanza

# sources only: nothing to derive
Types: deb-src
URIs: http://b.example/debian
Suites: bookworm
Components: main
SOURCES
printf 'types: deb\nURIs: http://c.example/debian\nSuites: sid\nComponents: main\nEnabled: no\n' \
  >"$etc/sources.list.d/sid.sources"

FERROLITH_APT_ETC="$etc" "$root/scripts/apt-source" "$work/out"
expect_same "one-line entries" "$work/out/apt/sources.list" \
'deb-src [signed-by=/usr/share/keyrings/mirror.gpg arch=amd64] http://mirror.example/debian bookworm main contrib
deb-src http://127.0.0.1:3142/debian bookworm-updates main
deb-src http://other.example/debian bookworm non-free
'
expect_same "deb822 stanzas" "$work/out/apt/sources.list.d/machine.sources" \
"Types: deb-src
$stanza

Types: deb-src
URIs: http://c.example/debian
Suites: sid
Components: main
Enabled: no

"

# Only deb-src entries: nothing to mirror.
rm -f "$etc"/sources.list.d/*
echo "deb-src http://mirror.example/debian bookworm main" >"$etc/sources.list"
if FERROLITH_APT_ETC="$etc" "$root/scripts/apt-source" "$work/none" 2>"$work/err"; then
  echo "FAIL: a machine without deb entries was accepted" >&2; failed=1
fi
grep -q "no deb entries" "$work/err" || { echo "FAIL: no reason given: $(cat "$work/err")" >&2; failed=1; }
exit $failed
