# Sourced by the end-to-end tests that run the program without a terminal: a work folder of the
# test's own, removed at the end, and fail.
work_dir=$(mktemp -d)
trap 'rm -rf "$work_dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
