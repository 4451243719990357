// The fuzz target's seed corpus and the inputs that once stopped the program
// inside Box2D, replayed in every build: seeds load and survive Box2D, bad
// inputs are refused with the file, the body and the key named.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tests/fuzz/ShapeFuzzEntry.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int LoadAndStep(const std::string& bytes, std::string* error) {
    return shapefuzz::ExerciseShapeDocument(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), error);
}

}  // namespace

TEST(ShapeCorpus, SeedsLoadAndBadInputsAreRefusedByName) {
    // What each bad input's message must name, besides the file.
    const std::map<std::string, std::vector<std::string>> bad = {
        {"bad-point-beyond-float.plist", {"body \"bar\"", "\"polygons\"", "{1e39,0}"}},
        {"bad-nan-radius.plist", {"\"nan\"", "bodies/ball/fixtures[0]/circle/radius", "not a finite number"}},
        {"bad-far-circle.plist", {"body \"ball\"", "\"position\"", "{11111111111,0}"}},
        {"bad-far-vertex.plist", {"body \"bar\"", "\"polygons\"", "{4e23,0}"}},
        {"bad-infinite-ptm.plist", {"\"inf\"", "metadata/ptm_ratio", "not a finite number"}},
        // 1 cm across, 500 m from the origin: Box2D asserts on its inertia.
        {"bad-small-circle-far-away.plist", {"body \"ball\"", "too small for their distance"}},
    };
    int seeds = 0, refused = 0;
    for (const auto& entry : fs::directory_iterator(FW_FUZZ_CORPUS_DIR)) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        std::string error;
        const int accepted = LoadAndStep(ReadFile(entry.path()), &error);
        if (name.rfind("seed-", 0) == 0) {
            EXPECT_GT(accepted, 0);
            EXPECT_EQ(error, "");
            ++seeds;
        } else if (const auto it = bad.find(name); it != bad.end()) {
            EXPECT_EQ(accepted, 0);
            EXPECT_EQ(error.rfind("fuzz.plist: ", 0), 0u) << error;
            for (const std::string& part : it->second) EXPECT_NE(error.find(part), std::string::npos) << error;
            ++refused;
        } else {
            LoadAndStep(ReadFile(entry.path()), nullptr);  // an input the fuzzer found: it must only not abort
        }
    }
    EXPECT_EQ(seeds, 4);
    EXPECT_EQ(refused, 6);
}

TEST(ShapeCorpus, TheGameShapeFilesSurviveBox2D) {
    for (const char* file : {"shapedefs.plist", "shapedefs2.plist"}) {
        std::string error;
        EXPECT_GE(LoadAndStep(ReadFile(fs::path(FW_ASSET_DIR) / file), &error), 3) << file;
        EXPECT_EQ(error, "") << file;
    }
}
