#!/usr/bin/env bash
# The README's two set-up commands, exactly as the README gives them (taken
# from its "Set-up" section, so the two cannot drift apart): the example,
# then every test, in build/.
set -euo pipefail
cd "$(dirname "$0")/../.."

mapfile -t commands < <(sed -n '/^## Set-up$/,/^## /p' README.md | sed -n 's/^    \(cmake --preset default .*\)$/\1/p')
if [ ${#commands[@]} -ne 2 ] || [[ ${commands[0]} != *"--target example" ]]; then
  echo "README's Set-up: expected the example command, then the test command; found:" >&2
  printf '  %s\n' "${commands[@]}" >&2
  exit 1
fi
for command in "${commands[@]}"; do
  echo "+ $command"
  # Not under set -e: a step inside an && list that fails would not stop
  # the script, so the list's status is checked.
  bash -c "$command" || exit 1
done
test -s build/horn.eps
