// Plays N frames of autoplayed games headless and exits: the workload that
// scripts/callgrind.sh counts instructions for. Warm-up frames run first so
// that start-up is not what is measured; callgrind's toggle-collect can then
// count Game::tick alone.
//
//   fw_frames --profile phone --mode extreme --frames 2000 [--warm 600] [--render] [--no-record] [--list]
//             [--white-ball] [--colour-assist] [--background N] [--draw game|floor|picture-floor|per-batch --repeat N]
//   fw_frames --profile tablet-xl --screen title|consent [--background N] [--draw ... --repeat N]
//   fw_frames --profile phone --first-frame | --first-frame-pictures
//   fw_frames --profile tablet-xl --background 1 --scaling-difference
//
// --background N plays with background picture N (1 to 4) selected. --screen
// shows a screen of the menus instead of play, as the runner starts on a fresh
// store: the title (the data-use question answered) or the consent dialog;
// --frames then counts the frames drawn after the splash.
// --first-frame starts the game as the runner does (the menus installed, a
// fresh store), draws its first frame and exits: start-up under callgrind.
// --first-frame-pictures prints the profile's pixel size, then the picture
// files the runner's first frame draws, one full path a line, for the
// start-up floor (fw_startup_floor).
//
// --scaling-difference compares the last frame drawn with large pictures
// scaled by SDL on every frame against it drawn from their once-scaled copies.
// --list prints the last frame's draw list (one line per batch), to see what
// a frame costs the backend. --white-ball then plays on, with the white ball
// put in play, until it has been in play for a second. --draw captures the
// last frame's draw list and draws that same list N more times, by the game's
// backend or by one of the references in bench/RefSdlLoop.h (picture-floor:
// the floor with full-screen pictures already at the size they are drawn), so that
// instruction counts of the drawing alone can be compared on one picture.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/BenchSetup.h"
#include "bench/RefSdlLoop.h"
#include "game/Game.h"
#include "platform/CrashText.h"
#include "game/GameData.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/Director.h"
#include "platform/FileUtils.h"
#include "platform/Texture.h"

namespace {

void PrintDrawList(const eng::Renderer& list) {
    const eng::Affine toPixels = eng::Director::instance().glToFramePixels();
    const auto& v = list.vertices();
    std::printf("%zu quads in %zu batches\n", list.quadCount(), list.batches().size());
    for (const eng::Batch& b : list.batches()) {
        double area = 0;
        for (unsigned q = b.firstQuad; q < b.firstQuad + b.quadCount; ++q) {
            eng::Vec2 p[4];
            for (int c = 0; c < 4; ++c) p[c] = toPixels.apply({v[q * 4 + c].x, v[q * 4 + c].y});
            area += std::fabs((p[2].x - p[0].x) * (p[3].y - p[1].y) - (p[3].x - p[1].x) * (p[2].y - p[0].y)) / 2;
        }
        const eng::Vertex& first = v[b.firstQuad * 4];
        std::printf("  %-28s %4u quads %9.0f px%s  first colour %d,%d,%d,%d\n",
                    b.texture ? b.texture->name().c_str() : "(solid)", b.quadCount, area,
                    b.blend == eng::BlendMode::Additive ? " additive" : "", first.color.r, first.color.g, first.color.b,
                    first.color.a);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string profile = "phone";
    bool extreme = false, render = false, list = false, whiteBall = false, colourAssist = false;
    bool firstFramePictures = false, firstFrame = false, record = true, scalingDifference = false;
    eng::CrashText crashText;  // outlives the game, which clears it
    long frames = 1000, warm = 600, repeat = 0;
    int background = 0;
    std::string draw, screen;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--profile")
            profile = next();
        else if (a == "--mode")
            extreme = std::strcmp(next(), "extreme") == 0;
        else if (a == "--frames")
            frames = std::atol(next());
        else if (a == "--warm")
            warm = std::atol(next());
        else if (a == "--no-record")
            record = false;
        else if (a == "--render")
            render = true;
        else if (a == "--list")
            list = true;
        else if (a == "--white-ball")
            whiteBall = true;
        else if (a == "--colour-assist")
            colourAssist = true;
        else if (a == "--draw")
            draw = next();
        else if (a == "--repeat")
            repeat = std::atol(next());
        else if (a == "--background")
            background = std::atoi(next());
        else if (a == "--screen")
            screen = next();
        else if (a == "--first-frame-pictures")
            firstFramePictures = true;
        else if (a == "--first-frame")
            firstFrame = true;
        else if (a == "--scaling-difference")
            scalingDifference = true;
        else {
            std::fprintf(
                stderr,
                "usage: fw_frames [--profile NAME] [--mode normal|extreme] [--frames N] "
                "[--warm N] [--render] [--no-record] [--list] [--white-ball] [--colour-assist] [--background N] "
                "[--screen title|consent] [--first-frame] [--first-frame-pictures] [--scaling-difference] "
                "[--draw game|floor|picture-floor|per-batch --repeat N]\n");
            return 2;
        }
    }
    if (!draw.empty() && draw != "game" && draw != "floor" && draw != "picture-floor" && draw != "per-batch") {
        std::fprintf(stderr, "fw_frames: --draw takes game, floor, picture-floor or per-batch\n");
        return 2;
    }
    if (!screen.empty() && screen != "title" && screen != "consent") {
        std::fprintf(stderr, "fw_frames: --screen takes title or consent\n");
        return 2;
    }
    if (firstFrame) {
        // Start-up to the first frame drawn, as the runner starts: the menus
        // installed, a fresh store.
        bench::StartOnScreen(profile, true, 0, 0, 1);
        return 0;
    }
    if (firstFramePictures) {
        auto first = bench::StartOnScreen(profile, true, 0, 0, 1);
        std::printf("%d %d\n", first->options().device.width, first->options().device.height);
        for (const eng::Batch& b : first->drawList().batches())
            if (b.texture && b.texture->isFromFile())
                std::printf("%s\n", eng::FileUtils::instance().fullPathForFilename(b.texture->name()).c_str());
            else  // text or a picture made in code: the floor has no file for it
                std::fprintf(stderr, "fw_frames: the first frame also draws %s\n",
                             b.texture ? b.texture->name().c_str() : "(solid)");
        return 0;
    }
    std::unique_ptr<bench::PlayedGame> played;
    std::unique_ptr<harness::HeadlessGame> onScreen;
    if (screen.empty()) {
        played = bench::StartPlayedGame(profile, extreme, static_cast<int>(warm), 1, false, colourAssist,
                                        background);  // only the counted frames are drawn
        // Recorded as the runner records: the replay and its crash copy kept up
        // to date; --no-record measures the frames without either.
        played->headless->game().crashText = record ? &crashText : nullptr;
        played->headless->game().SetRecordingOn(record);
        for (long i = 0; i < frames; ++i) played->Frame(render);
        if (whiteBall && !bench::PlayWithWhiteBall(*played, 60)) {
            std::fprintf(stderr, "fw_frames: the white ball never stayed in play\n");
            return 1;
        }
    } else {
        onScreen = bench::StartOnScreen(profile, screen == "consent", static_cast<int>(frames), background);
    }
    harness::HeadlessGame& headless = played ? *played->headless : *onScreen;
    if (!draw.empty()) {
        headless.RenderOnly();
        const eng::Renderer captured = headless.drawList();
        eng::SdlBackend& backend = *headless.backend();
        const eng::Affine toPixels = eng::Director::instance().glToFramePixels();
        if (draw == "game") {
            for (long i = 0; i < repeat; ++i) backend.drawFrame(captured, toPixels);
        } else {
            const auto kind = draw == "floor"           ? bench::RefSdlLoop::Kind::Floor
                              : draw == "picture-floor" ? bench::RefSdlLoop::Kind::PictureFloor
                                                        : bench::RefSdlLoop::Kind::PerBatch;
            bench::RefSdlLoop ref(kind, backend, captured, toPixels);
            for (long i = 0; i < repeat; ++i) ref.drawFrame();
            // The reference must draw the game's picture: compare the two.
            eng::Image theirs, ours;
            ref.drawFrame();
            backend.readPixels(theirs);
            backend.drawFrame(captured, toPixels);
            backend.readPixels(ours);
            long differ = 0;
            int most = 0;
            for (size_t i = 0; i < ours.rgba.size() && ours.rgba.size() == theirs.rgba.size(); ++i) {
                const int d = std::abs(static_cast<int>(ours.rgba[i]) - theirs.rgba[i]);
                differ += d > 0;
                most = std::max(most, d);
            }
            std::printf("%s: %d draw calls; %ld of %zu channel values differ from the game's picture (most by %d)\n",
                        draw.c_str(), ref.drawCalls(), differ, ours.rgba.size(), most);
        }
    }
    if (scalingDifference) {
        // The last frame drawn with large pictures scaled by SDL on every
        // frame, then from their copies scaled once: how many pixels differ,
        // and by how much.
        headless.RenderOnly();
        const eng::Renderer captured = headless.drawList();
        eng::SdlBackend& backend = *headless.backend();
        const eng::Affine toPixels = eng::Director::instance().glToFramePixels();
        eng::Image everyFrame, once;
        backend.setScalingOnce(false);
        backend.drawFrame(captured, toPixels);
        backend.readPixels(everyFrame);
        backend.setScalingOnce(true);
        for (int i = 0; i < 2; ++i) backend.drawFrame(captured, toPixels);  // the copy made, then drawn alone
        backend.readPixels(once);
        long pixels = 0, byLevel[4] = {0, 0, 0, 0};  // most channel difference 1, 2 to 3, 4 to 7, 8 and more
        int most = 0;
        for (size_t i = 0; i + 3 < once.rgba.size() && once.rgba.size() == everyFrame.rgba.size(); i += 4) {
            int d = 0;
            for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(once.rgba[i + c]) - int(everyFrame.rgba[i + c])));
            if (d == 0) continue;
            ++pixels;
            ++byLevel[d >= 8 ? 3 : d >= 4 ? 2 : d >= 2 ? 1 : 0];
            most = std::max(most, d);
        }
        std::printf(
            "scaling once against scaling every frame: %ld of %zu pixels differ (%.2f %%), most by %d levels; "
            "by 1: %ld, 2-3: %ld, 4-7: %ld, 8 or more: %ld\n",
            pixels, once.rgba.size() / 4, 100.0 * pixels / std::max<size_t>(1, once.rgba.size() / 4), most, byLevel[0],
            byLevel[1], byLevel[2], byLevel[3]);
    }
    if (list) {
        headless.RenderOnly();
        PrintDrawList(headless.drawList());
    }
    if (played)
        std::printf("%ld frames on %s (%s), %zu games finished\n", frames, profile.c_str(),
                    extreme ? "extreme" : "normal", played->session->results().size());
    else
        std::printf("the %s screen on %s, %ld frames after the splash\n", screen.c_str(), profile.c_str(), frames);
    return 0;
}
