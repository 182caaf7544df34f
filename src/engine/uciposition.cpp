// UCI's position syncing: each "position" command is matched against the
// game set up so far, which is followed move by move where it goes on (or
// goes back a few moves), so that the tables and the book marks stay.
#include <cstring>
#include "engine/engine.h"
#include "movegen/movegen.h"

namespace orlek {

namespace {

// The position as the front end last set it, normalised: "startpos" or the
// FEN fields, then " moves" and the moves, single blanks between words.
char current[MAXLINE];
// Whether the next position command may continue the current game from
// the position on the board rather than set it up afresh (not after the
// tables, and with them the book, were replaced or cleared).
bool continuable;

}  // namespace

// The legal move a UCI move text names, or 0.
uint32_t ucimove(const char* text) {
    size_t n = strlen(text);
    if (n < 4 || n > 5 || (n == 5 && !strchr("nbrqNBRQ", text[4]))) return 0;
    return legalmove(text);
}

// Plays one move of a position command; false when it is no legal move here.
static bool playmove(const char* text) {
    uint32_t word = roomformove() ? ucimove(text) : 0;
    if (!word) return false;
    domove(wordmove(word));
    refreshroot();
    return true;
}

// Plays the moves of `text` from its word `from` on; false, with the
// refused move named and `made` moves played, when one is refused.
static bool playmoves(const char* p, int& made) {
    char token[TOKENSIZE];
    for (made = 0; nexttoken(p, token); made++) {
        if (!playmove(token)) {
            infostring("illegal move %s, position not changed", token);
            return false;
        }
    }
    return true;
}

// Where the moves begin in a normalised position text.
static const char* movespart(const char* text) { return strstr(text, " moves") + 6; }

enum SetupResult { SET_UP, FEN_REFUSED, MOVE_REFUSED };

// Sets up the normalised position text afresh, telling the reason of a
// refusal: a refused FEN changes nothing, a refused move leaves the position
// half made.
static SetupResult setup(const char* text) {
    const char* moves = movespart(text);
    if (!strncmp(text, "startpos", 8)) {
        setupfen(STARTFEN, true);
    } else {
        char fen[MAXLINE];
        size_t n = size_t(moves - 6 - text);
        memcpy(fen, text, n);
        fen[n] = 0;
        // The reader names its refusal itself; the line is finished here,
        // on success with the fields as the front end sent them.
        printf("info string ");
        if (!setupfen(fen, true)) {
            printf(" (FEN \"%s\" refused, position not changed)\n", fen);
            fflush(stdout);
            return FEN_REFUSED;
        }
        printf("position %s\n", fen);
        fflush(stdout);
    }
    int made;
    return playmoves(moves, made) ? SET_UP : MOVE_REFUSED;
}

// Brings the text of a position command into the normalised form; false
// when it names no position.
static bool normalise(const char* text, char* out) {
    char token[TOKENSIZE];
    const char* p = text;
    nexttoken(p, token);
    if (!nexttoken(p, token)) return false;
    size_t n = 0;
    auto append = [&](const char* word) {
        size_t k = strlen(word);
        if (n + k + 2 >= size_t(MAXLINE)) return false;
        if (n) out[n++] = ' ';
        memcpy(out + n, word, k);
        out[n += k] = 0;
        return true;
    };
    if (!strcmp(token, "startpos")) {
        append("startpos");
        if (nexttoken(p, token) && strcmp(token, "moves")) return false;
    } else if (!strcmp(token, "fen")) {
        int fields = 0;
        while (nexttoken(p, token) && strcmp(token, "moves"))
            if (fields++ < 6) append(token);
        if (!fields) return false;
    } else {
        return false;
    }
    append("moves");
    while (nexttoken(p, token))
        if (!append(token)) return false;
    return true;
}

// How much of `wanted` the current game shares, up to the end of a word:
// its start and its first moves. Zero when it begins otherwise, or when the
// game cannot be continued.
static size_t sharedpart(const char* wanted) {
    size_t start = size_t(movespart(current) - current);
    if (!continuable || strncmp(wanted, current, start)) return 0;
    size_t same = 0;
    for (size_t i = start;; i++) {
        bool endcurrent = !current[i] || current[i] == ' ', endwanted = !wanted[i] || wanted[i] == ' ';
        if (endcurrent && endwanted) same = i;
        if (current[i] != wanted[i] || !current[i]) return same;
    }
}

static int wordcount(const char* p) {
    char token[TOKENSIZE];
    int n = 0;
    while (nexttoken(p, token)) n++;
    return n;
}

// A game that goes on, or one taken back to a move of its own and played on
// from there (the reply to a missed ponder move, a take-back), is followed
// move by move; any other position is set up afresh. Either way the tables
// stay: a front end may send each position of a game as a FEN.
void uciposition(const char* text) {
    static char wanted[MAXLINE];
    if (!normalise(text, wanted)) return infostring("position needs startpos or fen, and moves after them");
    if (size_t same = sharedpart(wanted)) {
        takeback(wordcount(current + same));
        int made;
        if (playmoves(wanted + same, made)) return (void)strcpy(current, wanted);
        takeback(made);
        playmoves(current + same, made);  // the game's own moves, as it was
        return;
    }
    SetupResult result = setup(wanted);
    if (result == FEN_REFUSED) return;
    continuable = true;
    if (result == SET_UP) return (void)strcpy(current, wanted);
    // Back to the position the front end set last, which was sound.
    setup(current);
}

void ucigamestart(bool setupnow) {
    strcpy(current, "startpos moves");
    continuable = true;
    if (setupnow) setup(current);
}

void ucitablescleared() { continuable = false; }

}  // namespace orlek
