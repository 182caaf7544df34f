// Opening book: every position reached by a line of obook.txt becomes a
// book mark in the transposition table; the engine's turn picks among the
// root moves that lead to one.
#include <cstdlib>
#include <cstring>
#include <iterator>
#include "engine/engine.h"
#include "movegen/movegen.h"
#include "search/search.h"
#include "tools/tools.h"

namespace orlek {

// A line may not take the loader to a ply whose list has no slot: the
// generator at ply p fills movestart[p].
static constexpr int BOOKPLYLIMIT = MOVESTART_SIZE - 1;

static int squareof(char file, char rank) { return 16 * (60 - rank) + ((file + 7) & 7); }

static Move* findbookmove(int from, int to) {
    for (Move* m = movestart[ply - 1]; m < movestart[ply]; m++)
        if (m->from == from && m->to == to) return m;
    return nullptr;
}

// The positions marked, in the order of marking, to mark them again.
static HashKey bookkeys[1 << 14];
static int bookkeycount;

// The slot of the mark of `key`: the bucket's first entry if it already
// holds this lock, else the second.
static TtSlot* bookslot(const HashKey& key) {
    TtSlot* b = hashbucket(key);
    return ttread(b[0]).lock == key.hi ? b : b + 1;
}

// Marks the current position; move and score are left alone.
static void storebookentry() {
    if (bookkeycount < int(std::size(bookkeys))) bookkeys[bookkeycount++] = positionkey;
    TtSlot* b = bookslot(positionkey);
    TtEntry e = ttread(*b);
    e.info = 0;
    e.lock = positionkey.hi;
    ttwrite(*b, e);
}

static void reportbadmove(const char* text) {
    printf("Bad move in book: %c%c%c%c\n", text[0], text[1], text[2], text[3]);
    showposition();
    printmovelist();
    printf("\n");
    fflush(stdout);
    takechar();
}

// Plays one opening line from the start position, marks every position on
// the way and takes the moves back.
static void loadline(const char* line) {
    size_t length = strlen(line);
    size_t p = 0;
    while (line[p] <= 'h' && ply < BOOKPLYLIMIT) {
        char text[4] = {' ', ' ', ' ', ' '};
        for (size_t i = 0; i < 4 && p + i < length; i++) text[i] = line[p + i];
        Move* m = findbookmove(squareof(text[0], text[1]), squareof(text[2], text[3]));
        if (!m) {
            reportbadmove(text);
            break;
        }
        domove(*m);
        markcheck(14);
        gen();
        if (p + 5 >= length || line[p + 5] < 'a') break;
        p += 5;
    }
    while (plytop > plystack) {
        storebookentry();
        unmove();
    }
}

void loadbook() {
    bookkeycount = 0;
    FILE* f = fopen("obook.txt", "r");
    if (!f) {
        printf("Cannot open book.txt \n");
        return;
    }
    char line[1790];
    while (fgets(line, sizeof line, f))
        if (line[0] >= 'a') loadline(line);
    fclose(f);
}

// Loaded into a cleared table, every mark has no move and score 0.
void remarkbook() {
    for (int i = 0; i < bookkeycount; i++) ttwrite(*bookslot(bookkeys[i]), TtEntry{0, bookkeys[i].hi, 0, 0});
}

bool bookplayable() { return !chess960 && pliesplayed() < BOOKPLIES; }

// Whether the root move in each slot is a book move the side to move may
// choose.
static bool candidate[MOVESTACK_SIZE];

// The book moves of the root list, "e4=0 " each: room for every root move.
static char booktext[MAXMOVES * 24];

// Sorts the root list, writes its book moves into booktext, marks the
// candidates and returns their number.
static int listbookmoves() {
    Move* first = movestart[0];
    Move* last = movestart[1];
    sortmoves(first, last);
    int candidates = 0;
    size_t used = 0;
    booktext[0] = 0;
    for (Move* m = first; m < last; m++) {
        candidate[m - first] = false;
        domove(*m);
        auto e = incheck(side ^ 1) ? std::nullopt : hashprobe();
        int tomove = side;
        unmove();
        if (!e || e->info != 0) continue;
        int s = e->score;
        int d = s >= 10 ? 1 : s <= -10 ? -1 : 0;
        if ((1 - 2 * tomove) * d >= 0) {
            candidate[m - first] = true;
            candidates++;
        }
        char san[16];
        santext(*m, san);
        used += size_t(snprintf(booktext + used, sizeof booktext - used, "%s=%d ", san, s));
    }
    return candidates;
}

uint32_t choosebookmove() {
    int candidates = listbookmoves();
    searchoutput().book(booktext);
    bestmove = 0;
    Move* first = movestart[0];
    while (candidates && !bestmove)
        for (Move* m = first; m < movestart[1] && !bestmove; m++)
            if (candidate[m - first] && random() < 214748364) bestmove = moveword(*m);
    return bestmove;
}

// xboard shows the reply to "bk" in a dialog: lines that begin with a blank
// (here one, only the blank when the position has no book move), ended by
// an empty line. The book has no moves for Chess960.
void showbookmoves() {
    booktext[0] = 0;
    if (!chess960) listbookmoves();
    printf(" %s\n\n", booktext);
    fflush(stdout);
}

}  // namespace orlek
