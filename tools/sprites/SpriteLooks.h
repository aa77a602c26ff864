#pragma once

#include "SpriteMath.h"

#include <QImage>
#include <QString>

#include <cstdint>

namespace vantrel::sprites {

// The kinds of optical artefact the generator can draw.
enum class Look {
    glow,          // soft glow: hot centre, long scattered-light tail
    fringeGlow,    // glow with a chromatic fringe ring
    haze,          // broad, uneven veil
    edgeGlare,     // glare at the frame edge: a tall sliver with a fan towards +x
    aperture,      // aperture ghost: a regular polygon (sides) or circle with rim and dust
    disc,          // out-of-focus disc: filled, soft-edged, a little brighter at its rim; with
                   // `count` sides a polygon (the image of a bladed stop), else round
    splitAperture, // aperture ghost tinted differently on each half
    blob,          // soft spot with a faint rim
    metalSpot,     // coated-glass spot: mottled disc with a strong chromatic rim
    ring,          // thin coloured hoop
    chromaRing,    // rainbow-fringed ring, brighter on its lower side
    chromaCenter,  // hot core inside a rainbow ring
    streak,        // horizontal anamorphic streak
    streakBundle,  // several streaks, parallel or fanned through the centre
    dash,          // short rounded bar(s), stacked `count` times
    lines,         // thin horizontal lines of different lengths
    star,          // hot core with `count` diffraction spikes
    glint,         // small four-point glint with faint diagonals
    rays,          // many thin rays of random length
    caustic,       // bright crescent arc with chromatic fringes
    cusp,          // two caustic arcs meeting at a bright cusp
    arc,           // arcs of circles (hoops seen edge-on)
    ghostRow,      // a row of small ghosts along the horizontal
    ghostFan,      // small hexagonal ghosts in a loose cluster; phase > 0: a line of round ones
    quasar,        // core with two opposite jets and a tilted halo ring
    moon,          // the moon; `phase` selects full, crescent, sliver, dark, eclipsed
    skySun,        // the sun low in the sky: limb-darkened disc and halo
    eclipseRing,   // annular eclipse: a ring of fire
    eclipseCorona, // total eclipse: black disc, corona streamers
    sunPhoto,      // a photographed sun with rays and its own small flares (opaque, on black)
    rainbow,       // a rainbow arc
};

// Everything needed to draw one sprite file.
struct SpriteSpec {
    QString fileName;
    Look look = Look::glow;
    int width = 256;
    int height = 256;
    Rgb color{1, 1, 1};
    Rgb color2{1, 1, 1};
    int count = 0;       // sides, spikes, bars or ghosts, by look
    double softness = 0; // 0 crisp .. 1 very blurred
    double phase = 0;    // look-specific variant value
    double gain = 1;     // overall level of the light
    double bloom = 0;    // star: a broad glow of its own colour around the spikes
    std::uint32_t seed = 0;
    bool opaque = false; // written as a JPEG on black rather than a PNG with alpha
};

// The spec for a sprite file name: a hand-tuned entry for every name the built-in presets
// use, else one read from the words of the name (colour words, shape words, "blur"), so an
// unknown name still gets a sensible soft glow.
SpriteSpec specFor(const QString &fileName);

// Draws a spec: ARGB32 with alpha from brightness for PNGs, RGB32 on black for JPEGs.
// The result is exactly zero over the outer 4% of each side. With `cutLevel`, also reports the
// most light (in levels of 255, at any one pixel) that the final safety window took away: the
// looks are meant to have faded out on their own before it, so anything above a few levels
// shows as an edge.
QImage drawSprite(const SpriteSpec &spec, double *cutLevel = nullptr);

} // namespace vantrel::sprites
