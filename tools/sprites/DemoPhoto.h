#pragma once

#include <QImage>

namespace vantrel::sprites {

// The welcome sheet's demonstration photo: a desert lizard on a rock, backlit against a low
// evening sun, with haze, a soft depth of field and film grain, so a flare dragged over it
// looks at home. 2400 x 1600, deterministic.
class DemoPhoto {
public:
    static constexpr int kWidth = 2400;
    static constexpr int kHeight = 1600;
    static QImage draw();
};

} // namespace vantrel::sprites
