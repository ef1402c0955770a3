#!/usr/bin/env bash
# The translations are complete: po/sugarspoon.pot is what tools/make_pot.py makes
# from the scenes and the code, and every po/*.po passes msgfmt --check with every
# text of the template translated (0 fuzzy, 0 untranslated) and none missing.
set -euo pipefail
cd "$(dirname "$0")/.."
python3 tools/make_pot.py --check
status=0
for po in po/*.po; do
  stats=$(LC_ALL=C msgfmt --check --statistics -o /dev/null "$po" 2>&1)
  echo "$po: $stats"
  if [[ "$stats" == *fuzzy* || "$stats" == *untranslated* ]]; then status=1; fi
  msgcmp "$po" po/sugarspoon.pot || status=1
done
exit $status
