// libFuzzer target: every effect block of the rig driven by outside choices (parameter positions,
// metadata texts, tempos including 0, sample rates, block sizes 1 to 4096 and samples holding NaN
// and infinities). Any crash, out-of-bounds access or undefined behaviour is a failure; what the
// blocks make of garbage input is not judged here.

#include "dsp/effects/NoiseGate.h"
#include "dsp/effects/delay/GuitarDoubler.h"
#include "dsp/effects/delay/LabDelay.h"
#include "dsp/effects/delay/MultimodeDelay.h"
#include "dsp/effects/modulation/Chorus.h"
#include "dsp/effects/modulation/Flanger.h"
#include "dsp/effects/modulation/LabChorus.h"
#include "dsp/effects/modulation/LabTremolo.h"
#include "dsp/effects/modulation/MultimodeChorus.h"
#include "dsp/effects/modulation/MultimodeTremolo.h"
#include "dsp/effects/modulation/Phaser.h"
#include "dsp/effects/modulation/Tremolo.h"
#include "dsp/effects/pitch/Droptaver.h"
#include "dsp/effects/pitch/GuitarTuner.h"
#include "dsp/effects/pitch/Transposer.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace
{
using namespace Norvex;
using Block = ProgrammableSpecializedAudioProcessor<double>;

// Hands out the input front to back. Past the end byte() gives 0 instead of failing, so a choice
// begun on the last byte still completes, and the same input always drives the same run.
class Input
{
public:
    Input (const uint8_t* d, size_t n) : data (d), size (n) {}

    bool empty() const { return position >= size; }
    uint8_t byte() { return position < size ? data[position++] : 0; }
    uint16_t word() { return static_cast<uint16_t> (byte() | (byte() << 8)); }
    // Both ends are reachable: 0 gives 0.0 and 65535 gives exactly 1.0.
    float position01() { return static_cast<float> (word()) / 65535.0f; }

    // Up to 47 bytes, fewer when the input runs out. The text is built from a C string, so it ends
    // at the first zero byte, though the bytes after it are still used up.
    String text()
    {
        const size_t length = byte() % 48;
        std::string s;
        for (size_t i = 0; i < length && ! empty(); ++i)
            s += static_cast<char> (byte());
        return String (s.c_str());
    }

private:
    const uint8_t* data;
    size_t size;
    size_t position = 0;
};

// Must match makeBlock: kinds 0 to 13 have their own case and 14 takes the default. With a smaller
// number the last kinds would never be driven.
constexpr int numBlockKinds = 15;

std::unique_ptr<Block> makeBlock (int kind)
{
    switch (kind)
    {
        case 0: return std::make_unique<GuitarTuner> (String ("Guitar Tuner"));
        case 1: return std::make_unique<Transposer> (String ("Transposer"));
        case 2: return std::make_unique<Droptaver> (String ("Octaver"));
        case 3: return std::make_unique<NoiseGate> (String ("Gate"));
        case 4: return std::make_unique<MultimodeDelay>();
        case 5: return std::make_unique<LabDelay>();
        case 6: return std::make_unique<GuitarDoubler>();
        case 7: return std::make_unique<LabChorus>();
        case 8: return std::make_unique<Chorus>();
        case 9: return std::make_unique<MultimodeChorus>();
        case 10: return std::make_unique<Flanger>();
        case 11: return std::make_unique<Phaser>();
        case 12: return std::make_unique<LabTremolo>();
        case 13: return std::make_unique<Tremolo>();
        default: return std::make_unique<MultimodeTremolo>();
    }
}

// The metadata names the block declares, so that fuzzed texts reach the blocks' own readers.
std::vector<String> metadataNames (Block& block)
{
    std::vector<String> names;
    for (const auto& entry : block.getMetadata())
        names.push_back (entry.key);
    // Besides trying a key that may not be declared, this keeps the list from being empty, so the
    // remainder by its size in the step loop never divides by zero.
    names.push_back (String ("Unknown Key"));
    return names;
}

// Uses one byte per sample. Remainders 0 to 3 give the extreme values and 4 to 7 a sine of
// amplitude 0.5. Once the input is used up the byte is 0, so the rest of a block is NaN.
double sampleFrom (Input& input, int i)
{
    switch (input.byte() % 8)
    {
        case 0: return std::numeric_limits<double>::quiet_NaN();
        case 1: return std::numeric_limits<double>::infinity();
        case 2: return -std::numeric_limits<double>::infinity();
        case 3: return 1.0e30;
        default: return 0.5 * std::sin (0.03 * i);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    Input input (data, size);
    auto block = makeBlock (input.byte() % numBlockKinds);
    const float rates[] = { 22050.0f, 44100.0f, 48000.0f, 96000.0f };
    block->setSampleRate (rates[input.byte() % 4]);
    // The largest block any later step may process, 1 to 4096; the buffers are sized by it.
    const int maximumBlock = 1 + input.word() % 4096;
    block->setBlockSize (maximumBlock);
    block->applyProgram();
    // The choice byte is read only when the block supports stereo, so for a mono-only block the
    // same byte becomes the first step's choice.
    const bool stereo = block->supportsChannelLayout (AudioProcessor::Stereo) && (input.byte() & 1) != 0;
    block->setChannelLayout (stereo ? AudioProcessor::Stereo : AudioProcessor::Mono);

    const auto names = metadataNames (*block);
    std::vector<double> inLeft (static_cast<size_t> (maximumBlock)), inRight (inLeft.size()), outLeft (inLeft.size()),
        outRight (inLeft.size());

    // The bound of 64 steps keeps the time of a long input limited.
    for (int step = 0; step < 64 && ! input.empty(); ++step)
    {
        switch (input.byte() % 5)
        {
            case 0:
                // Guards the remainder below against a block without parameters.
                if (block->getNumParameters() > 0)
                    block->setParameter (input.byte() % block->getNumParameters(), input.position01());
                break;
            case 1: block->setMetadata (names[input.byte() % names.size()], Variant (input.text())); break;
            // Half of the choices give tempo 0; the others run from 0 to just under 1024, so a
            // word of 7680 gives 120.
            case 2: block->setTempo ((input.byte() & 1) != 0 ? 0.0f : static_cast<float> (input.word()) / 64.0f); break;
            case 3: block->reset(); break;
            default:
            {
                // Never more than the block size announced above, so the block and the four
                // buffers stay within their length.
                const int n = 1 + input.word() % maximumBlock;
                for (int i = 0; i < n; ++i)
                {
                    inLeft[(size_t) i] = sampleFrom (input, i);
                    // The right channel's sine runs 7 samples ahead, so the channels differ. It is
                    // drawn for mono too, so each frame asks for two bytes in either layout.
                    inRight[(size_t) i] = sampleFrom (input, i + 7);
                }
                // The call has to match the channel layout set before the loop; mono uses only the
                // left buffers.
                if (stereo)
                    block->processDoubleLayout3 (inLeft.data(), inRight.data(), outLeft.data(), outRight.data(), n);
                else
                    block->processDoubleLayout0 (inLeft.data(), outLeft.data(), n);
                break;
            }
        }
    }
    return 0;
}
