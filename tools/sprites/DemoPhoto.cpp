#include "DemoPhoto.h"

#include "SpriteMath.h"

#include <QPainter>
#include <QPainterPath>

#include <thread>
#include <vector>

namespace vantrel::sprites {

namespace {

constexpr std::uint32_t kSeed = 0x11a2d;
constexpr double kHorizon = 0.63;
constexpr double kSunX = 0.7, kSunY = 0.47;

double farRidge(double u)
{
    return 0.555 + 0.05 * (fbm(u * 3.2, 1.7, kSeed, 5) - 0.5) * 2 - 0.02 * std::sin(u * 5.1);
}

double nearRidge(double u)
{
    return 0.6 + 0.045 * (fbm(u * 2.1 + 4, 3.3, kSeed + 1, 5) - 0.5) * 2 + 0.015 * std::sin(u * 7.3 + 1);
}

double duneLine(double u)
{
    return 0.69 + 0.035 * std::sin(u * 4.2 + 0.6) + 0.02 * (fbm(u * 5, 8.1, kSeed + 2, 3) - 0.5);
}

Rgb skyColour(double u, double v, double aspect)
{
    const double t = clamp01(v / kHorizon);
    Rgb sky = lerp(Rgb{0.05, 0.09, 0.24}, Rgb{0.42, 0.33, 0.45}, std::pow(t, 1.3));
    sky = lerp(sky, Rgb{1.0, 0.55, 0.25}, smoothstep(0.55, 1.0, t));
    const double d = std::hypot((u - kSunX) * aspect, v - kSunY);
    const Rgb sunLight{1.0, 0.72, 0.42};
    sky += sunLight * (0.55 * std::exp(-d / 0.06) + 0.35 * std::exp(-d / 0.3));
    // Thin evening clouds, lit from below near the sun.
    const double band = smoothstep(0.12, 0.25, v) * (1 - smoothstep(0.4, 0.5, v));
    const double clouds = smoothstep(0.52, 0.72, fbm(u * 3.5, v * 16, kSeed + 3, 6)) * band;
    const Rgb cloudColour = lerp(Rgb{0.22, 0.16, 0.26}, Rgb{1.0, 0.6, 0.35}, std::exp(-d / 0.35));
    sky = lerp(sky, cloudColour, clouds * 0.8);
    if (d < 0.016) // the sun's disc, just above the ridge
        sky = Rgb{4.0, 3.4, 2.4};
    return sky;
}

Rgb sceneColour(double u, double v, double aspect)
{
    const double haze = std::exp(-std::hypot((u - kSunX) * aspect, v - kSunY) / 0.35);
    if (v < farRidge(u))
        return skyColour(u, v, aspect);
    if (v < nearRidge(u)) {
        const Rgb hills{0.36, 0.25, 0.33};
        return lerp(hills, Rgb{0.95, 0.55, 0.32}, 0.45 * haze + 0.1);
    }
    if (v < duneLine(u)) {
        const double tex = fbm(u * 40, v * 30, kSeed + 4, 4);
        const Rgb scrub{0.2, 0.13, 0.12};
        return lerp(scrub * (0.8 + 0.4 * tex), Rgb{0.8, 0.45, 0.26}, 0.3 * haze);
    }
    // Sand: wind ripples catching the low light, darker towards the viewer.
    const double depth = smoothstep(duneLine(u), 1.0, v);
    const double ripple =
        0.5 + 0.5 * std::sin(u * 260 * (1 - 0.5 * depth) + v * 90 + 12 * fbm(u * 6, v * 6, kSeed + 5, 4));
    const Rgb lit{0.95, 0.58, 0.3}, shade{0.32, 0.18, 0.14};
    Rgb sand = lerp(lit, shade, 0.35 + 0.45 * depth) * (0.85 + 0.25 * ripple * (1 - depth * 0.6));
    sand = sand * (0.9 + 0.2 * fbm(u * 80, v * 80, kSeed + 6, 3));
    return lerp(sand, Rgb{1.0, 0.6, 0.35}, 0.15 * haze);
}

// The rock the lizard sits on: a rounded boulder whose outline is roughened by noise.
double rockInside(double u, double v, double aspect)
{
    const double x = (u - 0.31) * aspect / 0.34, y = (v - 0.9) / 0.15;
    const double rough = 0.12 * (fbm(u * 18, v * 18, kSeed + 7, 4) - 0.5);
    return 1 - smoothstep(0.98, 1.0, std::hypot(x, y * (y < 0 ? 1.0 : 0.6)) + rough);
}

Rgb rockColour(double u, double v, double aspect, const Rgb &behind)
{
    const double inside = rockInside(u, v, aspect);
    if (inside <= 0)
        return behind;
    const double tex = fbm(u * 60, v * 60, kSeed + 8, 5);
    // Lit from behind: darker towards the viewer, a little warmer towards its top.
    const double top = smoothstep(0.97, 0.76, v);
    Rgb rock = lerp(Rgb{0.07, 0.045, 0.04}, Rgb{0.2, 0.12, 0.08}, top) * (0.65 + 0.7 * tex);
    // Rim light along the edge that faces the sun (up and to the right).
    const double edge = inside - rockInside(u + 0.0025, v - 0.004, aspect);
    rock += Rgb{1.0, 0.55, 0.28} * (std::max(0.0, edge) * 0.9);
    return lerp(behind, rock, inside);
}

// The body and tail alone, or with the legs and toes.
QPainterPath lizardPath(bool withLegs)
{
    // In a 1000 x 400 frame: nose at the right, tail curling down to the left.
    QPainterPath body;
    body.moveTo(1000, 205);                     // snout
    body.cubicTo(975, 185, 930, 175, 880, 180); // top of the head
    body.cubicTo(850, 170, 820, 172, 790, 182); // neck
    body.cubicTo(700, 170, 560, 170, 470, 195); // back
    body.cubicTo(380, 210, 280, 230, 180, 262); // base of the tail
    body.cubicTo(100, 290, 40, 330, 0, 372);    // tail tip
    body.cubicTo(50, 338, 120, 300, 200, 278);
    body.cubicTo(300, 255, 390, 240, 470, 236); // belly
    body.cubicTo(600, 236, 720, 232, 800, 225);
    body.cubicTo(850, 228, 900, 232, 940, 226);
    body.cubicTo(970, 222, 992, 214, 1000, 205);
    body.closeSubpath();
    const auto leg = [](QPainterPath &path, QPointF hip, QPointF knee, QPointF foot, double thickness) {
        QPainterPath line;
        line.moveTo(hip);
        line.quadTo(knee, foot);
        QPainterPathStroker stroker;
        stroker.setWidth(thickness);
        stroker.setCapStyle(Qt::RoundCap);
        path.addPath(stroker.createStroke(line));
        // Toes.
        for (int i = -1; i <= 1; ++i) {
            QPainterPath toe;
            toe.moveTo(foot);
            toe.lineTo(foot + QPointF(18 + 4 * i, 8 * i + 4));
            QPainterPathStroker toeStroker;
            toeStroker.setWidth(5);
            toeStroker.setCapStyle(Qt::RoundCap);
            path.addPath(toeStroker.createStroke(toe));
        }
    };
    if (!withLegs)
        return body;
    QPainterPath legs;
    legs.setFillRule(Qt::WindingFill);
    leg(legs, {760, 215}, {800, 250}, {790, 282}, 22);
    leg(legs, {720, 218}, {680, 255}, {700, 284}, 20);
    leg(legs, {500, 225}, {540, 270}, {520, 292}, 26);
    leg(legs, {460, 228}, {410, 265}, {430, 292}, 24);
    return body.united(legs).simplified();
}

} // namespace

QImage DemoPhoto::draw()
{
    const int w = kWidth, h = kHeight;
    const double aspect = double(w) / h;
    QImage image(w, h, QImage::Format_RGB32);

    const auto drawRows = [&](int from, int to) {
        for (int py = from; py < to; ++py) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(py));
            for (int px = 0; px < w; ++px) {
                const double u = (px + 0.5) / w, v = (py + 0.5) / h;
                Rgb c = rockColour(u, v, aspect, sceneColour(u, v, aspect));
                const double vignette = 1 - 0.38 * std::pow(std::hypot(u - 0.5, (v - 0.5) * 0.8) / 0.65, 2);
                c = c * vignette;
                const double grain = (valueNoise(px * 0.7, py * 0.7, kSeed + 9) - 0.5) * 0.05;
                const auto channel = [&](double x) {
                    return int(std::lround(255 * clamp01(1 - std::exp(-1.35 * std::max(0.0, x)) + grain)));
                };
                line[px] = qRgb(channel(c.r), channel(c.g), channel(c.b));
            }
        }
    };
    // The photo is the largest single image the generator makes: split it over two threads.
    std::thread half([&] { drawRows(0, h / 2); });
    drawRows(h / 2, h);
    half.join();

    // The lizard, backlit on the rock: a dark silhouette whose edges facing the sun (up and to
    // the right) catch a warm rim of light, drawn on its own layer and softened a little so it
    // sits in the photo's depth of field.
    QTransform place;
    place.translate(w * 0.165, h * 0.628);
    place.scale(w * 0.00036, w * 0.00036);
    place.rotate(-4);
    QPainterPath lizard = place.map(lizardPath(true));
    lizard.setFillRule(Qt::WindingFill); // overlapping toe strokes must not cut holes
    // The rim catches the body's edges; the thin legs and toes stay in shadow.
    const QPainterPath body = place.map(lizardPath(false));
    const QRect bounds = lizard.boundingRect().toAlignedRect().adjusted(-8, -8, 8, 8);
    QImage layer(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter painter(&layer);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-bounds.topLeft());
        painter.fillPath(lizard, QColor(22, 14, 10));
        painter.fillPath(body.subtracted(body.translated(-2.2, 3.0)), QColor(255, 160, 85));
        painter.fillPath(body.subtracted(body.translated(-1.0, 1.4)), QColor(255, 215, 150));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 190, 120));
        painter.drawEllipse(place.map(QPointF(935, 196)), 2.6, 2.6);
    }
    const QSize softened = bounds.size() * 0.6;
    layer = layer.scaled(softened, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .scaled(bounds.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&image);
    painter.drawImage(bounds.topLeft(), layer);
    painter.end();
    return image;
}

} // namespace vantrel::sprites
