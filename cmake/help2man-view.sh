#!/usr/bin/env bash
# What help2man sees of a program: its own output for the option help2man asks for, except that
# the usage lines after the first, up to the blank line that ends them, are shown in the form
# help2man takes into the synopsis ("  or:  NAME ..."), where the program lines them up under the
# first. The program is named by HELP2MAN_PROGRAM.
#   HELP2MAN_PROGRAM=path/to/program help2man ... cmake/help2man-view.sh
set -euo pipefail
"$HELP2MAN_PROGRAM" "$@" | sed '/^Usage:/,/^$/s/^ \{7\}\([^ ]\)/  or:  \1/'
