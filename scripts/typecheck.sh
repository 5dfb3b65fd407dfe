#!/usr/bin/env bash
# Type-checks the bridge module's declarations against a typed page script and
# against calls they must refuse. Needs tsc (Debian's node-typescript).
# Exits non-zero on any type error.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
command -v tsc >/dev/null || { echo "typecheck: tsc not found (apt-get install node-typescript)" >&2; exit 2; }
tsc --noEmit --strict --pretty false \
    --target es2020 --module es2020 --moduleResolution node --lib es2020,dom \
    "$root/sdk/varnholt-bridge.d.ts" "$root/sdk/example.ts" "$root/tests/sdk/misuse.ts"
echo "typecheck: sdk declarations OK"
