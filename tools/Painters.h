#pragma once
// The picture painters, one per base name. Each draws in the normal variant's
// pixel space (w x h); the generator scales the context for the other sizes.
#include <cairo.h>

#include <functional>
#include <map>
#include <string>

namespace fw::gen {

using Painter = std::function<void(cairo_t* cr, double w, double h)>;
using PainterTable = std::map<std::string, Painter>;

void addBallPainters(PainterTable& table);
void addPaddlePainters(PainterTable& table);
void addMenuPainters(PainterTable& table);
void addBackgroundPainters(PainterTable& table);
void addClassicPainters(PainterTable& table);
void addAssistPainters(PainterTable& table);

inline PainterTable allPainters() {
    PainterTable t;
    addBallPainters(t);
    addPaddlePainters(t);
    addMenuPainters(t);
    addBackgroundPainters(t);
    addClassicPainters(t);
    addAssistPainters(t);
    return t;
}

}  // namespace fw::gen
