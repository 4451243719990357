// The floor for start-up to the first frame: a bare program linking the
// libraries the runner links for pictures, text and sound, that starts them
// the way the headless runner does (SDL's video on the dummy driver, a
// software renderer on a surface of the profile's size, SDL_image and
// SDL_ttf; headless opens no sound device), decodes exactly the pictures the
// first frame draws (given on the command line, as printed by
// `fw_frames --first-frame-pictures`) and draws them once.
//
//   fw_startup_floor WIDTH HEIGHT [PICTURE...]
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: fw_startup_floor WIDTH HEIGHT [PICTURE...]\n");
        return 2;
    }
    const int w = std::atoi(argv[1]), h = std::atoi(argv[2]);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    if (!renderer) return 1;
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    if (TTF_Init() != 0) return 1;
    // Linked as the runner links it; a headless run starts no sound.
    if (!Mix_Linked_Version()) return 1;
    std::vector<SDL_Texture*> pictures;
    for (int i = 3; i < argc; ++i) {
        SDL_Surface* s = IMG_Load(argv[i]);
        if (!s) return 1;
        pictures.push_back(SDL_CreateTextureFromSurface(renderer, s));
        SDL_FreeSurface(s);
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (SDL_Texture* t : pictures) {
        // At its own size, in the middle, where the splash shows its logo.
        int tw = 0, th = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
        const SDL_Rect at{(w - tw) / 2, (h - th) / 2, tw, th};
        SDL_RenderCopy(renderer, t, nullptr, &at);
    }
    SDL_RenderFlush(renderer);
    for (SDL_Texture* t : pictures) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return 0;
}
