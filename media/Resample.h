#pragma once
// Scaling a decoded picture to the size it is drawn at, smoothly both ways: a triangle (linear)
// filter, widened when shrinking so that every source pixel counts. The same arithmetic on every
// system: the Windows program draws with it, since the system's own scaler is not smooth
// everywhere it runs (Wine answers every interpolation mode with the nearest pixel).
#include <cstdint>
#include <span>
#include <vector>

namespace erudion::media {

// Pixels of `channels` bytes each, rows top first with no padding, from width x height to
// toWidth x toHeight; every channel is filtered alike. The same size gives the same bytes.
std::vector<std::uint8_t> ScaleSmooth(std::span<const std::uint8_t> pixels, int width, int height,
                                      int channels, int toWidth, int toHeight);

}  // namespace erudion::media
