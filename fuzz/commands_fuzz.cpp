#include "entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!orlek::fuzz::commands(data, size)) abort();
    return 0;
}
