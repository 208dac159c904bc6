#!/usr/bin/env bash
# Installs the Debian packages of the given lists in scripts/ that are
# missing (default: packages.txt, what building and testing need; the
# package and cluster tests have lists of their own).
# Does nothing (and needs no network) when everything is there already.
set -euo pipefail
cd "$(dirname "$0")"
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

echo "Installing missing packages: ${missing[*]}"
sudo=""
if [[ $(id -u) -ne 0 ]]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
