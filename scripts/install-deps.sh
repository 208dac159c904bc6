#!/usr/bin/env bash
# Installs the Debian packages of the given lists in scripts/ that are
# missing (default: packages.txt, what building and testing need; the
# package and cluster tests have lists of their own).
# Does nothing (and needs no network) when everything is there already.
# With --check first it installs nothing: it names what is missing and fails,
# for callers that must run without root or apt (make check).
set -euo pipefail
cd "$(dirname "$0")"
check_only=false
if [[ ${1:-} == --check ]]; then
  check_only=true
  shift
fi
(($# > 0)) || set -- packages.txt

missing=()
for list in "$@"; do
  while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done < "$list"
done

if ((${#missing[@]} == 0)); then
  exit 0
fi
if $check_only; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Install them (make deps, or apt-get install ${missing[*]}) and try again." >&2
  exit 1
fi

echo "Installing missing packages: ${missing[*]}"
sudo=""
if [[ $(id -u) -ne 0 ]]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
