#!/usr/bin/env bash
# Runs the bundled example unattended and leaves its results in out/.
set -euo pipefail
exe="$1"
if ! "$exe" --has-batch-mode >/dev/null 2>&1; then
  echo "veskal: batch mode is not built yet; the demo has nothing to run."
  exit 0
fi
