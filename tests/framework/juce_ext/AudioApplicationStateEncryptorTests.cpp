/*
 * Runs the pass-through encryptor in both directions over an empty, a one-byte and a whole-state
 * block, then over a block that is both input and output, checking result, capacity and bytes.
 */
#include "framework/juce_ext/AudioApplicationStateEncryptor.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Norvex;
using namespace Norvex::juce_ext;

namespace
{
void fill (HeapBlock<unsigned char>& block, const char* bytes, int64_t size)
{
    block.allocate (size);
    if (size > 0)
        std::memcpy (block.getData(), bytes, static_cast<size_t> (size));
}
} // namespace

TEST (DummyAudioApplicationStateEncryptor, BothDirectionsCopyTheBytes)
{
    const char state[] = "{\"name\":\"Clean\"}"; // with its zero byte
    const int64_t sizes[] = { 0, 1, static_cast<int64_t> (sizeof (state)) };
    DummyAudioApplicationStateEncryptor encryptor;
    for (int64_t size : sizes)
    {
        SCOPED_TRACE (size);
        HeapBlock<unsigned char> input;
        fill (input, state, size);
        for (int direction = 0; direction < 2; ++direction)
        {
            HeapBlock<unsigned char> output;
            // The output starts with 24 bytes, more than the 17 of the longest input, so the
            // capacity check fails if a call merely writes over the front.
            fill (output, "stale bytes that must go", 24);
            const Result r = direction == 0 ? encryptor.encrypt (input, output) : encryptor.decrypt (input, output);
            EXPECT_TRUE (r.wasOk());
            EXPECT_EQ (String ("OK"), r.getMessage());
            ASSERT_EQ (size, output.getCapacity());
            if (size > 0)
            {
                EXPECT_EQ (0, std::memcmp (state, output.getData(), static_cast<size_t> (size)));
            }
        }
    }
}

TEST (DummyAudioApplicationStateEncryptor, CopyOntoItselfKeepsTheBytes)
{
    DummyAudioApplicationStateEncryptor encryptor;
    HeapBlock<unsigned char> block;
    fill (block, "{}", 3);
    // Input and output are one block here: resizing the output before the input has been read
    // would lose the three bytes.
    EXPECT_TRUE (encryptor.encrypt (block, block).wasOk());
    ASSERT_EQ (3, block.getCapacity());
    EXPECT_EQ (0, std::memcmp ("{}", block.getData(), 3));
}
