# Sourced by the test launchers (processor_time.sh, own_display.sh): an entry
# passes only when its program ran every case it chose. A case that reaches a
# product path ending the process (the player's close, an exit(0)) would end
# the program early with status 0, and the cases after it, and its own later
# checks, would never run. GoogleTest makes the file TEST_PREMATURE_EXIT_FILE
# names when its run starts and removes it when the run ends; the test main
# writes the name of each case into it as the case starts, so a file left
# behind names the case that ended the program.

# Gives the program $1 a fresh path for the file, named by the launcher's
# process number and a random one (no other live launcher has it), in a
# folder beside the program in the build ("whole-run-cases"; the temporary
# folder when that cannot be made). A launcher killed outright (ctest's
# timeout) cannot remove its file: each launch removes the files there whose
# launcher is gone, and its own file when it finds it left behind.
start_whole_run() {
  local folder="${1%/*}/whole-run-cases"
  [ "$folder" != "$1/whole-run-cases" ] && mkdir -p "$folder" 2>/dev/null || folder="${TMPDIR:-/tmp}"
  local left launcher
  for left in "$folder"/running-case.*.*; do
    launcher=${left##*/running-case.}
    launcher=${launcher%%.*}
    [ -e "$left" ] && [ ! -d "/proc/$launcher" ] && rm -f "$left"
  done
  export TEST_PREMATURE_EXIT_FILE="$folder/running-case.$$.$RANDOM"
}

# Called with the program's status in `status`: sets it to 1 when the program
# ended before its run did and would otherwise pass (or skip).
end_whole_run() {
  [ -e "$TEST_PREMATURE_EXIT_FILE" ] || return 0
  echo "whole_run.sh: the program ended before its cases had all run, in case: $(<"$TEST_PREMATURE_EXIT_FILE")" >&2
  rm -f "$TEST_PREMATURE_EXIT_FILE"
  if [ "$status" -eq 0 ] || [ "$status" -eq 77 ]; then status=1; fi
}
