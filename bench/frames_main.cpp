// Plays N frames of autoplayed games headless and exits: the workload that
// scripts/callgrind.sh counts instructions for. Warm-up frames run first so
// that start-up is not what is measured; callgrind's toggle-collect can then
// count Game::tick alone.
//
//   fw_frames --profile phone --mode extreme --frames 2000 [--warm 600] [--render]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/BenchSetup.h"

int main(int argc, char** argv) {
    std::string profile = "phone";
    bool extreme = false, render = false;
    long frames = 1000, warm = 600;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--profile") profile = next();
        else if (a == "--mode") extreme = std::strcmp(next(), "extreme") == 0;
        else if (a == "--frames") frames = std::atol(next());
        else if (a == "--warm") warm = std::atol(next());
        else if (a == "--render") render = true;
        else {
            std::fprintf(stderr, "usage: fw_frames [--profile NAME] [--mode normal|extreme] [--frames N] "
                                 "[--warm N] [--render]\n");
            return 2;
        }
    }
    auto played = bench::StartPlayedGame(profile, extreme, static_cast<int>(warm), 1, false);  // only the counted frames are drawn
    for (long i = 0; i < frames; ++i) played->Frame(render);
    std::printf("%ld frames on %s (%s), %zu games finished\n", frames, profile.c_str(),
                extreme ? "extreme" : "normal", played->session->results().size());
    return 0;
}
