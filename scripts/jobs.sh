# Sourced by the build scripts: sets $jobs, the number of build and test jobs. One per core this
# process may run on (nproc follows taskset and cgroup CPU sets), or LASTWALL_JOBS when set.
if [[ -n "${LASTWALL_JOBS:-}" ]]; then
  if [[ ! "$LASTWALL_JOBS" =~ ^[1-9][0-9]*$ ]]; then
    echo "LASTWALL_JOBS must be a whole number of jobs, 1 or more, not \"$LASTWALL_JOBS\"" >&2
    exit 2
  fi
  jobs="$LASTWALL_JOBS"
else
  jobs="$(nproc)"
fi
