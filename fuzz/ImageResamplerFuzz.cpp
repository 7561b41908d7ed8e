#include "common/images/LanczosImageResampler.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

// Random images up to 64 x 64 with 1, 3 or 4 channels, a random part of them, resampled to random
// targets up to 256 x 256: every request within the limits succeeds, writes only its own buffer,
// gives the same bytes twice, and keeps a uniform part uniform.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 8)
        return 0;
    static const int channelChoices[] = { 1, 3, 4 };
    const int channels = channelChoices[data[0] % 3];
    const int width = 1 + data[1] % 64;
    const int height = 1 + data[2] % 64;
    const int areaX = data[3] % width;
    const int areaY = data[4] % height;
    const int areaWidth = 1 + data[5] % (width - areaX);
    const int areaHeight = 1 + data[6] % (height - areaY);
    const int targetWidth = 1 + data[7] % 256;
    const int targetHeight = 1 + (size > 8 ? data[8] : data[7] * 7) % 256;
    const bool uniform = (data[0] & 0x80) != 0;

    std::vector<std::uint8_t> image (static_cast<size_t> (width * height * channels));
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = uniform ? data[i % static_cast<size_t> (channels)] : data[(9 + i) % size];

    // The part of the image, packed on its own, as the image cache packs a clipped area.
    std::vector<std::uint8_t> area (static_cast<size_t> (areaWidth * areaHeight * channels));
    for (int y = 0; y < areaHeight; ++y)
        std::copy_n (image.begin() + ((areaY + y) * width + areaX) * channels, areaWidth * channels,
                     area.begin() + y * areaWidth * channels);

    const size_t outputSize = static_cast<size_t> (targetWidth * targetHeight * channels);
    std::vector<std::uint8_t> first (outputSize + 16, 0xA5), second (outputSize, 0);
    CorvaneGui::LanczosImageResampler resampler;
    if (! resampler.resample (area.data(), areaWidth, areaHeight, channels, first.data(), targetWidth, targetHeight))
        std::abort();
    for (size_t i = outputSize; i < first.size(); ++i)
        if (first[i] != 0xA5)
            std::abort();
    CorvaneGui::LanczosImageResampler other;
    if (! other.resample (area.data(), areaWidth, areaHeight, channels, second.data(), targetWidth, targetHeight))
        std::abort();
    if (! std::equal (second.begin(), second.end(), first.begin()))
        std::abort();
    if (uniform)
        for (size_t i = 0; i < outputSize; ++i)
            if (first[i] != area[i % static_cast<size_t> (channels)])
                std::abort();
    return 0;
}
