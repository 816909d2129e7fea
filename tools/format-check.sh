#!/usr/bin/env bash
# Checks the tracked C++ sources against .clang-format without changing them:
# each file that would change is named with the first lines that differ, and the
# exit status is 1 when there is one, or when a project include names no
# folder. `tools/format-check.sh --fix` formats them.
set -euo pipefail
cd "$(dirname "$0")/.."

format=$(command -v clang-format || command -v clang-format-14 || true)
if [ -z "$format" ]; then
  echo "format-check: clang-format is not installed (tools/bootstrap.sh installs it)" >&2
  exit 2
fi

mapfile -t files < <(git ls-files -- '*.cpp' '*.h')

# The project's includes name their folder from the repository's root.
if bare=$(git grep -n -E '^\s*#\s*include\s+"[^/"]+"' -- '*.cpp' '*.h' '*.def'); then
  echo "$bare" >&2
  echo "format-check: these includes do not name their folder (\"platform/support/BMessage.h\")" >&2
  exit 1
fi
if [ "${1:-}" = "--fix" ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" "$format" -i
  exit 0
fi
if ! printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" "$format" --dry-run -Werror \
  --ferror-limit=3; then
  echo "format-check: the files above differ from .clang-format (tools/format-check.sh --fix)" >&2
  exit 1
fi
