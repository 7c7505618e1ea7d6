#!/usr/bin/env bash
# What help2man sees of a program: its own output for the option help2man asks for, except that a
# second usage line is shown in the form help2man takes into the synopsis ("  or:  NAME ..."),
# where the program lines it up under the first. The program is named by HELP2MAN_PROGRAM.
#   HELP2MAN_PROGRAM=path/to/program help2man ... cmake/help2man-view.sh
set -euo pipefail
"$HELP2MAN_PROGRAM" "$@" | sed '2s/^ \{7\}\([^ ]\)/  or:  \1/'
