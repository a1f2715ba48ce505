#include "media/Resample.h"

#include <algorithm>
#include <cmath>

namespace erudion::media {

namespace {

// The source pixels one output pixel of an axis is made of, and their weights (summing to 1).
struct Taps {
    int first = 0;
    std::vector<float> weights;
};

// Output pixel i's centre falls at (i + 0.5) / scale in the source; the triangle reaches one
// source pixel either side of it, or 1 / scale of them when shrinking.
std::vector<Taps> AxisTaps(int from, int to) {
    const double scale = double(to) / from;
    const double reach = std::max(1.0, 1.0 / scale);
    std::vector<Taps> taps(static_cast<size_t>(to));
    for (int i = 0; i < to; ++i) {
        const double centre = (i + 0.5) / scale;
        const int first = std::max(0, int(std::floor(centre - reach + 0.5)));
        const int last = std::min(from, int(std::ceil(centre + reach + 0.5)));
        Taps& t = taps[size_t(i)];
        double sum = 0;
        std::vector<double> w;
        for (int j = first; j < last; ++j) {
            const double distance = std::abs(j + 0.5 - centre) / reach;
            w.push_back(distance < 1 ? 1 - distance : 0);
            sum += w.back();
        }
        // The nearest pixel always weighs: trim the zero weights at the ends.
        size_t lo = 0, hi = w.size();
        while (lo < hi && w[lo] == 0) ++lo;
        while (hi > lo && w[hi - 1] == 0) --hi;
        t.first = first + int(lo);
        for (size_t k = lo; k < hi; ++k) t.weights.push_back(float(w[k] / sum));
    }
    return taps;
}

}  // namespace

std::vector<std::uint8_t> ScaleSmooth(std::span<const std::uint8_t> pixels, int width, int height,
                                      int channels, int toWidth, int toHeight) {
    if (width <= 0 || height <= 0 || channels <= 0 || toWidth <= 0 || toHeight <= 0 ||
        pixels.size() != size_t(width) * size_t(height) * size_t(channels))
        return {};
    if (width == toWidth && height == toHeight) return {pixels.begin(), pixels.end()};

    // Across first, into rows of the new width at full precision; then down.
    const std::vector<Taps> across = AxisTaps(width, toWidth);
    const std::vector<Taps> down = AxisTaps(height, toHeight);
    const size_t c = size_t(channels);
    std::vector<float> rows(size_t(height) * size_t(toWidth) * c);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = pixels.data() + size_t(y) * size_t(width) * c;
        float* out = rows.data() + size_t(y) * size_t(toWidth) * c;
        for (int x = 0; x < toWidth; ++x) {
            const Taps& t = across[size_t(x)];
            for (size_t k = 0; k < t.weights.size(); ++k) {
                const std::uint8_t* p = in + (size_t(t.first) + k) * c;
                for (size_t ch = 0; ch < c; ++ch) out[size_t(x) * c + ch] += t.weights[k] * p[ch];
            }
        }
    }
    std::vector<std::uint8_t> scaled(size_t(toHeight) * size_t(toWidth) * c);
    const size_t rowLength = size_t(toWidth) * c;
    std::vector<float> sum(rowLength);
    for (int y = 0; y < toHeight; ++y) {
        const Taps& t = down[size_t(y)];
        std::fill(sum.begin(), sum.end(), 0.0f);
        for (size_t k = 0; k < t.weights.size(); ++k) {
            const float* in = rows.data() + (size_t(t.first) + k) * rowLength;
            for (size_t i = 0; i < rowLength; ++i) sum[i] += t.weights[k] * in[i];
        }
        std::uint8_t* out = scaled.data() + size_t(y) * rowLength;
        for (size_t i = 0; i < rowLength; ++i)
            out[i] = std::uint8_t(std::clamp(std::lround(sum[i]), 0L, 255L));
    }
    return scaled;
}

}  // namespace erudion::media
