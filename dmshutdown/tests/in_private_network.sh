#!/bin/sh
# Runs a command in a network namespace of its own with the loopback up, so it may use fixed ports.
exec unshare -n sh -c 'ip link set lo up && exec "$@"' sh "$@"
