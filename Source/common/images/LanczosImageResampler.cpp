/*
 * Scales packed byte pictures with a windowed sinc filter, first down the columns into a float
 * buffer, then along that buffer's rows into the target. resample checks the request, updates the
 * filter banks, then the position tables, which pull filters out of the banks. That order matters:
 * a table keeps raw pointers into a bank and compares the bank's generation to learn that they are
 * stale. The pixel loops then take dot products of a filter with a stretch of an edge-extended
 * line. Banks, tables and buffers persist between calls, so repeated sizes skip the kernel work,
 * and one object must not run two calls at once.
 */
#include "common/images/LanczosImageResampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace CorvaneGui
{
namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr int lobes = 3;
// Bytes of source and intermediate rows that one batch of the vertical pass aims to keep in cache.
constexpr double cacheBudgetBytes = 5500000.0;
// Floats of filter storage per block before a block holds fewer than 256 filters.
constexpr std::int64_t blockFloatBudget = 1 << 20;

// Per-channel sums of products, each channel summed in single precision. Even and odd taps run in
// separate sums so that successive additions do not wait on each other.
template <int channels>
inline void dotProduct (const float* filter, const float* line, int taps, float* sums)
{
    // The filter repeats each weight once per channel, so filter and line share one index: 6 taps
    // of 3 channels walk 18 floats of both.
    float even[channels] = {};
    float odd[channels] = {};
    int i = 0;
    for (; i + 2 <= taps; i += 2)
    {
        for (int c = 0; c < channels; ++c)
            even[c] += filter[i * channels + c] * line[i * channels + c];
        for (int c = 0; c < channels; ++c)
            odd[c] += filter[(i + 1) * channels + c] * line[(i + 1) * channels + c];
    }
    // Takes the last tap of an odd count. The banks here give even counts, 2 × halfWidth.
    for (; i < taps; ++i)
        for (int c = 0; c < channels; ++c)
            even[c] += filter[i * channels + c] * line[i * channels + c];
    for (int c = 0; c < channels; ++c)
        sums[c] = even[c] + odd[c];
}

// One channel: four running partial sums so the products run four wide.
template <>
inline void dotProduct<1> (const float* filter, const float* line, int taps, float* sums)
{
    // With 6 taps one group of four runs, and taps 4 and 5 are then added to acc[0].
    float acc[4] = {};
    int i = 0;
    for (; i + 4 <= taps; i += 4)
        for (int j = 0; j < 4; ++j)
            acc[j] += filter[i + j] * line[i + j];
    for (; i < taps; ++i)
        acc[0] += filter[i] * line[i];
    sums[0] = (acc[0] + acc[1]) + (acc[2] + acc[3]);
}

// Picks a loop whose channel count is fixed at compile time. The default case handles four floats
// per tap, so other counts must be refused beforehand, as isWithinLimits does.
inline void dotProduct (int channels, const float* filter, const float* line, int taps, float* sums)
{
    switch (channels)
    {
        case 1: dotProduct<1> (filter, line, taps, sums); break;
        case 3: dotProduct<3> (filter, line, taps, sums); break;
        default: dotProduct<4> (filter, line, taps, sums); break;
    }
}

// The negative lobes of the kernel can push a sum below 0 or above 255, and converting such a
// float to a byte is undefined, so the limit comes first. Adding 0.5 then rounds: 127.5 becomes
// 128, and 255.5 truncates to 255.
inline std::uint8_t toByte (float value)
{
    const float limited = std::clamp (value, 0.0f, 255.0f);
    return static_cast<std::uint8_t> (limited + 0.5f);
}

// Works out the margins as ResamplePositionTable::update does, but without a bank and in 64 bits,
// so a request can be measured before anything is allocated. Both must stay in step. For 100
// samples to 50, scale 2 and halfWidth 6: offset 0.5 gives a leading margin of 6 - 0 - 1 = 5, and
// the last position 98.5 gives 98 + 6 - 100 + 1 = 5.
std::int64_t positionTableMargins (int length, int outputLength, double scale, int halfWidth, std::int64_t& leading)
{
    const double offset = (scale - 1.0) / 2.0;
    leading = std::max<std::int64_t> (0, halfWidth - static_cast<std::int64_t> (std::floor (offset)) - 1);
    const double last = (outputLength - 1) * scale + offset;
    return std::max<std::int64_t> (0, static_cast<std::int64_t> (std::floor (last)) + halfWidth - length + 1);
}

// Same result as the bank's halfWidth: 3 for any enlargement, 6 when halving.
int halfWidthFor (double scale)
{
    const double c = scale <= 1.0 ? 1.0 : 1.0 / scale;
    return static_cast<int> (std::ceil (lobes / c));
}
} // namespace

bool AlignedFloats::ensure (std::int64_t count)
{
    if (count <= capacity && start != nullptr)
        return true;
    // 16 spare floats so the start can be moved up to a 16-byte boundary.
    std::unique_ptr<float[]> fresh (new (std::nothrow) float[static_cast<std::size_t> (count + 16)]);
    // On failure the old buffer, start and capacity stay as they were.
    if (fresh == nullptr)
        return false;
    auto address = reinterpret_cast<std::uintptr_t> (fresh.get());
    start = reinterpret_cast<float*> ((address + 15) & ~static_cast<std::uintptr_t> (15));
    // Frees the previous array, so pointers taken from get() before a growth are dead from here
    // on.
    storage = std::move (fresh);
    capacity = count;
    return true;
}

bool LanczosFilterBank::update (double lobesIn, double scale, int channelsIn)
{
    if (lobesIn == lastLobes && scale == lastScale && channelsIn == lastChannels && ! blocks.empty())
        return false;
    lastLobes = lobesIn;
    lastScale = scale;
    lastChannels = channelsIn;
    ++generation;

    channels = channelsIn;
    // When shrinking, c lowers the cut-off and stretches the kernel over more source pixels, which
    // keeps fine detail from aliasing. Scale 2 gives c 0.5, support 6 and 12 taps; enlarging keeps
    // c at 1 and 6 taps.
    c = scale <= 1.0 ? 1.0 : 1.0 / scale;
    piC = pi * c;
    piCThird = pi * c / 3.0;
    support = 3.0 / c;
    halfWidth = static_cast<int> (std::ceil (3.0 / c));
    taps = 2 * halfWidth;
    // Rounded up to a multiple of four floats so that each slot starts on a 16-byte boundary like
    // its block: 6 taps of 3 channels take 20 floats, not 18.
    stride = (taps * channels + 3) & ~3;

    // Clearing the phase table is what empties the bank. The blocks keep their memory and are
    // filled again from the first slot, so older filter pointers now lead to space that will be
    // overwritten.
    phaseTable.assign (phaseSteps + 1, nullptr);
    // A stride of 4800 floats gives 218 filters per block; strides up to 4096 give the full 256.
    filtersPerBlock = static_cast<int> (std::clamp<std::int64_t> (blockFloatBudget / stride, 1, 256));
    if (blocks.empty())
        blocks.resize (1);
    currentBlock = 0;
    usedInBlock = 0;
    return true;
}

// Hands out the next free slot, or null when memory runs out, in which case no slot is used up.
// Within one generation each call asks a block for the same size, so ensure can replace a block's
// memory at its first slot but not under filters already made.
float* LanczosFilterBank::nextSlot()
{
    if (usedInBlock == filtersPerBlock)
    {
        ++currentBlock;
        usedInBlock = 0;
    }
    if (static_cast<std::size_t> (currentBlock) >= blocks.size())
        blocks.resize (static_cast<std::size_t> (currentBlock) + 1);
    auto& block = blocks[static_cast<std::size_t> (currentBlock)];
    if (! block.ensure (static_cast<std::int64_t> (stride) * filtersPerBlock + 16))
        return nullptr;
    return block.get() + static_cast<std::int64_t> (stride) * usedInBlock++;
}

const float* LanczosFilterBank::getFilter (double fraction)
{
    // Rounds to the nearest phase. A fraction of 0.9996 gives index 1000, the next whole pixel,
    // which is why the table has phaseSteps + 1 entries.
    const int index = std::clamp (static_cast<int> (fraction * phaseSteps + 0.5), 0, phaseSteps);
    if (phaseTable[static_cast<std::size_t> (index)] != nullptr)
        return phaseTable[static_cast<std::size_t> (index)];

    float* filter = nextSlot();
    if (filter == nullptr)
        return nullptr;

    // Tap i (from -e to e-1) lies at distance t = i + g from the quantised position. The sines of
    // successive taps follow sin(x + d) = 2 cos(d) sin(x) - sin(x - d), one recurrence per factor.
    const double g = 1.0 - static_cast<double> (index) / phaseSteps;
    // A tap falls exactly on the position at index 0 (g = 1, tap halfWidth - 1) or index 1000 (g =
    // 0, tap halfWidth). There the quotient below would be 0 / 0, so its limit, piC × piCThird, is
    // used instead.
    const bool hasCentreTap = std::abs (g - 1.0) < 0x1p-42 || std::abs (g) < 0x1p-42;
    const double firstT = -halfWidth + g;
    const double twoCosSinc = 2.0 * std::cos (piC);
    const double twoCosWindow = 2.0 * std::cos (piCThird);
    // Each recurrence needs the sine at the first tap and the one a step before it.
    double sincPrevious = std::sin (piC * (firstT - 1.0));
    double sincCurrent = std::sin (piC * firstT);
    double windowPrevious = std::sin (piCThird * (firstT - 1.0));
    double windowCurrent = std::sin (piCThird * firstT);

    double sum = 0.0;
    for (int tap = 0; tap < taps; ++tap)
    {
        const double t = firstT + tap;
        double weight;
        if (hasCentreTap && std::abs (t) < 0x1p-42)
            weight = piC * piCThird;
        else
            weight = sincCurrent * windowCurrent / (t * t);
        // When the support is not whole, halfWidth reaches past it by less than one tap, so just
        // the two end taps can fall outside. At scale 1.5 the support is 4.5 and halfWidth 5: with
        // g = 0.2 the first tap lies at -4.8 and is dropped.
        if ((tap == 0 && t < -support) || (tap == taps - 1 && t > support))
            weight = 0.0;
        filter[tap] = static_cast<float> (weight);
        // Adds the weight as rounded to float, so the sum matches what is stored.
        sum += static_cast<double> (filter[tap]);

        const double sincNext = twoCosSinc * sincCurrent - sincPrevious;
        sincPrevious = sincCurrent;
        sincCurrent = sincNext;
        const double windowNext = twoCosWindow * windowCurrent - windowPrevious;
        windowPrevious = windowCurrent;
        windowCurrent = windowNext;
    }
    // Makes the weights add up to 1, so flat areas keep their level. It also cancels the constant
    // factor of the kernel, which the weights above leave out.
    const double normaliser = 1.0 / sum;
    for (int tap = 0; tap < taps; ++tap)
        filter[tap] = static_cast<float> (static_cast<double> (filter[tap]) * normaliser);

    // Widen in place from the last weight backwards: weight j fills floats j × channels onwards.
    if (channels > 1)
        for (int tap = taps; --tap >= 0;)
            for (int ch = channels; --ch >= 0;)
                filter[tap * channels + ch] = filter[tap];

    // Entered once the filter is complete. Later samples of the same phase share it: at scale 2
    // every position ends in .5, so one filter, index 500, serves the whole axis.
    phaseTable[static_cast<std::size_t> (index)] = filter;
    return filter;
}

// Turns each output index into a source position and stores its filter and first tap. The bank
// must already be updated for the same scale and channels, since the generation check and the byte
// offsets rely on it. A filter that could not be made is stored as null, which resample looks for.
void ResamplePositionTable::update (int sourceLength, int outputLength, double startOffset, LanczosFilterBank& bank)
{
    if (sourceLength == lastSourceLength && outputLength == lastOutputLength && startOffset == lastStartOffset
        && lastBank == &bank && lastGeneration == bank.getGeneration())
        return;
    lastSourceLength = sourceLength;
    lastOutputLength = outputLength;
    lastStartOffset = startOffset;
    lastBank = &bank;
    lastGeneration = bank.getGeneration();

    const double scale = static_cast<double> (sourceLength) / outputLength;
    const int e = bank.getHalfWidth();
    leadingMargin = std::max (0, e - static_cast<int> (std::floor (startOffset)) - 1);
    const double last = (outputLength - 1) * scale + startOffset;
    trailingMargin = std::max (0, static_cast<int> (std::floor (last)) + e - sourceLength + 1);

    entries.resize (static_cast<std::size_t> (outputLength));
    for (int m = 0; m < outputLength; ++m)
    {
        // The last entry uses the very value that sized trailingMargin, so rounding cannot push
        // its taps past the end of the line.
        const double position = m == outputLength - 1 ? last : m * scale + startOffset;
        const double whole = std::floor (position);
        // Adding the leading margin makes the index count from the start of the extended line. For
        // 100 samples to 50, output 0 starts at 0 - 6 + 1 + 5 = 0 and output 49 at 98, whose 12
        // taps end at 109, the last of 110 samples.
        const int firstIndex = static_cast<int> (whole) - e + 1 + leadingMargin;
        entries[static_cast<std::size_t> (m)] = { static_cast<std::int64_t> (firstIndex) * bank.getChannels() * 4,
                                                  bank.getFilter (position - whole), firstIndex };
    }
}

bool LanczosImageResampler::isWithinLimits (int sourceWidth, int sourceHeight, int targetWidth, int targetHeight,
                                            int channels)
{
    if (sourceWidth <= 0 || sourceHeight <= 0 || targetWidth <= 0 || targetHeight <= 0)
        return false;
    if (sourceWidth > maximumSide || sourceHeight > maximumSide || targetWidth > maximumSide
        || targetHeight > maximumSide)
        return false;
    if (channels != 1 && channels != 3 && channels != 4)
        return false;

    // The sides are known to be positive here, so neither division can be by zero.
    const double kx = static_cast<double> (sourceWidth) / targetWidth;
    const double ky = static_cast<double> (sourceHeight) / targetHeight;
    std::int64_t left = 0, top = 0;
    const std::int64_t right = positionTableMargins (sourceWidth, targetWidth, kx, halfWidthFor (kx), left);
    const std::int64_t bottom = positionTableMargins (sourceHeight, targetHeight, ky, halfWidthFor (ky), top);
    const std::int64_t rowFloats = (left + sourceWidth + right) * channels;
    const std::int64_t lineFloats =
        std::max ((top + sourceHeight + bottom) * channels, static_cast<std::int64_t> (targetWidth) * channels);
    // Filters: at most one per output sample and phase on each axis.
    const std::int64_t filterFloats =
        static_cast<std::int64_t> (std::min (targetWidth, 1001)) * 2 * halfWidthFor (kx) * channels
        + static_cast<std::int64_t> (std::min (targetHeight, 1001)) * 2 * halfWidthFor (ky) * channels;
    const std::int64_t floats = static_cast<std::int64_t> (targetHeight) * rowFloats + lineFloats + filterFloats;
    const std::int64_t packedBytes = (static_cast<std::int64_t> (sourceWidth) * sourceHeight
                                      + static_cast<std::int64_t> (targetWidth) * targetHeight)
                                     * channels;
    // 4000 × 3000 to 400 × 300 with 4 channels needs 5,040,200 floats and 48,480,000 packed bytes,
    // 68,640,800 bytes in all, well under the limit of 536,870,912.
    return floats * 4 + packedBytes <= maximumWorkingBytes;
}

bool LanczosImageResampler::resample (const std::uint8_t* source, int sw, int sh, int ch, std::uint8_t* target, int dw,
                                      int dh)
{
    if (source == nullptr || target == nullptr || ! isWithinLimits (sw, sh, dw, dh, ch))
        return false;

    const double kx = static_cast<double> (sw) / dw;
    const double ky = static_cast<double> (sh) / dh;
    const double ox = (kx - 1.0) / 2.0;
    const double oy = (ky - 1.0) / 2.0;

    verticalBank.update (lobes, ky, ch);
    LanczosFilterBank* horizontal = &verticalBank;
    // With equal scales, such as 1920 × 1080 to 960 × 540, both axes share one bank and its
    // filters.
    if (kx != ky)
    {
        horizontalBank.update (lobes, kx, ch);
        horizontal = &horizontalBank;
    }
    verticalTable.update (sh, dh, oy, verticalBank);
    horizontalTable.update (sw, dw, ox, *horizontal);

    const int left = horizontalTable.getLeadingMargin();
    const int right = horizontalTable.getTrailingMargin();
    const int top = verticalTable.getLeadingMargin();
    const int bottom = verticalTable.getTrailingMargin();
    const std::int64_t rowFloats = static_cast<std::int64_t> (left + sw + right) * ch;
    const std::int64_t lineFloats =
        std::max (static_cast<std::int64_t> (top + sh + bottom) * ch, static_cast<std::int64_t> (dw) * ch);
    if (! intermediate.ensure (rowFloats * dh) || ! line.ensure (lineFloats))
        return false;
    // Every reason to refuse is checked before the first write to the target.
    for (int m = 0; m < dh; ++m)
        if (verticalTable[m].filter == nullptr)
            return false;
    for (int m = 0; m < dw; ++m)
        if (horizontalTable[m].filter == nullptr)
            return false;

    float* const inter = intermediate.get();
    float* const lineData = line.get();
    const int verticalTaps = verticalBank.getTaps();
    const int horizontalTaps = horizontal->getTaps();
    const std::int64_t sourceStride = static_cast<std::int64_t> (sw) * ch;

    // Vertical pass, in batches of output rows sized so the source rows a batch reads stay cached.
    const double wholeBytes = 4.0 * static_cast<double> (rowFloats) * dh + static_cast<double> (ch) * sw * sh + 1.0;
    // Gives a batch its share of the cache budget, at least 16 rows. 4000 × 3000 to 400 × 300 with
    // 4 channels has about 67.4 million bytes in all, so 300 × 5,500,000 / 67,440,001 gives 24
    // rows.
    const std::int64_t batch = std::max<std::int64_t> (
        16, static_cast<std::int64_t> (static_cast<double> (dh) * cacheBudgetBytes / wholeBytes));
    float sums[4];
    for (std::int64_t firstRow = 0; firstRow < dh; firstRow += batch)
    {
        const int rows = static_cast<int> (std::min<std::int64_t> (batch, dh - firstRow));
        // First indices do not decrease along the axis, so the first and last rows of the batch
        // bound all the taps it reads.
        const int from = verticalTable[static_cast<int> (firstRow)].firstIndex;
        const int to = verticalTable[static_cast<int> (firstRow) + rows - 1].firstIndex + verticalTaps;
        for (int x = 0; x < sw; ++x)
        {
            const std::uint8_t* column = source + static_cast<std::int64_t> (x) * ch;
            for (int j = from; j < to; ++j)
            {
                // Clamping supplies the top and bottom margins: with top = 5, entries 0 to 5 all
                // read source row 0.
                const int sourceRow = std::clamp (j - top, 0, sh - 1);
                const std::uint8_t* pixel = column + sourceRow * sourceStride;
                for (int c = 0; c < ch; ++c)
                    lineData[static_cast<std::int64_t> (j) * ch + c] = pixel[c];
            }
            for (int r = 0; r < rows; ++r)
            {
                const auto& entry = verticalTable[static_cast<int> (firstRow) + r];
                dotProduct (ch, entry.filter, lineData + entry.byteOffset / 4, verticalTaps, sums);
                // Leaves the left margin columns free; the horizontal pass fills them.
                float* out = inter + (firstRow + r) * rowFloats + static_cast<std::int64_t> (left + x) * ch;
                for (int c = 0; c < ch; ++c)
                    out[c] = sums[c];
            }
        }
    }

    // Horizontal pass: margins repeat the row's edge pixels, then one conversion to bytes.
    for (int r = 0; r < dh; ++r)
    {
        float* row = inter + static_cast<std::int64_t> (r) * rowFloats;
        for (int x = 0; x < left; ++x)
            std::memcpy (row + x * ch, row + left * ch, sizeof (float) * static_cast<std::size_t> (ch));
        for (int x = 0; x < right; ++x)
            std::memcpy (row + static_cast<std::int64_t> (left + sw + x) * ch,
                         row + static_cast<std::int64_t> (left + sw - 1) * ch,
                         sizeof (float) * static_cast<std::size_t> (ch));
        for (int m = 0; m < dw; ++m)
        {
            const auto& entry = horizontalTable[m];
            // Results go to the line buffer, not back into the row, because later outputs still
            // read these row samples. The column data it held is no longer needed.
            dotProduct (ch, entry.filter, row + entry.byteOffset / 4, horizontalTaps, lineData + m * ch);
        }
        std::uint8_t* out = target + static_cast<std::int64_t> (r) * dw * ch;
        for (std::int64_t i = 0; i < static_cast<std::int64_t> (dw) * ch; ++i)
            out[i] = toByte (lineData[i]);
    }
    return true;
}
} // namespace CorvaneGui
