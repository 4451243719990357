#pragma once
// The references for the cost of a drawn frame. Each draws one captured draw
// list with bare SDL calls on the game's own renderer, target and textures
// (so the render target format and the pictures are the same by
// construction), and is timed beside the game's backend drawing that same
// list, interleaved:
//   - Floor: the cheapest way SDL draws that picture. Every quad is looked at
//     once, ahead of time: nothing is drawn for a quad of alpha 0, a solid
//     rectangle is a fill (without blending when opaque), a straight
//     rectangle of a picture is a copy (without blending when the picture and
//     its colour are opaque), anything else is triangles; runs of the same
//     fill or texture are one call. Timing it measures SDL alone.
//   - PictureFloor: the floor for a frame with a full-screen picture (a
//     background, the dialog's background, the title picture): as Floor, but
//     a picture drawn at another size than its own over much of the target
//     (an eighth or more) is drawn as a plain copy of a texture already at
//     the size it is drawn, cut to the target, made once ahead of time (and
//     without blending when opaque): what drawing such a picture cannot go
//     below, however it is scaled.
//   - PerBatch: a plain loop, one SDL_RenderGeometry per batch with every
//     quad split the same way, what a first backend would write.
#include <memory>
#include <vector>

#include "platform/Renderer.h"
#include "platform/Types.h"

namespace eng {
class SdlBackend;
}

namespace bench {

class RefSdlLoop {
public:
    enum class Kind { Floor, PictureFloor, PerBatch };
    // Prepares the list (vertices in the backend's target pixels). The list
    // and the backend must outlive the loop; the list is not read again.
    RefSdlLoop(Kind kind, eng::SdlBackend& backend, const eng::Renderer& list, const eng::Affine& glToPixels);
    ~RefSdlLoop();
    RefSdlLoop(const RefSdlLoop&) = delete;
    RefSdlLoop& operator=(const RefSdlLoop&) = delete;

    // Clears the target to black, draws the list and flushes.
    void drawFrame();
    int drawCalls() const;

private:
    struct Impl;
    struct Command;
    static void prescale(Impl& impl, Command& command);
    std::unique_ptr<Impl> m_impl;
    std::vector<Command> m_commands;
};

}  // namespace bench
