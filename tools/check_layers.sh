#!/usr/bin/env bash
# Fails when a source file includes a header from a layer above its own:
#   platform < ads < shell core (services, navigation, levels) < shell scenes, recipes < app
# A recipe sees only its own folder among the recipes. Tests, benchmarks and tools see all.
set -euo pipefail
root="${1:-$(dirname "$0")/..}"
cd "$root"

allowed_for() {
  case "$1" in
    platform/*) echo "platform/" ;;
    ads/*) echo "platform/ ads/" ;;
    shell/services/* | shell/navigation/* | shell/levels/*)
      echo "platform/ ads/ shell/services/ shell/navigation/ shell/levels/" ;;
    shell/*) echo "platform/ ads/ shell/" ;;
    recipes/*)
      local recipe="${1#recipes/}"
      echo "platform/ ads/ shell/services/ shell/navigation/ shell/levels/ recipes/${recipe%%/*}/" ;;
  esac
}

status=0
while IFS= read -r file; do
  allowed=$(allowed_for "$file")
  [[ -z "$allowed" ]] && continue
  while IFS= read -r line; do
    header=$(sed -E 's/^#include "([^"]+)".*/\1/' <<<"$line")
    [[ "$header" == */* ]] || continue  # a system or local header
    case "$header" in platform/* | ads/* | shell/* | recipes/* | app/*) ;; *) continue ;; esac
    ok=0
    for prefix in $allowed; do [[ "$header" == "$prefix"* ]] && ok=1; done
    if [[ $ok -eq 0 ]]; then
      echo "$file: includes \"$header\", which lies above its layer" >&2
      status=1
    fi
  done < <(grep -E '^#include "' "$file" || true)
done < <(find platform ads shell recipes -name '*.h' -o -name '*.cpp' | sort)
exit $status
