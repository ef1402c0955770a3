#!/usr/bin/env bash
# Fails when a source file includes a header from a layer above its own:
#   platform < ads < shell core (services, navigation, levels) < shell scenes, recipes < app
# A recipe sees only its own folder among the recipes. Tests, benchmarks and tools see all.
# One grep over every source and one awk pass, so every build can afford it.
set -euo pipefail
root="${1:-$(dirname "$0")/..}"
cd "$root"

find platform ads shell recipes \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z |
  xargs -0 grep -HE '^#include "(platform|ads|shell|recipes|app)/' |
  awk -F: '
    function allowed(file, header,   recipe) {
      if (file ~ /^platform\//) return header ~ /^platform\//
      if (file ~ /^ads\//) return header ~ /^(platform|ads)\//
      if (file ~ /^shell\/(services|navigation|levels)\//)
        return header ~ /^(platform|ads|shell\/(services|navigation|levels))\//
      if (file ~ /^shell\//) return header ~ /^(platform|ads|shell)\//
      split(file, part, "/"); recipe = part[2]
      return header ~ /^(platform|ads|shell\/(services|navigation|levels))\// || index(header, "recipes/" recipe "/") == 1
    }
    {
      header = $0; sub(/^[^:]*:#include "/, "", header); sub(/".*/, "", header)
      if (!allowed($1, header)) {
        printf "%s: includes \"%s\", which lies above its layer\n", $1, header > "/dev/stderr"
        bad = 1
      }
    }
    END { exit bad }'
