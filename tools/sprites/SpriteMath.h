#pragma once

// Small, deterministic building blocks for the generated optical artefacts: colours as linear
// light, falloff curves, shapes with soft edges, a spectrum and lattice noise. Everything is
// pure and seeded explicitly, so the same input always draws the same pixels on every machine.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string_view>

namespace vantrel::sprites {

constexpr double kPi = std::numbers::pi;

// Linear-light emission. Values above 1 are allowed: they roll off to white when written.
struct Rgb {
    double r = 0, g = 0, b = 0;
    Rgb operator+(const Rgb &o) const { return {r + o.r, g + o.g, b + o.b}; }
    Rgb operator-(const Rgb &o) const { return {r - o.r, g - o.g, b - o.b}; }
    Rgb operator*(double k) const { return {r * k, g * k, b * k}; }
    Rgb operator*(const Rgb &o) const { return {r * o.r, g * o.g, b * o.b}; }
    Rgb &operator+=(const Rgb &o)
    {
        r += o.r;
        g += o.g;
        b += o.b;
        return *this;
    }
    double maxChannel() const { return std::max({r, g, b}); }
};

inline Rgb lerp(const Rgb &a, const Rgb &b, double t)
{
    return a * (1 - t) + b * t;
}

inline double clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

inline double smoothstep(double edge0, double edge1, double x)
{
    const double t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

inline double gauss(double d, double sigma)
{
    const double t = d / sigma;
    return std::exp(-t * t);
}

// A glare halo: bright near the centre, a long power-law tail like scattered light in a lens.
inline double halo(double r, double r0, double power)
{
    return 1.0 / (1.0 + std::pow(r / r0, power));
}

// Scattered light as it spreads in a real lens: the power-law halo above under a Gaussian
// envelope of width `reach`, so the tail stays long and soft yet reaches nothing with zero
// slope, never stopping at a radius.
inline double glare(double r, double r0, double power, double reach)
{
    return halo(r, r0, power) * gauss(r, reach);
}

// A flat-topped envelope: about 1 well inside `reach`, then gone within a short distance beyond
// it, with zero slope everywhere. Ends rays and streaks of different lengths without a rim.
inline double fadeOut(double r, double reach)
{
    const double t = r / reach, t2 = t * t;
    return std::exp(-t2 * t2);
}

// 1 inside radius `inner`, falling smoothly to exactly 0 at radius 1.
inline double radialWindow(double r, double inner = 0.7)
{
    return 1.0 - smoothstep(inner, 1.0, r);
}

// The same along one axis, for long sprites.
inline double axisWindow(double t, double inner = 0.7)
{
    return 1.0 - smoothstep(inner, 1.0, std::abs(t));
}

// Soft-edged "inside" of a shape given a distance-like metric d and the shape's radius.
inline double softInside(double d, double radius, double softness)
{
    return 1.0 - smoothstep(radius - softness, radius + softness, d);
}

// A metric whose level sets are regular polygons with `sides` corners (1 on the polygon of
// circumradius 1), rotated by `rotation`; roundness 0 is the polygon, 1 a circle.
inline double polygonMetric(double x, double y, int sides, double rotation, double roundness = 0)
{
    const double r = std::hypot(x, y);
    if (sides < 3 || r == 0)
        return r;
    const double segment = 2 * kPi / sides;
    double a = std::atan2(y, x) - rotation;
    a = a - segment * std::floor(a / segment) - segment / 2;
    const double polygon = r * std::cos(a) / std::cos(segment / 2);
    return polygon + (r - polygon) * roundness;
}

// A visible-spectrum colour: t = 0 deep red through yellow, green, cyan, blue to 1 violet.
inline Rgb spectrum(double t)
{
    const auto bump = [](double x, double centre, double width) {
        return std::exp(-std::pow((x - centre) / width, 2));
    };
    return {bump(t, 0.12, 0.2) + 0.35 * bump(t, 1.0, 0.12), bump(t, 0.45, 0.18), bump(t, 0.78, 0.18) * 1.1};
}

inline std::uint32_t hash32(std::uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

inline std::uint32_t hashName(std::string_view text)
{
    std::uint32_t h = 2166136261U; // FNV-1a: stable across runs, unlike Qt's seeded hashes
    for (const char c : text) {
        h ^= std::uint8_t(c);
        h *= 16777619U;
    }
    return h;
}

// A uniform value in [0, 1) for the lattice point (i, j) and a seed.
inline double lattice(int i, int j, std::uint32_t seed)
{
    return hash32(std::uint32_t(i) * 73856093U ^ std::uint32_t(j) * 19349663U ^ hash32(seed)) / 4294967296.0;
}

// Smooth value noise in [0, 1).
inline double valueNoise(double x, double y, std::uint32_t seed)
{
    const double fx = std::floor(x), fy = std::floor(y);
    const int i = int(fx), j = int(fy);
    const double tx = x - fx, ty = y - fy;
    const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const double a = lattice(i, j, seed), b = lattice(i + 1, j, seed);
    const double c = lattice(i, j + 1, seed), d = lattice(i + 1, j + 1, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Fractal sum of value noise, roughly in [0, 1).
inline double fbm(double x, double y, std::uint32_t seed, int octaves, double gain = 0.5)
{
    double sum = 0, amplitude = 0.5, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amplitude * valueNoise(x, y, seed + std::uint32_t(o) * 1013U);
        norm += amplitude;
        x *= 2.03;
        y *= 2.03;
        amplitude *= gain;
    }
    return sum / norm;
}

// Periodic 1-D noise around a circle: `cells` random values on the angle, smoothly joined.
inline double angularNoise(double angle, int cells, std::uint32_t seed)
{
    const double t = (angle / (2 * kPi) + 0.5) * cells;
    const double f = std::floor(t);
    const int i = int(f);
    const double u = t - f, s = u * u * (3 - 2 * u);
    const auto at = [&](int k) { return lattice(((k % cells) + cells) % cells, 7, seed); };
    return at(i) + (at(i + 1) - at(i)) * s;
}

} // namespace vantrel::sprites
