#pragma once
// The reference for the cost of a rendered frame: a bare SDL loop on a
// software renderer drawing off-screen exactly the quads of one captured game
// frame, with the same pictures, one SDL_RenderGeometry call per batch.
#include <memory>
#include <string>
#include <vector>

#include "platform/Renderer.h"
#include "platform/Types.h"

namespace bench {

class RefSdlLoop {
public:
    // Copies the draw list (vertices in target pixels) and loads every
    // texture it uses from its picture file. A texture without a file (text,
    // the 1x1 white) becomes a white picture of the same pixel size.
    RefSdlLoop(const eng::Renderer& list, const eng::Affine& glToPixels, int width, int height);
    ~RefSdlLoop();
    RefSdlLoop(const RefSdlLoop&) = delete;
    RefSdlLoop& operator=(const RefSdlLoop&) = delete;

    // Clears to black, draws every batch and presents.
    void drawFrame();
    int drawCalls() const { return static_cast<int>(m_batches.size()); }
    int texturesFromFiles() const { return m_fromFiles; }
    int texturesStandIn() const { return m_standIns; }

private:
    struct Impl;
    struct Batch {
        int texture;  // index into the loaded textures
        bool additive;
        unsigned firstVertex, vertexCount;
    };
    std::unique_ptr<Impl> m_impl;
    std::vector<Batch> m_batches;
    std::vector<int> m_indices;
    int m_fromFiles = 0, m_standIns = 0;
};

}  // namespace bench
