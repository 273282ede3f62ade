#!/bin/sh
# Runs a test program in a network namespace of its own whose only interface, the loopback, is up:
# the compiler's fixed port is then the test's alone, whatever else runs on the machine, and a game
# a test starts can reach nothing but itself.
#   isolated.sh [--unprivileged] [--require] PROGRAM ARGS...
#   isolated.sh --probe          status 0 when a namespace can be made here
# As root the namespace comes from unshare; as another user from a user namespace of its own, where
# the system allows them. Where neither works the program runs as it is, unless --require says
# that it must not (the build then dropped the lock that keeps such tests apart).
# --unprivileged: the program runs as a user without privileges: as root, the user nobody; as
# another user, that user (mapped into the namespace again).
set -eu

unprivileged=false
require=false
probe=false
while [ $# -gt 0 ]; do
  case "$1" in
    --unprivileged) unprivileged=true; shift ;;
    --require) require=true; shift ;;
    --probe) probe=true; shift; set -- true; break ;;
    *) break ;;
  esac
done

uid=$(id -u)
gid=$(id -g)
if [ "$uid" -eq 0 ]; then
  enter="unshare --net --"
  if $unprivileged; then
    drop="setpriv --reuid=nobody --regid=nogroup --clear-groups --inh-caps=-all --"
  else
    drop=""
  fi
else
  enter="unshare --user --map-root-user --net --"
  # Back to the user's own ids inside: a second user namespace maps them onto the first's root.
  drop="unshare --user --map-user=$uid --map-group=$gid --"
fi

# shellcheck disable=SC2086 # the commands are words on purpose
if [ "$uid" -eq 0 ] && $unprivileged && ! $drop test -x "$1"; then
  echo "isolated.sh: the user nobody cannot run $1: the checkout and its build tree must be" \
    "readable by all (not under a private home)" >&2
  exit 1
fi
if $enter ip link set lo up 2>/dev/null; then
  exec $enter sh -c 'ip link set lo up && exec "$@"' isolated.sh $drop "$@"
fi
if $require; then
  echo "isolated.sh: cannot make a network namespace here ($enter); the test must not share the port" >&2
  exit 1
fi
$probe && exit 1
echo "isolated.sh: no network namespace here: the test runs in the machine's network" >&2
exec "$@"
