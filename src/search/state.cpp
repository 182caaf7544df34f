#include <cstring>
#include "search/search.h"

namespace orlek {

SearchStats stats;
uint32_t pv[64][64];
int pvlength[64];
int stopsearch;
int64_t deadline;
uint64_t nexttimecheck;

uint32_t history[2][4096];
uint32_t tries[2][4096];
uint32_t matekiller[66], killer1[66], killer2[66];

void resetsearchtables() {
    std::memset(history, 0, sizeof history);
    for (auto& row : tries)
        for (auto& t : row) t = 1;
    std::memset(pv, 0, sizeof pv);
    std::memset(pvlength, 0, sizeof pvlength);
    std::memset(matekiller, 0, sizeof matekiller);
    std::memset(killer1, 0, sizeof killer1);
    std::memset(killer2, 0, sizeof killer2);
    hashclear();
    rootfilter = RootFilter{};
}

}  // namespace orlek
