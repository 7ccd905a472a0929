# Sourced by the test scripts: a tally of named checks, which each script
# closes with a line "NAME: N passed, N failed".
failures=0
passes=0
check() {  # description, command...
  local what="$1"
  shift
  if "$@"; then
    echo "  ok: $what"
    passes=$((passes + 1))
  else
    echo "  FAILED: $what"
    failures=$((failures + 1))
  fi
}
