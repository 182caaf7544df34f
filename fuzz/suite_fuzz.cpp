/*
 * Runs each fuzz input as a suite file and aborts on an unsound position, which the fuzzer reports
 * as a crash.
 */
#include "entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!orlek::fuzz::suite(data, size)) abort();
    return 0;
}
