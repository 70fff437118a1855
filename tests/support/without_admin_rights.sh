#!/usr/bin/env bash
# Runs a test program as root without CAP_SYS_ADMIN, as in a container that
# keeps that right from root: the suites that mount small file systems must
# then make them in a user namespace of their own, which a process can enter
# only before it has threads. Under CI's rules, so a case that skips for the
# file system fails. Usage: without_admin_rights.sh program [argument ...]
# Not root: the suites' own entries already run without the right.
set -u
if [ "$(id -u)" -ne 0 ]; then
  echo "without_admin_rights.sh: not root, so the suites' own entries run without CAP_SYS_ADMIN already"
  exit 77
fi
export CI=1
exec setpriv --inh-caps=-sys_admin --bounding-set=-sys_admin "$@"
