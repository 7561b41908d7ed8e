/*
 * Checks the storage rules of AlignedBuffer, a single aligned array, and AlignedChannels, several
 * aligned arrays of one length. New storage reads as zero and starts on the requested boundary,
 * and a failed size change leaves the old storage as it was. Resizing a buffer keeps its values,
 * while setting the size of channels clears them. Pointers saved before an operation show whether
 * storage was reused, moved or replaced, and the resident page count shows that large buffers take
 * memory only once written.
 */
#include "framework/dsp/AlignedBuffer.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

using namespace Norvex;

namespace
{
// A null pointer passes as well, since 0 is a multiple of everything, so this alone does not prove
// that storage exists.
template <typename T>
bool isAligned (const T* pointer, std::size_t alignment)
{
    return reinterpret_cast<std::uintptr_t> (pointer) % alignment == 0;
}

// Looks only at the values within size(), not at the padding, and an empty buffer counts as all
// zero.
template <typename Buffer>
bool allZero (const Buffer& buffer)
{
    for (int i = 0; i < buffer.size(); ++i)
        if (buffer[i] != 0)
            return false;
    return true;
}

// Too large for any address space: a resize to INT_MAX of these always fails to allocate.
struct Megabyte
{
    char bytes[1 << 20];
};

template <typename T>
class AlignedBufferOfType : public ::testing::Test
{
};

using SampleTypes = ::testing::Types<float, double, int32_t>;
TYPED_TEST_SUITE (AlignedBufferOfType, SampleTypes);

TYPED_TEST (AlignedBufferOfType, NewBuffersAreZeroedAlignedAndPaddedToWholeUnits)
{
    // The sizes 15, 16 and 17 lie around a 64-byte unit for 4-byte types: 16 floats fill exactly
    // 64 bytes, while 17 take 68 and are padded to 128.
    for (int size : { 1, 3, 15, 16, 17, 1000, 4097 })
    {
        AlignedBuffer<TypeParam> buffer (size);
        ASSERT_EQ (buffer.size(), size);
        EXPECT_TRUE (isAligned (buffer.data(), 64)) << size;
        EXPECT_TRUE (allZero (buffer)) << size;

        // The padding after the last value reads as zero too.
        const auto bytes = AlignedBuffer<TypeParam>::allocationBytes (size);
        EXPECT_EQ (bytes % 64, 0u);
        EXPECT_GE (bytes, size * sizeof (TypeParam));
        // Together with the two checks above, this pins the result to the smallest multiple of 64
        // that holds the values.
        EXPECT_LT (bytes, size * sizeof (TypeParam) + 64);
        const auto* raw = reinterpret_cast<const unsigned char*> (buffer.data());
        for (std::size_t i = size * sizeof (TypeParam); i < bytes; ++i)
            ASSERT_EQ (raw[i], 0) << size;
    }
}

TEST (AlignedBuffer, EmptyAndNegativeSizesHoldNothing)
{
    AlignedBuffer<double> empty;
    EXPECT_TRUE (empty.empty());
    EXPECT_EQ (empty.data(), nullptr);
    EXPECT_EQ (empty.begin(), empty.end());

    // INT_MIN is included because it has no positive counterpart in int, so size arithmetic on it
    // overflows easily.
    for (int size : { 0, -1, INT_MIN })
    {
        AlignedBuffer<double> buffer (size);
        EXPECT_EQ (buffer.size(), 0) << size;
        EXPECT_EQ (buffer.data(), nullptr) << size;
        EXPECT_EQ (AlignedBuffer<double>::allocationBytes (size), 0u) << size;
    }
}

TEST (AlignedBuffer, ResizeKeepsValuesAndZeroFillsGrowth)
{
    AlignedBuffer<float> buffer;
    ASSERT_TRUE (buffer.resize (3));
    ASSERT_EQ (buffer.size(), 3);
    buffer[0] = 1.0f;
    buffer[1] = 2.0f;
    buffer[2] = 3.0f;
    const float* before = buffer.data();

    ASSERT_TRUE (buffer.resize (3));
    EXPECT_EQ (buffer.data(), before); // same length: nothing reallocated

    ASSERT_TRUE (buffer.resize (20));
    EXPECT_TRUE (isAligned (buffer.data(), 64));
    EXPECT_EQ (buffer[2], 3.0f);
    for (int i = 3; i < 20; ++i)
        EXPECT_EQ (buffer[i], 0.0f) << i;

    // Shrinking keeps the leading values; the dropped third one was 3.0, which the next growth
    // must not bring back.
    ASSERT_TRUE (buffer.resize (2));
    EXPECT_EQ (buffer[0], 1.0f);
    EXPECT_EQ (buffer[1], 2.0f);

    // Growing again after a shrink brings zeros, not the values dropped before.
    ASSERT_TRUE (buffer.resize (3));
    EXPECT_EQ (buffer[2], 0.0f);

    // Size 0 gives up the storage, leaving the same state as a default-constructed buffer.
    ASSERT_TRUE (buffer.resize (0));
    EXPECT_EQ (buffer.data(), nullptr);
    EXPECT_EQ (buffer.size(), 0);
}

TEST (AlignedBuffer, ResizeAndClearDropsValuesAndReusesStorageOfTheSameLength)
{
    AlignedBuffer<double> buffer (8);
    buffer.fill (2.5);
    const double* before = buffer.data();

    // The same length keeps the storage but still clears the values, unlike resize to the same
    // length, which changes nothing.
    ASSERT_TRUE (buffer.resizeAndClear (8));
    EXPECT_EQ (buffer.data(), before);
    EXPECT_TRUE (allZero (buffer));

    buffer.fill (1.0);
    ASSERT_TRUE (buffer.resizeAndClear (100));
    EXPECT_EQ (buffer.size(), 100);
    EXPECT_TRUE (allZero (buffer));
    EXPECT_TRUE (isAligned (buffer.data(), 64));
}

TEST (AlignedBuffer, ClearAndFillWriteEveryValue)
{
    AlignedBuffer<double> buffer (5);
    buffer.fill (-0.25);
    for (double v : buffer)
        EXPECT_EQ (v, -0.25);
    buffer.clear();
    EXPECT_TRUE (allZero (buffer));
}

TEST (AlignedBuffer, MovingHandsOverTheStorage)
{
    AlignedBuffer<double> source (4);
    source[3] = 7.0;
    const double* storage = source.data();

    AlignedBuffer<double> moved (std::move (source));
    EXPECT_EQ (moved.data(), storage);
    EXPECT_EQ (moved.size(), 4);
    EXPECT_EQ (moved[3], 7.0);
    // Reading the source after the move is deliberate: it must end up empty, with both pointer and
    // size reset.
    EXPECT_EQ (source.data(), nullptr);
    EXPECT_EQ (source.size(), 0);

    // The target already owns 16 values, so this covers assignment over existing storage, which
    // the moved storage and its size replace.
    AlignedBuffer<double> target (16);
    target = std::move (moved);
    EXPECT_EQ (target.data(), storage);
    EXPECT_EQ (target.size(), 4);
    EXPECT_TRUE (moved.empty());

    AlignedBuffer<double> other (2);
    const double* otherStorage = other.data();
    target.swap (other);
    EXPECT_EQ (target.data(), otherStorage);
    EXPECT_EQ (other.data(), storage);
}

TEST (AlignedBuffer, WiderAlignmentOnRequest)
{
    AlignedBuffer<float, 128> buffer (3);
    EXPECT_TRUE (isAligned (buffer.data(), 128));
    // The alignment is also the unit of padding: 3 floats are 12 bytes, rounded up to 128, and 5
    // floats are 20 bytes, rounded up to 32 when the alignment is 16.
    EXPECT_EQ ((AlignedBuffer<float, 128>::allocationBytes (3)), 128u);
    EXPECT_EQ ((AlignedBuffer<float, 16>::allocationBytes (5)), 32u);
}

TEST (AlignedBuffer, FailedAllocationKeepsTheOldStorage)
{
    AlignedBuffer<Megabyte> buffer (1);
    ASSERT_EQ (buffer.size(), 1);
    buffer[0].bytes[0] = 42;
    const Megabyte* before = buffer.data();

    // INT_MAX values of 1 MiB come to about 2 PiB. Both calls must return false before they touch
    // the existing value, which the checks below read back.
    EXPECT_FALSE (buffer.resize (INT_MAX));
    EXPECT_FALSE (buffer.resizeAndClear (INT_MAX));
    EXPECT_EQ (buffer.data(), before);
    EXPECT_EQ (buffer.size(), 1);
    EXPECT_EQ (buffer[0].bytes[0], 42);
}

// Pages of [begin, begin + bytes) that hold memory now.
int residentPages (const void* begin, std::size_t bytes)
{
    const auto page = (std::uintptr_t) sysconf (_SC_PAGESIZE);
    // mincore needs a start on a page boundary, so the address is rounded down; the mask works
    // because page sizes are powers of two.
    const auto first = reinterpret_cast<std::uintptr_t> (begin) & ~(page - 1);
    const auto end = reinterpret_cast<std::uintptr_t> (begin) + bytes;
    // One status byte per page touched, rounded up. With 4096-byte pages, 8192 bytes from address
    // 4160 span 4096 to 12352 and need 3 entries.
    std::vector<unsigned char> states ((end - first + page - 1) / page);
    // The -1 cannot pass for a count: it fails the checks below for exactly 0 and for at least 1.
    if (mincore (reinterpret_cast<void*> (first), end - first, states.data()) != 0)
        return -1;
    int resident = 0;
    for (const auto state : states)
        resident += state & 1;
    return resident;
}

// Seconds of delay line that a block never reaches cost no memory: a large buffer reads as zeros
// without being written, and only the pages written to become resident.
TEST (AlignedBuffer, LargeBuffersHoldMemoryOnlyWhereWritten)
{
    constexpr int samples = 8 * 1024 * 1024; // 64 MB of doubles
    AlignedBuffer<double> buffer (samples);
    ASSERT_EQ (buffer.size(), samples);
    EXPECT_TRUE (isAligned (buffer.data(), AlignedBuffer<double>::alignment));
    const std::size_t bytes = (std::size_t) samples * sizeof (double);
    // Measured before any value is read or written, since access itself can make pages resident.
    EXPECT_EQ (residentPages (buffer.data(), bytes), 0);

    buffer[samples / 2] = 1.0;
    EXPECT_GE (residentPages (buffer.data(), bytes), 1);
    // The bound is loose because the system may bring in more than one small page for a write: a 2
    // MB huge page counts as 512 pages of 4 KB.
    EXPECT_LT (residentPages (buffer.data(), bytes), 1024) << "one write, not the whole buffer";
    EXPECT_EQ (buffer[0], 0.0);
    EXPECT_EQ (buffer[samples - 1], 0.0);

    // Growth keeps the values and zero-fills the rest; a fresh clear reads as zeros too.
    ASSERT_TRUE (buffer.resize (samples + 1));
    EXPECT_EQ (buffer[samples / 2], 1.0);
    EXPECT_EQ (buffer[samples], 0.0);
    ASSERT_TRUE (buffer.resizeAndClear (samples / 2));
    EXPECT_TRUE (allZero (buffer));
}

//==============================================================================
TEST (AlignedChannels, ChannelsAreAlignedSeparateAndZeroed)
{
    struct Case
    {
        int channels;
        int samples;
    };
    // 7 and 33 doubles do not fill whole 64-byte units: 33 take 264 bytes, so the next aligned
    // start is at 320.
    for (const auto& c : { Case { 1, 1 }, Case { 2, 7 }, Case { 2, 512 }, Case { 6, 33 } })
    {
        AlignedChannels<double> buffers (c.channels, c.samples);
        ASSERT_EQ (buffers.getNumChannels(), c.channels);
        ASSERT_EQ (buffers.getNumSamples(), c.samples);
        for (int ch = 0; ch < c.channels; ++ch)
        {
            ASSERT_NE (buffers[ch], nullptr);
            EXPECT_TRUE (isAligned (buffers[ch], 64)) << ch;
            for (int i = 0; i < c.samples; ++i)
                ASSERT_EQ (buffers[ch][i], 0.0);
            // Writing a whole channel leaves the others untouched.
            for (int i = 0; i < c.samples; ++i)
                buffers[ch][i] = ch + 1.0;
        }
        // A second pass, run once all channels are written, catches a later channel overwriting an
        // earlier one; the value ch + 1 tells them apart.
        for (int ch = 0; ch < c.channels; ++ch)
            for (int i = 0; i < c.samples; ++i)
                ASSERT_EQ (buffers[ch][i], ch + 1.0) << ch << " " << i;
    }
}

TEST (AlignedChannels, ChannelsOutsideTheCountAreNull)
{
    AlignedChannels<float> none;
    EXPECT_EQ (none[0], nullptr);

    AlignedChannels<float> buffers (2, 16);
    EXPECT_EQ (buffers[-1], nullptr);
    EXPECT_EQ (buffers[2], nullptr);

    // A channel within the count is null too when there are no samples.
    AlignedChannels<float> noSamples (2, 0);
    EXPECT_EQ (noSamples[0], nullptr);
}

TEST (AlignedChannels, ResizingGivesZeroedChannelsAndFailureKeepsTheOldOnes)
{
    AlignedChannels<double> buffers (2, 64);
    buffers[1][63] = 5.0;
    ASSERT_TRUE (buffers.setSize (3, 128));
    EXPECT_EQ (buffers.getNumChannels(), 3);
    // Unlike AlignedBuffer::resize, setSize does not carry values over, even where the channel and
    // sample exist in both sizes.
    EXPECT_EQ (buffers[1][63], 0.0);
    EXPECT_NE (buffers[2], nullptr);

    buffers[2][0] = 3.0;
    double* before = buffers[2];
    // The request is about 2^65 bytes, more than a 64-bit size can hold, so it must be refused and
    // not wrap round to a small allocation.
    EXPECT_FALSE (buffers.setSize (INT_MAX, INT_MAX));
    EXPECT_EQ (buffers.getNumChannels(), 3);
    EXPECT_EQ (buffers.getNumSamples(), 128);
    EXPECT_EQ (buffers[2], before);
    EXPECT_EQ (buffers[2][0], 3.0);

    AlignedChannels<double> moved (std::move (buffers));
    // The move hands over the storage itself, so channel pointers taken earlier stay valid through
    // the new owner.
    EXPECT_EQ (moved[2], before);
    EXPECT_EQ (buffers[0], nullptr);
    EXPECT_EQ (buffers.getNumChannels(), 0);
}

} // namespace
