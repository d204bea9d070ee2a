#!/usr/bin/env bash
# Fails when code above the platform layer includes SDL, OpenAL or POSIX
# headers, or a platform header named *_internal.h.
# Argument: the top of the source tree.
set -uo pipefail
top=$1
found=$(grep -rnE '#include[[:space:]]*[<"](SDL|AL/|unistd\.h|sys/|signal\.h|fcntl\.h|dirent\.h|platform/[a-z_/]*_internal\.h)' \
  "$top/foundation" "$top/track" "$top/bike" "$top/game" --include='*.cpp' --include='*.h')
if [ -n "$found" ]; then
  echo "platform internals included above the platform layer:"
  echo "$found"
  exit 1
fi
echo "no platform internals above the platform layer"
