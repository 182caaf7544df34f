// Replays the fuzzing regression corpus through the engine's input paths,
// one directory of inputs per path.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include "../fuzz/entries.h"

namespace orlek {
namespace {

using Entry = bool (*)(const uint8_t*, size_t);

// The name serves twice, as the folder under tests/corpus and as the suffix of the test's name, so
// it must keep to the letters, digits and underscores that GoogleTest accepts there.
struct Target {
    const char* name;
    Entry run;
};

class Corpus : public testing::TestWithParam<Target> {};

TEST_P(Corpus, EveryInputLeavesTheEngineSound) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(ORLEK_SOURCE_DIR) / "tests" / "corpus" / GetParam().name;
    int inputs = 0;
    for (const auto& file : fs::directory_iterator(dir)) {
        std::ifstream in(file.path(), std::ios::binary);
        // Binary mode and the iterator copy keep zero bytes and line ends as they are stored, so
        // run gets the file's exact bytes and length.
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(GetParam().run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()))
            << file.path();
        inputs++;
    }
    // Without this an empty folder would pass with no input run.
    EXPECT_GT(inputs, 0) << dir;
}

INSTANTIATE_TEST_SUITE_P(Paths, Corpus,
                         testing::Values(Target{"commands", fuzz::commands}, Target{"fen", fuzz::fen},
                                         Target{"settings", fuzz::settings}, Target{"book", fuzz::book},
                                         Target{"suite", fuzz::suite}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orlek
