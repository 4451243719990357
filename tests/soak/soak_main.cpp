// The soak: many seeded autoplayed games in both modes, back to back in one
// process, with the stored progress and the process's resources checked after
// every game. After each game it buys the first item it can afford (balls,
// paddles, then upgrade levels) through the purchases the unlock screen's
// dialog makes, so the totals it checks are what was banked minus what was
// spent, and nothing once unlocked may lock again. Exits 1 at the first
// broken invariant, naming it.
//
//   fw_soak [--games N | --minutes M] [--profile phone] [--seed 1] [--render-every 300]
//           [--store PATH] [--assets DIR]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <functional>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "autoplay/HeadlessGame.h"
#include "autoplay/Session.h"
#include "game/Game.h"
#include "game/GameData.h"
#include "game/GameHooks.h"
#include "menus/Purchases.h"
#include "platform/Director.h"
#include "platform/KeyValueStore.h"
#include "platform/Node.h"
#include "platform/Texture.h"
#include "progress/Keys.h"
#include "tests/support/TempDir.h"

namespace {

// AddressSanitizer keeps freed blocks in a quarantine of its own (up to 256 MB),
// so resident memory says nothing about the game there; LeakSanitizer checks
// for leaks at exit instead.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentMemoryMeaningful = false;
#else
constexpr bool kResidentMemoryMeaningful = true;
#endif

// What must not grow from game to game.
struct Resources {
    long bodies = 0, fixtures = 0, nodes = 0, textures = 0, residentKb = 0;
};

long CountNodes(const eng::Node& node) {
    long n = 1;
    for (const auto& child : node.getChildren()) n += CountNodes(*child);
    return n;
}

long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
        std::getline(status, key);
    }
    return 0;
}

Resources Measure(Game& game) {
    Resources r;
    const b2World* world = game.getWorld();
    r.bodies = world->GetBodyCount();
    for (const b2Body* b = world->GetBodyList(); b; b = b->GetNext())
        for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++r.fixtures;
    if (const eng::Scene* scene = eng::Director::instance().getRunningScene()) r.nodes = CountNodes(*scene);
    r.textures = static_cast<long>(eng::TextureCache::instance().size());
    r.residentKb = ResidentKb();
    return r;
}

// The score a game banks is its score when the game over runs, which asks for
// an interstitial exactly once. A bounce reported later in the same physics
// step still counts on the label but was never added to the totals, so the
// soak checks the stored totals against what was banked and counts the rest.
class BankedScores : public GameHooks {
public:
    void ShowAd(const std::string&) override {
        if (const Game* game = GameData::Instance()->getGamePointer()) banked = game->GetScore();
    }
    int banked = 0;
};

struct Expected {
    long long total[2] = {0, 0};  // banked minus spent
    int best[2] = {0, 0};
    int games = 0;
    long long spent[2] = {0, 0};
    int purchases = 0;
};

// What the soak buys, in order, at the prices the unlock screen asks.
struct Item {
    const char* what;
    std::function<purchases::Receipt()> buy;
    std::function<bool()> owned;
    int currency;  // 0 normal, 1 extreme bounces
    int price;
};

std::vector<Item> Shop() {
    std::vector<Item> items;
    for (int i = progress::FirstLockedBall; i <= 20; ++i) {
        const progress::BoolKey& flag = progress::BallUnlockKeys[i - progress::FirstLockedBall];
        const int price = i < 13 ? 200 : i == 13 ? 350 : 400;
        items.push_back({flag.name.data(), [i, price, &flag] { return purchases::BuyBall(i, price, flag); },
                         [&flag] { return progress::Get(flag); }, i >= purchases::FirstExtremeBall ? 1 : 0, price});
    }
    for (int i = progress::FirstLockedBar; i <= 4; ++i) {
        const progress::BoolKey& flag = progress::BarUnlockKeys[i - progress::FirstLockedBar];
        items.push_back({flag.name.data(), [i] { return purchases::BuyBar(i, 500); },
                         [&flag] { return progress::Get(flag); }, 1, 500});
    }
    for (const progress::IntKey* key : {&progress::PaddleUnlockLevel, &progress::BallColorFreqUnlockLevel,
                                        &progress::WallsShrinkingSpeedUnlockLevel,
                                        &progress::DisadvantageLessOftenUnlockLevel})
        for (int level = 1; level <= key->max; ++level)
            items.push_back({key->name.data(), [key, level] { return purchases::BuyUpgradeLevel(*key, level, 200); },
                             [key, level] { return progress::Get(*key) >= level; }, 0, 200});
    return items;
}

}  // namespace

int main(int argc, char** argv) {
    GameData::Instance()->SetDebugLines(false);  // only the tool's own lines
    int games = 40;
    double minutes = 0;
    std::string profile = "phone", storePath;
    unsigned seed = 1;
    int renderEvery = 300;
    std::string assetDir = FW_ASSET_DIR;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "--games" && v) games = std::atoi(argv[++i]);
        else if (a == "--minutes" && v) minutes = std::atof(argv[++i]);
        else if (a == "--profile" && v) profile = argv[++i];
        else if (a == "--seed" && v) seed = static_cast<unsigned>(std::atol(argv[++i]));
        else if (a == "--render-every" && v) renderEvery = std::max(0, std::atoi(argv[++i]));
        else if (a == "--store" && v) storePath = argv[++i];
        else if (a == "--assets" && v) assetDir = argv[++i];
        else {
            std::fprintf(stderr, "usage: fw_soak [--games N | --minutes M] [--profile NAME] [--seed N] "
                                 "[--render-every N] [--store PATH] [--assets DIR]\n");
            return 2;
        }
    }
    const eng::DeviceProfile* device = autoplay::ProfileNamed(profile);
    if (!device) {
        std::fprintf(stderr, "fw_soak: unknown profile %s\n", profile.c_str());
        return 2;
    }
    // A real store file, so every flush goes through SQLite as in play.
    std::optional<fwtest::TempDir> ownStore;  // removed with its files however the soak ends
    if (storePath.empty()) {
        ownStore.emplace("soak");
        storePath = ownStore->file("progress.db");
    }
    std::filesystem::remove(storePath);

    autoplay::HeadlessOptions options;
    options.device = *device;
    options.seed = seed;
    options.assetDir = assetDir;
    options.storePath = storePath;
    int status = 0;
    BankedScores banked;
    GameHooks::Install(&banked);
    int latePoints = 0;
    {
        autoplay::HeadlessGame headless(options);
        Game& game = headless.CreateGame();
        autoplay::SessionOptions sessionOptions;
        sessionOptions.games = minutes > 0 ? 0 : games;
        sessionOptions.seed = seed;
        sessionOptions.mode = autoplay::Mode::Alternate;
        autoplay::Session session(game, sessionOptions);

        auto& store = eng::KeyValueStore::instance();
        Expected expected;
        const std::vector<Item> shop = Shop();
        std::vector<bool> bought(shop.size(), false);
        Resources warmMax, start;
        constexpr int kWarmGames = 4;  // both modes twice: every picture and node has been made
        long frames = 0;
        std::string failure;
        session.onGameOver = [&](const autoplay::GameResult& r) {
            const int mode = r.extreme ? 1 : 0;
            latePoints += r.score - banked.banked;
            expected.total[mode] += banked.banked;
            expected.best[mode] = std::max(expected.best[mode], banked.banked);
            ++expected.games;
            auto check = [&](const char* what, long long stored, long long want) {
                if (failure.empty() && stored != want)
                    failure = "game " + std::to_string(r.index) + ": " + what + " is " + std::to_string(stored) +
                              ", expected " + std::to_string(want);
            };
            check("TotalScore", store.getIntegerForKey("TotalScore"), expected.total[0]);
            check("TotalScoreExtreme", store.getIntegerForKey("TotalScoreExtreme"), expected.total[1]);
            check("TopNormalScore", store.getIntegerForKey("TopNormalScore"), expected.best[0]);
            check("TopExtremeScore", store.getIntegerForKey("TopExtremeScore"), expected.best[1]);
            check("AmountOfGameOvers", store.getIntegerForKey("AmountOfGameOvers"), expected.games);

            // Nothing bought ever locks again; then the next affordable item.
            for (size_t i = 0; i < shop.size(); ++i)
                if (bought[i] && !shop[i].owned() && failure.empty())
                    failure = "game " + std::to_string(r.index) + ": " + shop[i].what + " locked again";
            for (size_t i = 0; i < shop.size(); ++i) {
                if (bought[i]) continue;
                const Item& item = shop[i];
                if (expected.total[item.currency] < item.price) continue;
                const purchases::Receipt receipt = item.buy();
                if (receipt.outcome != purchases::Outcome::Bought) {
                    if (failure.empty()) failure = "game " + std::to_string(r.index) + ": buying " + item.what + " failed";
                    break;
                }
                bought[i] = true;
                expected.total[item.currency] -= item.price;
                expected.spent[item.currency] += item.price;
                ++expected.purchases;
                check("the balance after a purchase", receipt.balance, expected.total[item.currency]);
                break;
            }
            check("TotalScore after purchases", store.getIntegerForKey("TotalScore"), expected.total[0]);
            check("TotalScoreExtreme after purchases", store.getIntegerForKey("TotalScoreExtreme"), expected.total[1]);

            const Resources now = Measure(game);
            if (r.index < kWarmGames) {
                warmMax.bodies = std::max(warmMax.bodies, now.bodies);
                warmMax.fixtures = std::max(warmMax.fixtures, now.fixtures);
                warmMax.nodes = std::max(warmMax.nodes, now.nodes);
                warmMax.textures = std::max(warmMax.textures, now.textures);
                warmMax.residentKb = std::max(warmMax.residentKb, now.residentKb);
                return;
            }
            auto atMost = [&](const char* what, long value, long limit) {
                if (failure.empty() && value > limit)
                    failure = "game " + std::to_string(r.index) + ": " + what + " grew to " + std::to_string(value) +
                              ", above " + std::to_string(limit) + " after the warm-up";
            };
            atMost("the body count", now.bodies, warmMax.bodies);
            atMost("the fixture count", now.fixtures, warmMax.fixtures);
            atMost("the node count", now.nodes, warmMax.nodes);
            atMost("the texture cache size", now.textures, warmMax.textures);
            // Memory may settle a little after the warm-up (allocator pools),
            // but must not keep climbing.
            if (kResidentMemoryMeaningful)
                atMost("resident memory (kB)", now.residentKb,
                       warmMax.residentKb + std::max(16L * 1024, warmMax.residentKb / 5));
        };

        start = Measure(game);
        const auto t0 = std::chrono::steady_clock::now();
        auto elapsedMinutes = [&] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / 60;
        };
        bool more = true;
        size_t finished = 0;
        while (more && failure.empty()) {
            const bool render = renderEvery > 0 && frames % renderEvery == 0;
            headless.Frame(render);
            ++frames;
            more = session.AfterFrame();
            // A timed soak stops at the first game over after its time.
            if (session.results().size() != finished) {
                finished = session.results().size();
                if (minutes > 0 && elapsedMinutes() >= minutes) more = false;
            }
        }
        const Resources end = Measure(game);
        int normal = 0, extreme = 0;
        for (const auto& r : session.results()) (r.extreme ? extreme : normal) += 1;
        std::printf("soak on %s: %d games (%d normal, %d extreme), %ld frames (%.1f hours of play) in %.1f minutes\n",
                    profile.c_str(), normal + extreme, normal, extreme, frames, frames / 60.0 / 3600,
                    elapsedMinutes());
        std::printf("stored: TotalScore %d, TotalScoreExtreme %d, TopNormalScore %d, TopExtremeScore %d, "
                    "AmountOfGameOvers %d\n",
                    store.getIntegerForKey("TotalScore"), store.getIntegerForKey("TotalScoreExtreme"),
                    store.getIntegerForKey("TopNormalScore"), store.getIntegerForKey("TopExtremeScore"),
                    store.getIntegerForKey("AmountOfGameOvers"));
        std::printf("bodies %ld -> %ld, fixtures %ld -> %ld, nodes %ld -> %ld, textures %ld -> %ld, "
                    "resident %.1f -> %.1f MB (after warm-up %.1f MB)\n",
                    start.bodies, end.bodies, start.fixtures, end.fixtures, start.nodes, end.nodes, start.textures,
                    end.textures, start.residentKb / 1024.0, end.residentKb / 1024.0, warmMax.residentKb / 1024.0);
        std::printf("%s", autoplay::Report(session.results()).c_str());
        std::printf("purchases: %d of %zu items, %lld normal and %lld extreme bounces spent\n", expected.purchases,
                    shop.size(), expected.spent[0], expected.spent[1]);
        std::printf("points scored in the step that ended a game, after it was banked: %d\n", latePoints);
        if (!kResidentMemoryMeaningful)
            std::printf("resident memory not bounded here: AddressSanitizer's quarantine holds freed memory\n");
        if (!failure.empty()) {
            std::printf("FAILED: %s\n", failure.c_str());
            status = 1;
        } else if (session.results().size() < 2) {
            std::printf("FAILED: fewer than two games were played\n");
            status = 1;
        } else {
            std::printf("every invariant held after every game\n");
        }
    }
    GameHooks::Install(nullptr);
    eng::KeyValueStore::instance().close();
    return status;
}
