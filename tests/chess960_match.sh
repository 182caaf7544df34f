#!/usr/bin/env bash
# Chess960 games through xboard against Stockfish (through polyglot, which
# sets its UCI_Chess960): the engine speaks xboard, or UCI=1 through polyglot.
#
#   tests/chess960_match.sh ENGINE SOURCE_DIR [GAMES [TC [INC [OPPONENT]]]]
VARIANT=fischerandom OPPONENT_UCI=1 exec bash "$(dirname "$0")/xboard_match.sh" "$1" "$2" "${3:-2}" "${4:-0:05}" \
    "${5:-0.1}" "${6:-/usr/games/stockfish}"
