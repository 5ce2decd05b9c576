# Sourced by install_deps.sh and test.sh: sets no_windows to 1 when the
# Windows part is left out, by --no-windows or DBUPGRADE_NO_WINDOWS=1; any
# other argument is a usage error.
no_windows="${DBUPGRADE_NO_WINDOWS:-0}"
for arg in "$@"; do
  case "$arg" in
    --no-windows) no_windows=1 ;;
    *)
      echo "usage: $0 [--no-windows]" >&2
      exit 2
      ;;
  esac
done
