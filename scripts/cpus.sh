#!/bin/sh
# The processors the tests may count on: nproc's answer, or fewer when the
# cgroup's CPU quota (a container's, a CI runner's) grants fewer. nproc
# sees the machine's processors, not the quota, and a Wine case run on a
# processor it does not really have misses its timing.
n=$(nproc)
q=
if [ -r /sys/fs/cgroup/cpu.max ]; then
  read -r quota period < /sys/fs/cgroup/cpu.max
  if [ "$quota" != max ] && [ "${period:-0}" -gt 0 ]; then
    q=$(( (quota + period - 1) / period ))
  fi
elif [ -r /sys/fs/cgroup/cpu/cpu.cfs_quota_us ] && [ -r /sys/fs/cgroup/cpu/cpu.cfs_period_us ]; then
  quota=$(cat /sys/fs/cgroup/cpu/cpu.cfs_quota_us)
  period=$(cat /sys/fs/cgroup/cpu/cpu.cfs_period_us)
  if [ "$quota" -gt 0 ] && [ "$period" -gt 0 ]; then
    q=$(( (quota + period - 1) / period ))
  fi
fi
if [ -n "$q" ] && [ "$q" -lt "$n" ]; then n=$q; fi
echo "$n"
