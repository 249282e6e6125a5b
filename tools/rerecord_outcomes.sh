#!/usr/bin/env bash
# Rewrites tests/app/outcome_record.txt from the current game: for a change that alters how
# battles end on purpose. Commit the new record with the change, and say in the message why the
# outcomes moved. The cases run one after another, since each rewrites its own line of the file.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
cmake --preset release >/dev/null
cmake --build build/release -j8
LASTWALL_RERECORD=1 build/release/lastwall_tests --gtest_filter='Levels/OutcomeRecordTest.*'
git --no-pager diff --stat -- tests/app/outcome_record.txt
