#!/bin/sh
# in_own_folder.sh PROGRAM ARGUMENT...: runs a test program in a new empty folder, removed afterwards,
# and exits with its status. The client's process markers (lock files) live in the working folder
# unless a test names another: test processes run side by side in one folder would each count the
# other as a client running.
folder=$(mktemp -d "${TMPDIR:-/tmp}/kz-testrun.XXXXXX") || exit 1
cd "$folder" || exit 1
"$@"
status=$?
cd / && rm -rf "$folder"
exit $status
