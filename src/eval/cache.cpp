// The evaluation cache: one slot per index, checked by a word of the key.
#include <cstdlib>
#include "eval/eval.h"
#include "search/search.h"

namespace orlek {

EvalCacheEntry* evalcache;
uint32_t ehashsize;

bool evalcachealloc(uint64_t entries) {
    auto* block = static_cast<EvalCacheEntry*>(tablealloc(size_t(entries) * sizeof(EvalCacheEntry)));
    if (!block) return false;
    std::free(evalcache);
    evalcache = block;
    ehashsize = uint32_t(entries);
    clearevalcache();
    return true;
}

void evalcachefree() {
    std::free(evalcache);
    evalcache = nullptr;
    ehashsize = 0;
}

void clearevalcache() {
    for (uint32_t i = 0; i < ehashsize; i++) evalcache[i].word &= ~uint64_t(0xFFFFFFFF);
}

}  // namespace orlek
