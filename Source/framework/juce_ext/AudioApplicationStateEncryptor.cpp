/*
 * Both directions share one helper that sizes the output to the input's capacity and copies every
 * byte.
 */
#include "framework/juce_ext/AudioApplicationStateEncryptor.h"

#include <cstring>

namespace Norvex::juce_ext
{

namespace
{
Result copyBytes (const HeapBlock<unsigned char>& input, HeapBlock<unsigned char>& output)
{
    // One block passed as both already holds the result, and memcpy must not get overlapping
    // ranges.
    if (&input == &output)
        return Result::ok();
    const auto size = input.getCapacity();
    output.allocate (size);
    // A capacity other than the one asked for counts as failure; empty input skips check and copy
    // and succeeds.
    if (size > 0 && output.getCapacity() != size)
        return Result::fail ("Out of memory");
    if (size > 0)
        std::memcpy (output.getData(), input.getData(), static_cast<size_t> (size));
    return Result::ok();
}
} // namespace

Result DummyAudioApplicationStateEncryptor::encrypt (const HeapBlock<unsigned char>& input,
                                                     HeapBlock<unsigned char>& output)
{
    return copyBytes (input, output);
}

Result DummyAudioApplicationStateEncryptor::decrypt (const HeapBlock<unsigned char>& input,
                                                     HeapBlock<unsigned char>& output)
{
    return copyBytes (input, output);
}

} // namespace Norvex::juce_ext
