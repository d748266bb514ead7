// Runs a fuzz program on saved inputs (files, or every file in a folder), so
// the ordinary build keeps each corpus case as a regression test: the
// writer's, with TARVELIN_REPLAY_OPTIONS the command line's, or with
// TARVELIN_REPLAY_SAVE the save's, with TARVELIN_REPLAY_WEB the web service's,
// with TARVELIN_REPLAY_HTTP its request heads', with TARVELIN_REPLAY_DATA a
// data file's.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#if defined(TARVELIN_REPLAY_DATA)
#include "fuzz/dataprogram.h"
#define runfuzzprogram rundataprogram
#elif defined(TARVELIN_REPLAY_OPTIONS)
#include "fuzz/optionsprogram.h"
#define runfuzzprogram runoptionsprogram
#elif defined(TARVELIN_REPLAY_WEB)
#include "fuzz/webprogram.h"
#define runfuzzprogram runwebprogram
#elif defined(TARVELIN_REPLAY_HTTP)
#include "fuzz/httpprogram.h"
#define runfuzzprogram runhttpprogram
#elif defined(TARVELIN_REPLAY_SAVE)
#include "fuzz/saveprogram.h"
#define runfuzzprogram runsaveprogram
#else
#include "fuzz/writerprogram.h"
#define runfuzzprogram runwriterprogram
#endif

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    ::setenv("SOURCE_DATE_EPOCH", "0", 1);
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        if (fs::is_directory(argv[i])) {
            for (const auto& e : fs::directory_iterator(argv[i])) {
                if (e.is_regular_file()) {
                    inputs.push_back(e.path());
                }
            }
        } else {
            inputs.emplace_back(argv[i]);
        }
    }
    if (inputs.empty()) {
        std::fprintf(stderr, "usage: %s FILE-OR-FOLDER...\n", argv[0]);
        return 2;
    }
    for (const fs::path& p : inputs) {
        std::ifstream in(p, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", p.c_str());
            return 2;
        }
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        runfuzzprogram(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("%zu inputs replayed\n", inputs.size());
    return 0;
}
