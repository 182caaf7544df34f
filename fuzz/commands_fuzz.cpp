#include "entries.h"

// Inputs whose first byte is odd are spoken in UCI: the rest follows "uci".
// A table size from the input is held to the bound of the "hashsize" lines.
static std::string ucistream(const uint8_t* data, size_t size) {
    std::string in = "uci\n" + orlek::fuzz::text(data + 1, size - 1), out;
    size_t start = 0;
    while (start < in.size()) {
        size_t end = std::min(in.find('\n', start), in.size());
        std::string line = in.substr(start, end - start);
        start = end + 1;
        int mb = 0;
        const char* value = strstr(line.c_str(), " value ");
        bool table = line.rfind("setoption", 0) == 0 && value && sscanf(value, " value %d", &mb) == 1;
        if (!table || mb <= orlek::fuzz::MAXTABLEMB) out += line + "\n";
    }
    return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size && data[0] & 1) {
        std::string uci = ucistream(data, size);
        data = reinterpret_cast<const uint8_t*>(uci.data());
        if (!orlek::fuzz::commands(data, uci.size())) abort();
        return 0;
    }
    if (!orlek::fuzz::commands(data, size)) abort();
    return 0;
}
