#!/usr/bin/env bash
# Runs a command as root inside a Debian chroot with /proc, /sys, /dev, /dev/shm
# and a fresh /tmp mounted and the source tree bound at the same path. Everything
# runs in a mount, PID and network namespace of its own: when the command
# ends, however it ends, every process it left is killed and every mount is
# gone; its X displays, sound servers and ports meet nothing of the host's
# (a display's abstract socket is per network namespace, not per /tmp).
# Usage: scripts/in-chroot.sh CHROOT COMMAND...   (run in the source tree)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 2 ] || { echo "usage: $0 CHROOT COMMAND..." >&2; exit 2; }
chroot_dir=$(realpath "$1")
shift
[ -x "$chroot_dir/bin/sh" ] || { echo "in-chroot.sh: $chroot_dir is not a chroot" >&2; exit 1; }

if [ "${VH_IN_CHROOT_NAMESPACE:-}" != 1 ]; then
    exec env VH_IN_CHROOT_NAMESPACE=1 unshare --mount --pid --net --fork --kill-child \
        "$0" "$chroot_dir" "$@"
fi

mount --make-rprivate /
ip link set lo up
# The chroot's root a mount point of its own, as the engine's sandbox needs.
mount --bind "$chroot_dir" "$chroot_dir"
mount -t proc proc "$chroot_dir/proc"
# The engine's sandbox binds parts of /sys into each web process.
mount -t sysfs sysfs "$chroot_dir/sys"
mount --rbind /dev "$chroot_dir/dev"
mount -t tmpfs -o mode=1777 shm "$chroot_dir/dev/shm"
mount -t tmpfs -o mode=1777 tmp "$chroot_dir/tmp"
mkdir -p "$chroot_dir$root"
mount --bind "$root" "$chroot_dir$root"
exec chroot "$chroot_dir" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
    LANG=C.UTF-8 TERM="${TERM:-dumb}" /bin/sh -c 'cd "$0" && exec "$@"' "$root" "$@"
