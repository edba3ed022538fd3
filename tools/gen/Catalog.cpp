/*
 * Places a scene's cat by translating to its eyes before scaling, keeping px matched.
 */
#include "Catalog.h"

namespace gen {

void catFrame(Pen& p, int w, int h, double atX, double atY, double eyeX, double eyeY, double s) {
    const Frame f{w, h, atX, atY};
    cairo_translate(p.cr, f.x(eyeX), f.y(eyeY));
    cairo_scale(p.cr, s, s);
    p.px = 1.0 / s;
}

}  // namespace gen
