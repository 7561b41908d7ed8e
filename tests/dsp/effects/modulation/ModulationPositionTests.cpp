#include "dsp/effects/modulation/Chorus.h"
#include "dsp/effects/modulation/Flanger.h"
#include "dsp/effects/modulation/LabChorus.h"
#include "dsp/effects/modulation/LabTremolo.h"
#include "dsp/effects/modulation/MultimodeChorus.h"
#include "dsp/effects/modulation/MultimodeTremolo.h"
#include "dsp/effects/modulation/Phaser.h"
#include "dsp/effects/modulation/Tremolo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{

using namespace Norvex;

// Positions outside 0..1 or NaN reach the blocks unchecked from a host or a damaged preset: every
// tap must stay inside its line and no index may be made from a NaN (the sanitizer build checks the
// accesses; here every block must keep running and give finite output for finite positions again).
TEST (ModulationBlocks, PositionsOutsideTheUnitRangeKeepEveryTapInsideItsLine)
{
    std::vector<std::unique_ptr<ProgrammableSpecializedAudioProcessor<double>>> blocks;
    blocks.emplace_back (new LabChorus());
    blocks.emplace_back (new MultimodeChorus());
    blocks.emplace_back (new Chorus());
    blocks.emplace_back (new Flanger());
    blocks.emplace_back (new Phaser());
    blocks.emplace_back (new LabTremolo());
    blocks.emplace_back (new MultimodeTremolo());
    blocks.emplace_back (new Tremolo());
    std::vector<double> x (256), left (256), right (256);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = 0.5 * std::sin (0.03 * (double) i);

    for (size_t b = 0; b < blocks.size(); ++b)
    {
        auto& block = *blocks[b];
        block.setSampleRate (48000.0f);
        block.setBlockSize (256);
        for (const float position : { std::numeric_limits<float>::quiet_NaN(), -3.0f, 5.0f, 40.0f })
        {
            for (int index = 1; index < block.getNumParameters(); ++index)
                block.setParameter (index, position);
            block.setTempo (position);
            block.processDoubleLayout0 (x.data(), left.data(), 256);
            block.processDoubleLayout2 (x.data(), left.data(), right.data(), 256);
        }
        block.setTempo (120.0f);
        block.applyProgram(); // back to the defaults
        block.reset();
        for (int i = 0; i < 4; ++i)
            block.processDoubleLayout2 (x.data(), left.data(), right.data(), 256);
        for (size_t i = 0; i < left.size(); ++i)
            ASSERT_TRUE (std::isfinite (left[i])) << b << " " << i;
    }
}

} // namespace
