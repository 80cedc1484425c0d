#!/usr/bin/env bash
# check_exports.sh LIBRARY EXPECTED: the library's defined dynamic symbols are exactly the
# names listed in EXPECTED, one a line.
set -euo pipefail
actual=$(nm -D --defined-only "$1" | awk '{print $3}' | sort)
expected=$(sed '/^$/d' "$2" | sort)
if [[ "$actual" != "$expected" ]]; then
  diff <(echo "$expected") <(echo "$actual") | sed 's/^</missing:/; s/^>/unexpected:/' >&2
  exit 1
fi
echo "$(echo "$actual" | wc -l) natives exported, as listed"
