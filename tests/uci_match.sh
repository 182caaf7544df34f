#!/usr/bin/env bash
# The front-end match with the engine spoken to in UCI: xboard drives it
# through its UCI adapter, polyglot, as a UCI-only program would.
#
#   tests/uci_match.sh ENGINE SOURCE_DIR [GAMES [TC [INC [OPPONENT]]]]
UCI=1 exec bash "$(dirname "$0")/xboard_match.sh" "$@"
