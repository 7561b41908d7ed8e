/*
 * Checks CorvaneTracer from the outside in: its parameter and metadata tables, the members its
 * binders feed, its audio blocks, and the AudioPlayerMono recordings it loops. Values enter
 * through setParameter or setMetadata. Some reach a member at once and others wait for
 * applyPendingSelections, so the tests read the members' own values afterwards. The audio tests
 * build a PreparedTracer, load ramp recordings whose samples can be computed from their index,
 * choose an output mode and process blocks. Rate and block size come first, then recordings and
 * mode, then blocks. The later tests add a second thread, counts of allocations and blocking
 * calls, and absurd input.
 */
#include "dsp/amps/core/CorvaneCore.h"
#include "dsp/cabinets/Azimut.h"
#include "dsp/cabinets/Azimut4.h"
#include "rig/BlockChangeCells.h"
#include "rig/CorvaneTracer.h"
#include "support/AllocationCounter.h"
#include "support/AudioFixtureWriter.h"
#include "support/AudioThreadGuard.h"
#include "support/TempHome.h"
#include "support/TraceArchitectures.h"
#include "zezida_voradi/player/TraceMetadataNames.h"

#include <atomic>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <thread>
#include <vector>

using namespace Norvex;
using corvane::test::AllocationCounter;

namespace
{
// Says which binder a table row is looked up in. The switch in the first test turns each value
// into a binder of the tracer, and None leaves the binder pointer null, which selects the check
// that the core binder does not know the id.
enum class Target
{
    None,
    Octaver,
    VolumePedal,
    Wah,
    Compressor,
    Stomp1,
    Stomp2,
    Stomp3,
    Core,
    AmpPlayer,
    PostEq
};

// One expected parameter. A row can hold two bindings, because an amplifier control may go to the
// cores and to the amp player under different indices.
struct ParameterRow
{
    int id;
    const char* name;
    float minimum;
    float maximum;
    // Compared with what getParameterValue returns, which is not in the units of the range:
    // Reference Level spans -18 to 18 but defaults to 0.5, the middle of the range, where its gain
    // is 1.
    float defaultValue;
    Target target;
    // Is -1 for rows whose target is None.
    int index;       // the member's parameter index through the binder
    int playerIndex; // for core ids that also reach the amp player
};

// Rows are in id order, but member indices do not run in step with ids, so they cannot be derived
// by counting. Stomp 1's Tone1, Tone2 and Tone3 (ids 29, 30, 31) go to indices 5, 3 and 4, and
// FuzzLoudness (id 70) goes to 40 while FuzzImpedance (id 77) goes to 33. Preamp Gain (id 98) has
// both bindings: 61 in the cores and 1 in the amp player.
const ParameterRow parameterRows[] = {
    { 0, "Status", 0.0f, 1.0f, 1.0f, Target::None, -1, -1 },
    { 1, "Stomps Status", 0.0f, 1.0f, 1.0f, Target::Core, 1, -1 },
    { 2, "PreEq Status", 0.0f, 1.0f, 1.0f, Target::Core, 2, -1 },
    { 3, "Preamp Status", 0.0f, 1.0f, 1.0f, Target::Core, 3, -1 },
    { 4, "Tonestack Status", 0.0f, 1.0f, 1.0f, Target::Core, 4, -1 },
    { 5, "Poweramp Status", 0.0f, 1.0f, 1.0f, Target::Core, 5, -1 },
    { 6, "Amplifier Status", 0.0f, 1.0f, 1.0f, Target::Core, 6, -1 },
    { 7, "Cabinet Status", 0.0f, 1.0f, 1.0f, Target::None, -1, -1 },
    { 8, "PostEq Status", 0.0f, 1.0f, 1.0f, Target::PostEq, 0, -1 },
    { 9, "Parameter 9", 0.0f, 1.0f, 0.5f, Target::None, -1, -1 },
    { 10, "Octaver Status", 0.0f, 1.0f, 0.0f, Target::Octaver, 0, -1 },
    { 11, "Octaver Shift", 0.0f, 1.0f, 1.0f, Target::Octaver, 1, -1 },
    { 12, "Octaver Semitone Mode", 0.0f, 1.0f, 1.0f, Target::Octaver, 2, -1 },
    { 13, "Octaver Dry Level", 0.0f, 1.0f, 0.0f, Target::Octaver, 3, -1 },
    { 14, "Octaver Wet Level", 0.0f, 1.0f, 1.0f, Target::Octaver, 4, -1 },
    { 15, "Volume Pedal Status", 0.0f, 1.0f, 0.0f, Target::VolumePedal, 0, -1 },
    { 16, "Volume Pedal Level", 0.0f, 1.0f, 1.0f, Target::VolumePedal, 1, -1 },
    { 17, "Wah1 Status", 0.0f, 1.0f, 0.0f, Target::Wah, 0, -1 },
    { 18, "Wah1 Level", 0.0f, 1.0f, 0.5f, Target::Wah, 1, -1 },
    { 19, "Wah1 AutoBypass", 0.0f, 1.0f, 0.0f, Target::Wah, 2, -1 },
    { 20, "Compressor Status", 0.0f, 1.0f, 0.0f, Target::Compressor, 0, -1 },
    { 21, "Compressor Threshold", 0.0f, 1.0f, 0.5f, Target::Compressor, 1, -1 },
    { 22, "Compressor Ratio", 0.0f, 1.0f, 1.0f, Target::Compressor, 2, -1 },
    { 23, "Compressor Attack", 0.0f, 1.0f, 0.5f, Target::Compressor, 3, -1 },
    { 24, "Compressor Release", 0.0f, 1.0f, 0.5f, Target::Compressor, 4, -1 },
    { 25, "Compressor Makeup Gain", 0.0f, 1.0f, 0.5f, Target::Compressor, 5, -1 },
    { 26, "NeuralTracerStomp1Status", 0.0f, 1.0f, 0.0f, Target::Stomp1, 0, -1 },
    { 27, "NeuralTracerStomp1Gain", 0.0f, 1.0f, 0.5f, Target::Stomp1, 1, -1 },
    { 28, "NeuralTracerStomp1Volume", 0.0f, 1.0f, 0.5f, Target::Stomp1, 2, -1 },
    { 29, "NeuralTracerStomp1Tone1", 0.0f, 1.0f, 0.5f, Target::Stomp1, 5, -1 },
    { 30, "NeuralTracerStomp1Tone2", 0.0f, 1.0f, 0.5f, Target::Stomp1, 3, -1 },
    { 31, "NeuralTracerStomp1Tone3", 0.0f, 1.0f, 0.5f, Target::Stomp1, 4, -1 },
    { 32, "NeuralTracerStomp2Status", 0.0f, 1.0f, 0.0f, Target::Stomp2, 0, -1 },
    { 33, "NeuralTracerStomp2Gain", 0.0f, 1.0f, 0.5f, Target::Stomp2, 1, -1 },
    { 34, "NeuralTracerStomp2Volume", 0.0f, 1.0f, 0.5f, Target::Stomp2, 2, -1 },
    { 35, "NeuralTracerStomp2Tone1", 0.0f, 1.0f, 0.5f, Target::Stomp2, 5, -1 },
    { 36, "NeuralTracerStomp2Tone2", 0.0f, 1.0f, 0.5f, Target::Stomp2, 3, -1 },
    { 37, "NeuralTracerStomp2Tone3", 0.0f, 1.0f, 0.5f, Target::Stomp2, 4, -1 },
    { 38, "NeuralTracerStomp3Status", 0.0f, 1.0f, 0.0f, Target::Stomp3, 0, -1 },
    { 39, "NeuralTracerStomp3Gain", 0.0f, 1.0f, 0.5f, Target::Stomp3, 1, -1 },
    { 40, "NeuralTracerStomp3Volume", 0.0f, 1.0f, 0.5f, Target::Stomp3, 2, -1 },
    { 41, "NeuralTracerStomp3Tone1", 0.0f, 1.0f, 0.5f, Target::Stomp3, 5, -1 },
    { 42, "NeuralTracerStomp3Tone2", 0.0f, 1.0f, 0.5f, Target::Stomp3, 3, -1 },
    { 43, "NeuralTracerStomp3Tone3", 0.0f, 1.0f, 0.5f, Target::Stomp3, 4, -1 },
    { 44, "Od1 Status", 0.0f, 1.0f, 0.0f, Target::Core, 7, -1 },
    { 45, "Od1 Gain", 0.0f, 1.0f, 0.5f, Target::Core, 8, -1 },
    { 46, "Od1 Tone", 0.0f, 1.0f, 0.5f, Target::Core, 9, -1 },
    { 47, "Od1 Level", 0.0f, 1.0f, 0.5f, Target::Core, 10, -1 },
    { 48, "Od2 Status", 0.0f, 1.0f, 0.0f, Target::Core, 11, -1 },
    { 49, "Od2 Gain", 0.0f, 1.0f, 0.5f, Target::Core, 12, -1 },
    { 50, "Od2 Tone", 0.0f, 1.0f, 0.5f, Target::Core, 13, -1 },
    { 51, "Od2 Level", 0.0f, 1.0f, 0.5f, Target::Core, 14, -1 },
    { 52, "Od3 Status", 0.0f, 1.0f, 0.0f, Target::Core, 15, -1 },
    { 53, "Od3 Gain", 0.0f, 1.0f, 0.5f, Target::Core, 16, -1 },
    { 54, "Od3 Bass", 0.0f, 1.0f, 0.5f, Target::Core, 17, -1 },
    { 55, "Od3 Treble", 0.0f, 1.0f, 0.5f, Target::Core, 18, -1 },
    { 56, "Od3 Level", 0.0f, 1.0f, 0.5f, Target::Core, 19, -1 },
    { 57, "Boost1 Status", 0.0f, 1.0f, 0.0f, Target::Core, 20, -1 },
    { 58, "Boost1 Level", 0.0f, 1.0f, 0.5f, Target::Core, 21, -1 },
    { 59, "Od4 Status", 0.0f, 1.0f, 0.0f, Target::Core, 22, -1 },
    { 60, "Od4 Gain", 0.0f, 1.0f, 0.5f, Target::Core, 23, -1 },
    { 61, "Od4 Bright", 0.0f, 1.0f, 0.5f, Target::Core, 24, -1 },
    { 62, "Od4 Attack", 0.0f, 1.0f, 0.5f, Target::Core, 25, -1 },
    { 63, "Od4 Level", 0.0f, 1.0f, 0.5f, Target::Core, 26, -1 },
    { 64, "Dist1 Status", 0.0f, 1.0f, 0.0f, Target::Core, 27, -1 },
    { 65, "Dist1 Gain", 0.0f, 1.0f, 0.5f, Target::Core, 28, -1 },
    { 66, "Dist1 Low", 0.0f, 1.0f, 0.5f, Target::Core, 29, -1 },
    { 67, "Dist1 High", 0.0f, 1.0f, 0.5f, Target::Core, 30, -1 },
    { 68, "Dist1 Level", 0.0f, 1.0f, 0.5f, Target::Core, 31, -1 },
    { 69, "FuzzStatus", 0.0f, 1.0f, 0.0f, Target::Core, 32, -1 },
    { 70, "FuzzLoudness", 0.0f, 1.0f, 0.5f, Target::Core, 40, -1 },
    { 71, "FuzzSustain", 0.0f, 1.0f, 0.5f, Target::Core, 34, -1 },
    { 72, "FuzzFilter", 0.0f, 1.0f, 0.5f, Target::Core, 38, -1 },
    { 73, "FuzzScoop", 0.0f, 1.0f, 0.5f, Target::Core, 39, -1 },
    { 74, "FuzzCrunch", 0.0f, 1.0f, 0.5f, Target::Core, 36, -1 },
    { 75, "FuzzClip", 0.0f, 1.0f, 0.0f, Target::Core, 35, -1 },
    { 76, "FuzzVoice", 0.0f, 1.0f, 0.0f, Target::Core, 37, -1 },
    { 77, "FuzzImpedance", 0.0f, 1.0f, 0.2f, Target::Core, 33, -1 },
    { 78, "Boost2 Status", 0.0f, 1.0f, 0.0f, Target::Core, 41, -1 },
    { 79, "Boost2 Band1 Level", 0.0f, 1.0f, 0.5f, Target::Core, 42, -1 },
    { 80, "Boost2 Band2 Level", 0.0f, 1.0f, 0.5f, Target::Core, 43, -1 },
    { 81, "Boost2 Band3 Level", 0.0f, 1.0f, 0.5f, Target::Core, 44, -1 },
    { 82, "Boost2 Band4 Level", 0.0f, 1.0f, 0.5f, Target::Core, 45, -1 },
    { 83, "Boost2 Band5 Level", 0.0f, 1.0f, 0.5f, Target::Core, 46, -1 },
    { 84, "Boost2 Band6 Level", 0.0f, 1.0f, 0.5f, Target::Core, 47, -1 },
    { 85, "Pre Eq Hp Freq", 0.0f, 1.0f, 0.0f, Target::Core, 48, -1 },
    { 86, "Pre Eq Ls Freq", 0.0f, 1.0f, 0.5f, Target::Core, 49, -1 },
    { 87, "Pre Eq Ls Gain", 0.0f, 1.0f, 0.5f, Target::Core, 50, -1 },
    { 88, "Pre Eq P1 Freq", 0.0f, 1.0f, 0.5f, Target::Core, 51, -1 },
    { 89, "Pre Eq P1 Gain", 0.0f, 1.0f, 0.5f, Target::Core, 52, -1 },
    { 90, "Pre Eq P1 Q", 0.0f, 1.0f, 0.5f, Target::Core, 53, -1 },
    { 91, "Pre Eq P2 Freq", 0.0f, 1.0f, 0.5f, Target::Core, 54, -1 },
    { 92, "Pre Eq P2 Gain", 0.0f, 1.0f, 0.5f, Target::Core, 55, -1 },
    { 93, "Pre Eq P2 Q", 0.0f, 1.0f, 0.5f, Target::Core, 56, -1 },
    { 94, "Pre Eq Hs Freq", 0.0f, 1.0f, 0.5f, Target::Core, 57, -1 },
    { 95, "Pre Eq Hs Gain", 0.0f, 1.0f, 0.5f, Target::Core, 58, -1 },
    { 96, "Pre Eq Lp Freq", 0.0f, 1.0f, 1.0f, Target::Core, 59, -1 },
    { 97, "Pre Eq Level", 0.0f, 1.0f, 0.5f, Target::Core, 60, -1 },
    { 98, "Preamp Gain", 0.0f, 1.0f, 0.5f, Target::Core, 61, 1 },
    { 99, "Preamp Bass", 0.0f, 1.0f, 0.5f, Target::Core, 62, 3 },
    { 100, "Preamp Mids", 0.0f, 1.0f, 0.5f, Target::Core, 63, 4 },
    { 101, "Preamp Treble", 0.0f, 1.0f, 0.5f, Target::Core, 64, 5 },
    { 102, "Preamp Volume", 0.0f, 1.0f, 0.5f, Target::Core, 65, 2 },
    { 103, "Parameter 103", 0.0f, 1.0f, 0.5f, Target::Core, 66, -1 },
    { 104, "Poweramp Resonance", 0.0f, 1.0f, 0.5f, Target::Core, 67, 6 },
    { 105, "Poweramp Presence", 0.0f, 1.0f, 0.5f, Target::Core, 68, 7 },
    { 106, "Poweramp Bias", 0.0f, 1.0f, 0.5f, Target::Core, 69, -1 },
    { 107, "Poweramp Sag", 0.0f, 1.0f, 0.0f, Target::Core, 70, -1 },
    { 108, "Poweramp Level", 0.0f, 1.0f, 0.5f, Target::Core, 71, 8 },
    { 109, "Direct Dry Level", 0.0f, 1.0f, 0.0f, Target::Core, 72, -1 },
    { 110, "AmpStatus", 0.0f, 1.0f, 1.0f, Target::None, -1, -1 },
    { 111, "Cab Mic X Position", 0.0f, 1.0f, 0.5f, Target::AmpPlayer, 9, -1 },
    { 112, "Cab Mic Y Position", 0.0f, 1.0f, 0.5f, Target::AmpPlayer, 10, -1 },
    { 113, "Cab Mic Z Position", 0.0f, 1.0f, 0.0f, Target::AmpPlayer, 11, -1 },
    { 114, "Cab Mic Angle", 0.0f, 1.0f, 0.0f, Target::AmpPlayer, 12, -1 },
    { 115, "Cab Resonance", 0.0f, 1.0f, 0.0f, Target::AmpPlayer, 13, -1 },
    { 116, "Cab HPF", 0.0f, 1.0f, 0.0f, Target::AmpPlayer, 14, -1 },
    { 117, "Cab LPF", 0.0f, 1.0f, 1.0f, Target::AmpPlayer, 15, -1 },
    { 118, "CabLevel", 0.0f, 1.0f, 0.5f, Target::None, -1, -1 },
    { 119, "CabPhase", 0.0f, 1.0f, 0.0f, Target::None, -1, -1 },
    { 120, "CabStatus", 0.0f, 1.0f, 1.0f, Target::None, -1, -1 },
    { 121, "Cab2MicXPosition", 0.0f, 1.0f, 0.5f, Target::None, -1, -1 },
    { 122, "Cab2MicYPosition", 0.0f, 1.0f, 0.5f, Target::None, -1, -1 },
    { 123, "Cab2MicZPosition", 0.0f, 1.0f, 0.0f, Target::None, -1, -1 },
    { 124, "Cab2MicAngle", 0.0f, 1.0f, 0.0f, Target::None, -1, -1 },
    { 125, "Cab2Resonance", 0.0f, 1.0f, 0.0f, Target::None, -1, -1 },
    { 126, "Cab2HPFFrequency", 0.0f, 1.0f, 0.0f, Target::None, -1, -1 },
    { 127, "Cab2LPFFrequency", 0.0f, 1.0f, 1.0f, Target::None, -1, -1 },
    { 128, "Cab2Level", 0.0f, 1.0f, 0.5f, Target::None, -1, -1 },
    { 129, "Cab2Phase", 0.0f, 1.0f, 0.0f, Target::None, -1, -1 },
    { 130, "Cab2Status", 0.0f, 1.0f, 1.0f, Target::None, -1, -1 },
    { 131, "CabsBalance", 0.0f, 1.0f, 0.5f, Target::None, -1, -1 },
    { 132, "Post Eq Hp Freq", 0.0f, 1.0f, 0.0f, Target::PostEq, 1, -1 },
    { 133, "Post Eq Ls Freq", 0.0f, 1.0f, 0.5f, Target::PostEq, 2, -1 },
    { 134, "Post Eq Ls Gain", 0.0f, 1.0f, 0.5f, Target::PostEq, 3, -1 },
    { 135, "Post Eq P1 Freq", 0.0f, 1.0f, 0.5f, Target::PostEq, 4, -1 },
    { 136, "Post Eq P1 Gain", 0.0f, 1.0f, 0.5f, Target::PostEq, 5, -1 },
    { 137, "Post Eq P1 Q", 0.0f, 1.0f, 0.5f, Target::PostEq, 6, -1 },
    { 138, "Post Eq P2 Freq", 0.0f, 1.0f, 0.5f, Target::PostEq, 7, -1 },
    { 139, "Post Eq P2 Gain", 0.0f, 1.0f, 0.5f, Target::PostEq, 8, -1 },
    { 140, "Post Eq P2 Q", 0.0f, 1.0f, 0.5f, Target::PostEq, 9, -1 },
    { 141, "Post Eq Hs Freq", 0.0f, 1.0f, 0.5f, Target::PostEq, 10, -1 },
    { 142, "Post Eq Hs Gain", 0.0f, 1.0f, 0.5f, Target::PostEq, 11, -1 },
    { 143, "Post Eq Lp Freq", 0.0f, 1.0f, 1.0f, Target::PostEq, 12, -1 },
    { 144, "Post Eq Level", 0.0f, 1.0f, 0.5f, Target::PostEq, 13, -1 },
    { 145, "Matching Region Start", 0.0f, 1.0f, 0.0f, Target::None, -1, -1 },
    { 146, "Matching Region End", 0.0f, 1.0f, 1.0f, Target::None, -1, -1 },
    { 147, "Reference Level", -18.0f, 18.0f, 0.5f, Target::None, -1, -1 },
    { 148, "Direct Input Level", 0.0f, 1.0f, 0.5f, Target::None, -1, -1 },
    { 149, "Direct Output Level", -18.0f, 18.0f, 0.5f, Target::None, -1, -1 },
    { 150, "NoiseGateThreshold", 0.0f, 1.0f, 0.0f, Target::None, -1, -1 },
};

// A mono 16-bit WAV of `seconds` at 44.1 kHz whose sample i is (i mod 1000) / 32768.
std::string writeRamp (const std::filesystem::path& folder, const char* name, double seconds)
{
    std::string bytes;
    // The cast drops any fraction of a frame; half a second gives 22050 frames.
    const auto frames = static_cast<int> (44100 * seconds);
    for (int i = 0; i < frames; ++i)
        bytes += corvane::test::littleEndian (i % 1000, 2);
    const auto path = (folder / name).string();
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before its path is handed out.
    std::ofstream (path, std::ios::binary) << corvane::test::makeWave (corvane::test::WaveLayout {}, bytes);
    return path;
}

// The value a player should hold for frame i of a writeRamp file. Dividing by a power of two is
// exact in a double, so tests without a gain or a rate change can compare with EXPECT_EQ. Frame
// 44099, for example, is 99 / 32768.
double rampSample (int i)
{
    return (i % 1000) / 32768.0;
}

// Gives a player a whole recording played whole (what the tracer's loaders do after silencing it).
void loadRecording (AudioPlayerMono<double>& player, const std::string& path, float ms)
{
    // The length is set before loading because the load fills a buffer of that length: a one
    // second file in a two second player keeps two seconds and ends in zeros.
    player.resizeToMs (ms);
    // ASSERT_TRUE returns from the function it stands in, which is why this helper returns void. A
    // failed load leaves the helper early, and the test that called it goes on.
    ASSERT_TRUE (player.loadFile (String (path.c_str())).wasOk());
    // The loaded samples are pending until this call; afterwards getActiveBuffer shows them.
    player.commitPendingBuffer();
    // Both ends are set, so the region covers the whole buffer whatever fractions the player had
    // before.
    player.setEndFraction (1.0f);
    player.setStartFraction (0.0f);
}

// A tracer that is ready for blocks. Tests that look only at parameters or metadata use a bare
// CorvaneTracer instead.
struct PreparedTracer
{
    // The default rate equals that of the writeRamp files, so their samples can be compared with
    // rampSample without a rate conversion in between.
    explicit PreparedTracer (float rate = 44100.0f, int block = 128)
    {
        tracer.setSampleRate (rate);
        tracer.setBlockSize (block);
    }

    // Sends the whole input through in one call, whatever block size the constructor was given.
    // The recovery test uses it for 20480 samples on a tracer set up for blocks of 256.
    std::vector<double> renderMono (const std::vector<double>& in)
    {
        std::vector<double> out (in.size());
        tracer.processDoubleLayout0 (in.data(), out.data(), static_cast<int> (in.size()));
        return out;
    }

    CorvaneTracer tracer;
};

// A snapshot of a member's values. Comparing two snapshots with EXPECT_EQ is exact and also
// catches a changed parameter count, so a test can show that a change did not touch the member at
// all.
std::vector<float> memberValues (ProgrammableComponent& member)
{
    std::vector<float> values;
    for (int i = 0; i < member.getNumParameters(); ++i)
        values.push_back (member.getParameterValue (i));
    return values;
}
} // namespace

TEST (CorvaneTracerParameters, EveryIdHasItsNameRangeDefaultAndBinding)
{
    CorvaneTracer tracer;
    // Both counts are asserted before the loop. A parameter added to the tracer without a row
    // here, or a row without a parameter, stops the test at once.
    ASSERT_EQ (tracer.getNumParameters(), 151);
    ASSERT_EQ (std::size (parameterRows), 151u);
    for (const ParameterRow& row : parameterRows)
    {
        SCOPED_TRACE (row.id);
        const auto* parameter = tracer.getParameter (row.id);
        // Has to be an ASSERT, because the next line dereferences the pointer.
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->name, String (row.name));
        EXPECT_EQ (tracer.getParameterRange (row.id).minimum, row.minimum);
        EXPECT_EQ (tracer.getParameterRange (row.id).maximum, row.maximum);
        EXPECT_FLOAT_EQ (tracer.getParameterValue (row.id), row.defaultValue);

        // Stays null for Target::None and so doubles as the flag for the choice below.
        ParameterBinder* binder = nullptr;
        switch (row.target)
        {
            case Target::Octaver: binder = &tracer.octaverBinder; break;
            case Target::VolumePedal: binder = &tracer.volumePedalBinder; break;
            case Target::Wah: binder = &tracer.wahBinder; break;
            case Target::Compressor: binder = &tracer.compressorBinder; break;
            case Target::Stomp1: binder = &tracer.stompBinders[0]; break;
            case Target::Stomp2: binder = &tracer.stompBinders[1]; break;
            case Target::Stomp3: binder = &tracer.stompBinders[2]; break;
            case Target::Core: binder = &tracer.coreBinder; break;
            case Target::AmpPlayer: binder = &tracer.ampPlayerBinder; break;
            case Target::PostEq: binder = &tracer.postEqBinder; break;
            case Target::None: break;
        }
        // getBoundIndex returns its second argument for an id that is not bound, so a missing
        // binding shows up as -1 against the row's index. Rows without a target are checked
        // against the core binder instead.
        if (binder != nullptr)
            EXPECT_EQ (binder->getBoundIndex (row.id, -1), row.index);
        else
            EXPECT_FALSE (tracer.coreBinder.isIndexBound (row.id));
        // The amp player's binder is checked for every row, not just for its own. Id 98 expects 1
        // from playerIndex, id 111 expects 9 from index, and a row such as id 10 expects -1, so a
        // stray binding to the player fails here.
        EXPECT_EQ (tracer.ampPlayerBinder.getBoundIndex (row.id, -1),
                   row.target == Target::AmpPlayer ? row.index : row.playerIndex);
    }
}

TEST (CorvaneTracerParameters, MetadataDefaultsAndNameBindings)
{
    CorvaneTracer tracer;
    // Holds the key by reference, so the table refers to the TracerKeys strings themselves.
    struct Entry
    {
        const String& key;
        const char* value;
    };
    const Entry texts[] = {
        { TracerKeys::PreampModel, "EVH5150III" },
        { TracerKeys::TonestackModel, "JCM800" },
        { TracerKeys::PowerampModel, "Default" },
        { TracerKeys::PowerampTubes, "EL34" },
        { TracerKeys::MatchingEq, "" },
        { TracerKeys::OutputMode, "Stream" },
        { TracerKeys::PlayerAmpType, "PlayerAmpTypeCorvaneTracer" },
        { TracerKeys::NeuralTracerAmpTraceType, "" },
        { TracerKeys::NeuralTracerStomp3CompensationSpectrum, "" },
        { TracerKeys::NeuralTracerAmpCabIRMode1, "NeuralTracerAmpCabIRModeInternal" },
        { TracerKeys::NeuralTracerAmpCabIRMode2, "NeuralTracerAmpCabIRModeInternal" },
        { TracerKeys::NeuralTracerAmpExternalCabIR2, "" },
    };
    for (const Entry& e : texts)
        EXPECT_EQ (tracer.getMetadata (e.key).getString(), String (e.value)) << e.key.toStdString();
    // This default is a number, so it is read with getDouble and cannot stand in the table of
    // texts.
    EXPECT_EQ (tracer.getMetadata (TracerKeys::NeuralTracerInputLevelScalingFactor).getDouble(), 1.0);
    // Presence is checked apart from value: a key whose default text is empty must still exist in
    // the metadata.
    for (const String* key : TracerKeys::all)
        EXPECT_TRUE (tracer.hasMetadata (*key)) << key->toStdString();

    // The binder can be asked in both directions. getSourceName starts from the player's key and
    // gives the tracer's, while getBoundName below starts from the tracer's key and gives the
    // player's.
    EXPECT_EQ (tracer.ampPlayerBinder.getSourceName (TracePlayerKeys::NamModelData),
               String ("NeuralTracerAmpNamModelData"));
    EXPECT_EQ (tracer.stompBinders[1].getBoundName (TracerKeys::NeuralTracerStomp2TonestackModel),
               TracePlayerKeys::TonestackModel);
    for (auto& player : tracer.stompPlayers)
        EXPECT_EQ (player->getMetadata (TracePlayerKeys::TraceType).getString(), String ("Stomp"));
    // Reads the program the octaver has committed, so this setting must have been taken over
    // during construction, with no block processed.
    EXPECT_EQ (tracer.octaverLeft.getCommittedProgram().getMetadataEntry (String ("Algorithm")).value.getString(),
               String ("RazodIzor LQ / LL"));
}

// No value is set and applyPendingSelections is not called here, so the constructor alone must
// have pushed the defaults into the members. Without that, a new tracer would run on the members'
// own defaults until each control was first moved.
TEST (CorvaneTracerParameters, DefaultsReachTheMembers)
{
    CorvaneTracer tracer;
    // Octaver Status and Volume Pedal Status default to 0 and PostEq Status to 1, hence two
    // bypassed members and one active.
    EXPECT_EQ (tracer.octaverLeft.getActiveProcessingState(), AudioProcessor::Bypassed);
    EXPECT_EQ (tracer.volumePedalRight.getActiveProcessingState(), AudioProcessor::Bypassed);
    EXPECT_EQ (tracer.postEqLeft.getActiveProcessingState(), AudioProcessor::Active);
    EXPECT_EQ (tracer.postEqRight.getParameterValue (0), 1.0f);
    EXPECT_FLOAT_EQ (tracer.getCore (0).getParameterValue (40), 0.5f); // fuzz loudness
    // Id 77 defaults to 0.2 where most knobs default to 0.5, so this also tells a real transfer
    // from a common middle value. The left core is read above and the right core here, so both
    // sides are covered.
    EXPECT_FLOAT_EQ (tracer.getCore (1).getParameterValue (33), 0.2f); // fuzz impedance
    EXPECT_EQ (tracer.getReferenceGain(), 1.0);
    EXPECT_EQ (tracer.getDirectInputGain(), 1.0);
    EXPECT_EQ (tracer.getOutputMode(), TracerOutputMode::Stream);
}

// The listed factors keep the amplifier's inner rate between 176400 and 256000 Hz: 22050 x 8 and
// 44100 x 4 both give 176400, and 32000 x 8 and 64000 x 4 both give 256000.
TEST (CorvaneTracerChain, OversamplingFollowsTheHostRate)
{
    struct Case
    {
        float rate;
        int factor;
    };
    // One tracer goes through all the rates, so each case after the first also checks the change
    // from the rate before it.
    CorvaneTracer tracer;
    for (const Case& c :
         { Case { 22050.0f, 8 }, Case { 32000.0f, 8 }, Case { 44100.0f, 4 }, Case { 48000.0f, 4 }, Case { 64000.0f, 4 },
           Case { 88200.0f, 2 }, Case { 96000.0f, 2 }, Case { 176400.0f, 1 }, Case { 192000.0f, 1 } })
    {
        EXPECT_EQ (CorvaneTracer::oversamplingFactorFor (c.rate), c.factor) << c.rate;
        tracer.setSampleRate (c.rate);
        // The oversampler must have taken the new factor, not just the static function. If it and
        // the cores disagreed, the cores would compute their filters for a rate they are not run
        // at.
        EXPECT_EQ (tracer.ampOversampler.getFactor(), c.factor) << c.rate;
        // The wrapper and the cores agree.
        EXPECT_EQ (tracer.getCore (0).getSampleRate(), c.rate * static_cast<float> (c.factor)) << c.rate;
        EXPECT_EQ (tracer.getCore (1).getSampleRate(), c.rate * static_cast<float> (c.factor)) << c.rate;
    }
}

TEST (CorvaneTracerChain, SameRateTwiceLeavesTheRecordingsAlone)
{
    CorvaneTracer tracer;
    tracer.setSampleRate (48000.0f);
    // 1000 ms at 48 kHz is 48000 samples; the length is kept as a time, which the rate change
    // further down relies on.
    tracer.directPlayer.resizeToMs (1000.0f);
    EXPECT_EQ (tracer.directPlayer.getLoadLength(), 48000);
    tracer.directPlayer.setEndFraction (0.5f);
    // Setting the rate it already has must not rebuild the player's buffer, or the region chosen
    // above would be lost. The end is therefore still at sample 24000.
    tracer.setSampleRate (48000.0f);
    EXPECT_EQ (tracer.directPlayer.getActiveBuffer().playEnd, 24000);
    // A real change keeps time and fractions rather than sample counts: one second becomes 96000
    // samples, and the end at half of it becomes 48000.
    tracer.setSampleRate (96000.0f);
    EXPECT_EQ (tracer.directPlayer.getLoadLength(), 96000);
    EXPECT_EQ (tracer.directPlayer.getEndSample(), 48000);
}

TEST (CorvaneTracerChain, LoopedModesPlayTheRecordingsAndIgnoreTheInput)
{
    corvane::test::TempHome home;
    const auto path = writeRamp (home.path(), "reference.wav", 1.0);
    PreparedTracer p;
    // The input is a constant far above what the ramp can reach here: sample 127 at the highest
    // gain is about 0.031. Input leaking into a looped mode would stand out at once.
    std::vector<double> in (128, 0.75), left (128), right (128);

    // Nothing loaded: the reference loop is silence.
    p.tracer.setMetadata (TracerKeys::OutputMode, Variant (String ("LoopReference")));
    // The mode is already a loop while the players are still empty, so this block has to give
    // plain zeros instead of passing the input on.
    p.tracer.processDoubleLayout3 (in.data(), in.data(), left.data(), right.data(), 128);
    EXPECT_EQ (left, std::vector<double> (128, 0.0));

    loadRecording (p.tracer.referencePlayer, path, 1000.0f);
    // Level 1 is +18 dB, which is the factor 10^(18/20), or about 7.943. The next block uses it
    // without a call to applyPendingSelections.
    p.tracer.setParameter (CorvaneTracer::ReferenceLevelId, 1.0f);
    p.tracer.processDoubleLayout3 (in.data(), in.data(), left.data(), right.data(), 128);
    EXPECT_EQ (left, right);
    // Both arguments are floats, so the power is computed in float and then widened. The tolerance
    // below scales with the gain to allow for float rounding.
    const double gain = std::pow (10.0f, 0.9f);
    for (int i = 0; i < 128; ++i)
        ASSERT_NEAR (left[static_cast<size_t> (i)], rampSample (i) * gain, 1e-6 * gain) << i;
    // The direct recording moved along with it.
    EXPECT_EQ (p.tracer.directPlayer.getActiveBuffer().position, 0); // empty: stays at the start
    // The block played while the player was empty has not moved the position; one block of 128
    // since loading has.
    EXPECT_EQ (p.tracer.referencePlayer.getActiveBuffer().position, 128);

    // Silent: zeros, and nobody moves.
    p.tracer.silenceAndWait();
    // The mono layout is used here after the stereo one above, so the silent state is seen to hold
    // for this layout too. The buffer still holds the ramp from before, so zeros mean that the
    // block really wrote them.
    p.tracer.processDoubleLayout0 (in.data(), left.data(), 128);
    EXPECT_EQ (left, std::vector<double> (128, 0.0));
    // The position is where it was before the silent block, so a loader can replace the recording
    // without the player moving under it.
    EXPECT_EQ (p.tracer.referencePlayer.getActiveBuffer().position, 128);
}

TEST (CorvaneTracerChain, DirectLoopRunsTheRecordingThroughTheCircuitChain)
{
    corvane::test::TempHome home;
    const auto path = writeRamp (home.path(), "direct.wav", 1.0);
    PreparedTracer p;
    loadRecording (p.tracer.directPlayer, path, 1000.0f);
    p.tracer.setMetadata (TracerKeys::OutputMode, Variant (String ("LoopDirect")));
    // The host input is zero, so the block input adds nothing to the energy measured below.
    std::vector<double> silence (128, 0.0), left (128), right (128);
    double energy = 0.0;
    for (int block = 0; block < 20; ++block)
    {
        p.tracer.processDoubleLayout3 (silence.data(), silence.data(), left.data(), right.data(), 128);
        // The recording is mono and feeds both sides, so left and right must agree to the last
        // bit.
        ASSERT_EQ (left, right);
        for (double v : left)
            energy += v * v;
    }
    EXPECT_GT (energy, 0.0);

    // Direct input level 0: the chain hears what an empty recording gives it.
    PreparedTracer muted, empty;
    loadRecording (muted.tracer.directPlayer, path, 1000.0f);
    // Level 0 is a gain of exactly 0, not a small number of decibels, so the recording is
    // multiplied away completely and an exact comparison is possible.
    muted.tracer.setParameter (CorvaneTracer::DirectInputLevelId, 0.0f);
    std::vector<double> mutedOut (128), emptyOut (128);
    for (PreparedTracer* t : { &muted, &empty })
        t->tracer.setMetadata (TracerKeys::OutputMode, Variant (String ("LoopDirect")));
    for (int block = 0; block < 20; ++block)
    {
        // Both tracers run in step from the same fresh state. The chain has memory, so one block
        // more on either side would make the outputs differ for reasons that have nothing to do
        // with the input.
        muted.tracer.processDoubleLayout0 (silence.data(), mutedOut.data(), 128);
        empty.tracer.processDoubleLayout0 (silence.data(), emptyOut.data(), 128);
        ASSERT_EQ (mutedOut, emptyOut) << block;
    }
}

TEST (CorvaneTracerDispatch, IgnoredIdsChangeNothing)
{
    CorvaneTracer tracer;
    // A core, the amp player and the post EQ are sampled because together they take most of the
    // bound ids.
    const auto coreBefore = memberValues (tracer.getCore (0));
    const auto playerBefore = memberValues (tracer.ampPlayer);
    const auto eqBefore = memberValues (tracer.postEqLeft);
    // Ids 0 and 9 are real parameters whose target is None in the table, so they go through the
    // ordinary setter.
    tracer.setParameter (0, 0.0f);
    tracer.setParameter (9, 0.9f);
    // 151 is the first id past the end, 200 lies well beyond it and -1 lies before the start. They
    // go straight to applyParameter, which has to ignore them without touching a member.
    tracer.applyParameter (151, 0.3f);
    tracer.applyParameter (200, 0.3f);
    tracer.applyParameter (-1, 0.3f);
    // Changes that wait are applied before the comparison, so a delayed effect of an ignored id
    // would be caught as well.
    tracer.applyPendingSelections();
    EXPECT_EQ (memberValues (tracer.getCore (0)), coreBefore);
    EXPECT_EQ (memberValues (tracer.ampPlayer), playerBefore);
    EXPECT_EQ (memberValues (tracer.postEqLeft), eqBefore);
}

TEST (CorvaneTracerDispatch, StompsStatusBypassesEveryPedalAndStompTrace)
{
    CorvaneTracer tracer;
    // The octaver is switched on and the wah is left at its default of off, which gives the last
    // two checks one pedal in each state.
    tracer.setParameter (CorvaneTracer::OctaverStatusId, 1.0f);
    tracer.setParameter (CorvaneTracer::StompsStatusId, 0.0f);
    tracer.applyPendingSelections();
    // Gathers the left and right pedals, and then the stomp players, behind their common
    // AudioProcessor base so that one loop can check them.
    std::vector<AudioProcessor*> pedals { &tracer.octaverLeft,      &tracer.octaverRight,   &tracer.volumePedalLeft,
                                          &tracer.volumePedalRight, &tracer.wahLeft,        &tracer.wahRight,
                                          &tracer.compressorLeft,   &tracer.compressorRight };
    for (auto& player : tracer.stompPlayers)
        pedals.push_back (player.get());
    // getProcessingState shows the state the group switch puts on a pedal.
    // getActiveProcessingState, used further down, also takes in the pedal's own switch.
    for (AudioProcessor* pedal : pedals)
        EXPECT_EQ (pedal->getProcessingState(), AudioProcessor::Bypassed);
    EXPECT_FLOAT_EQ (tracer.getCore (1).getParameterValue (1), 0.0f);

    // Turning the group on again must lift the bypass without forgetting the individual switches:
    // the octaver plays again, while the wah stays bypassed although its group state is Active.
    tracer.setParameter (CorvaneTracer::StompsStatusId, 1.0f);
    tracer.applyPendingSelections();
    for (AudioProcessor* pedal : pedals)
        EXPECT_EQ (pedal->getProcessingState(), AudioProcessor::Active);
    // Each again follows its own switch.
    EXPECT_EQ (tracer.octaverLeft.getActiveProcessingState(), AudioProcessor::Active);
    EXPECT_EQ (tracer.wahLeft.getActiveProcessingState(), AudioProcessor::Bypassed);
}

// Two laws are covered. Reference and direct output run from -18 to +18 dB, so 0 gives 10^(-0.9) =
// 0.1259 and 1 gives 10^0.9 = 7.943. Direct input is linear at twice the value, so that 0 is true
// silence and 0.5 is unity.
TEST (CorvaneTracerDispatch, GainsFollowTheirLevels)
{
    CorvaneTracer tracer;
    struct Case
    {
        int id;
        float value;
        double gain;
    };
    for (const Case& c :
         { Case { CorvaneTracer::ReferenceLevelId, 0.5f, 1.0 },
           Case { CorvaneTracer::ReferenceLevelId, 0.0f, 0.12589254 },
           Case { CorvaneTracer::ReferenceLevelId, 1.0f, 7.9432823 },
           Case { CorvaneTracer::DirectOutputLevelId, 0.0f, 0.12589254 },
           Case { CorvaneTracer::DirectInputLevelId, 0.0f, 0.0 }, Case { CorvaneTracer::DirectInputLevelId, 0.5f, 1.0 },
           Case { CorvaneTracer::DirectInputLevelId, 1.0f, 2.0 } })
    {
        tracer.setParameter (c.id, c.value);
        tracer.applyPendingSelections();
        // Picks the getter that belongs to the case's id; anything that is not one of the two
        // decibel levels is taken as the direct input.
        const double gain = c.id == CorvaneTracer::ReferenceLevelId      ? tracer.getReferenceGain()
                            : c.id == CorvaneTracer::DirectOutputLevelId ? tracer.getDirectOutputGain()
                                                                         : tracer.getDirectInputGain();
        EXPECT_NEAR (gain, c.gain, 1e-6) << c.id << " at " << c.value;
    }
}

// The sequence shows that microphone coordinates travel together. Y is set through the tracer,
// then altered behind its back in the left cabinet, and then X alone is moved; the Y found
// afterwards tells whether it was sent again.
TEST (CorvaneTracerDispatch, CabinetControlsReachTheirStages)
{
    CorvaneTracer tracer;
    tracer.setParameter (CorvaneTracer::CabMicYId, 0.8f);
    tracer.applyPendingSelections();
    // Puts a wrong Y of 0.1 into the left cabinet only. The later move of X has to bring 0.8 back,
    // because the tracer posts both coordinates from its own values.
    tracer.cabinetLeft.getAzimut().setParameter (Azimut::YParameter, 0.1f);
    tracer.setParameter (CorvaneTracer::CabMicXId, 0.3f);
    tracer.setParameter (CorvaneTracer::CabResonanceId, 0.6f);
    tracer.applyPendingSelections();
    for (auto* cabinet : { &tracer.cabinetLeft, &tracer.cabinetRight })
    {
        EXPECT_FLOAT_EQ (cabinet->getAzimut().getParameterValue (Azimut::XParameter), 0.3f);
        EXPECT_FLOAT_EQ (cabinet->getAzimut().getParameterValue (Azimut::YParameter), 0.8f);
        EXPECT_FLOAT_EQ (cabinet->getAzimut().getParameterValue (Azimut::ResonanceParameter), 0.6f);
    }
    EXPECT_FLOAT_EQ (tracer.ampPlayer.getParameterValue (NeuralTracePlayer::CabMicXPositionParameter), 0.3f);
    for (auto* section : { &tracer.cabinetSectionLeft, &tracer.cabinetSectionRight })
    {
        EXPECT_FLOAT_EQ (section->getCabinet (0).getParameterValue (Azimut4::XParameter), 0.3f);
        EXPECT_FLOAT_EQ (section->getCabinet (0).getParameterValue (Azimut4::YParameter), 0.8f);
        // The resonance also goes to the stage for external responses, so the control has the same
        // setting whichever cabinet source is in use.
        EXPECT_FLOAT_EQ (
            section->getExternalIRProcessor (0).getParameterValue (ExternalIRProcessor::ResonanceParameter), 0.6f);
    }

    // Cabinet 2 controls reach only the sections' second slot.
    const auto leftBefore = memberValues (tracer.cabinetLeft.getAzimut());
    const auto playerBefore = memberValues (tracer.ampPlayer);
    // Gives neighbouring ids different values so that a swapped binding would show: 121 gets 0.05
    // x 3 = 0.15, 122 gets 0.2 and 128 gets 0.5. Id 130, the status, is left alone.
    for (int id = 121; id <= 129; ++id)
        tracer.setParameter (id, 0.05f * static_cast<float> (id - 118));
    tracer.applyPendingSelections();
    EXPECT_EQ (memberValues (tracer.cabinetLeft.getAzimut()), leftBefore);
    // The right cabinet can be compared with the left one's snapshot because the first half of the
    // test brought both to the same values.
    EXPECT_EQ (memberValues (tracer.cabinetRight.getAzimut()), leftBefore);
    EXPECT_EQ (memberValues (tracer.ampPlayer), playerBefore);
    EXPECT_FLOAT_EQ (tracer.cabinetSectionRight.getCabinet (1).getParameterValue (Azimut4::XParameter), 0.15f);
    EXPECT_FLOAT_EQ (tracer.cabinetSectionRight.getCabinet (1).getParameterValue (Azimut4::YParameter), 0.2f);
    EXPECT_FLOAT_EQ (tracer.cabinetSectionLeft.getCabinet (1).getParameterValue (Azimut4::LevelParameter), 0.5f);
    EXPECT_FLOAT_EQ (tracer.cabinetSectionLeft.getExternalIRProcessor (1).getParameterValue (
                         ExternalIRProcessor::InputLevelParameter),
                     0.5f);
}

// Follows three fan-outs: an amplifier knob to both cores and the amp player, a gate threshold to
// the amp player and the stomp players, and a stomp knob to one player under a reordered index.
TEST (CorvaneTracerDispatch, AmplifierControlsReachCoresAndAmpPlayerAndTheGateEveryPlayer)
{
    CorvaneTracer tracer;
    tracer.setParameter (98, 0.7f); // Preamp Gain
    tracer.setParameter (CorvaneTracer::NoiseGateThresholdId, 0.4f);
    // Id 29 is bound to index 5 of the first stomp player. Its neighbours 30 and 31 go to 3 and 4,
    // so a binding made in plain order would miss the treble.
    tracer.setParameter (29, 0.9f); // stomp 1 Tone1: treble
    tracer.applyPendingSelections();
    EXPECT_FLOAT_EQ (tracer.getCore (0).getParameterValue (61), 0.7f);
    EXPECT_FLOAT_EQ (tracer.getCore (1).getParameterValue (61), 0.7f);
    EXPECT_FLOAT_EQ (tracer.ampPlayer.getParameterValue (NeuralTracePlayer::GainParameter), 0.7f);
    EXPECT_FLOAT_EQ (tracer.stompPlayers[0]->getParameterValue (NeuralTracePlayer::TonestackTrebleParameter), 0.9f);
    EXPECT_FLOAT_EQ (tracer.ampPlayer.getParameterValue (NeuralTracePlayer::NamPlayerGateThresholdParameter), 0.4f);
    for (auto& player : tracer.stompPlayers)
        EXPECT_FLOAT_EQ (player->getParameterValue (NeuralTracePlayer::NamPlayerGateThresholdParameter), 0.4f);
}

TEST (CorvaneTracerChain, BlocksAllocateNothingInEveryMode)
{
    corvane::test::TempHome home;
    const auto path = writeRamp (home.path(), "take.wav", 0.5);
    // The tracer runs at 48 kHz while the files are at 44.1 kHz, so the players hold recordings at
    // a rate other than their own. Loading happens here, ahead of the counted part, where
    // allocating is allowed.
    PreparedTracer p (48000.0f, 128);
    loadRecording (p.tracer.directPlayer, path, 500.0f);
    loadRecording (p.tracer.referencePlayer, path, 500.0f);
    std::vector<double> in (128, 0.1), left (128), right (128);
    for (const char* mode : { "Stream", "LoopReference", "LoopDirect" })
    {
        p.tracer.setMetadata (TracerKeys::OutputMode, Variant (String (mode)));
        // One block of each layout runs uncounted after the mode change, so work done once on
        // first use of a mode is not mistaken for work done in each block.
        p.tracer.processDoubleLayout3 (in.data(), in.data(), left.data(), right.data(), 128);
        p.tracer.processDoubleLayout0 (in.data(), left.data(), 128);
        // Only the blocks are inside the counted function. The mode change stays outside, since
        // setting metadata builds strings and a Variant.
        const int allocations = AllocationCounter::countOnNewThread (
            [&]
            {
                for (int block = 0; block < 30; ++block)
                {
                    p.tracer.processDoubleLayout3 (in.data(), in.data(), left.data(), right.data(), 128);
                    p.tracer.processDoubleLayout0 (in.data(), left.data(), 128);
                }
            });
        EXPECT_EQ (allocations, 0) << mode;
    }
}

TEST (CorvaneTracerChain, ATraceOfEveryArchitectureInEverySlotPlaysWithoutAllocatingOrBlocking)
{
    // The trainer's networks and the other widths, each in the amplifier slot and all three stomp
    // slots at once, in mono and stereo blocks on a watched thread.
    const String* slotKeys[] = { &TracerKeys::NeuralTracerAmpNamModelData, &TracerKeys::NeuralTracerStomp1NamModelData,
                                 &TracerKeys::NeuralTracerStomp2NamModelData,
                                 &TracerKeys::NeuralTracerStomp3NamModelData };
    for (const corvane::test::TraceArchitecture& architecture : corvane::test::traceArchitectures())
    {
        SCOPED_TRACE (architecture.name);
        PreparedTracer p (48000.0f, 128);
        // Selects the trace player as the amplifier; the default type names the circuit amplifier,
        // and the trace in the amplifier slot would then not be what plays.
        ASSERT_TRUE (
            p.tracer.setMetadata (TracerKeys::PlayerAmpType, Variant (String ("PlayerAmpTypeNeuralTracer"))).wasOk());
        p.tracer.setParameter (CorvaneTracer::AmpStatusId, 1.0f);
        // The model is passed as text: the document is written out once per architecture, and the
        // same Variant is given to the four slots.
        const Variant trace (String (
            corvane::test::writeTraceDocument (architecture.stages, architecture.documentOptions()).dump().c_str()));
        for (const String* key : slotKeys)
            ASSERT_TRUE (p.tracer.setMetadata (*key, trace).wasOk()) << key->toStdString();
        // Takes in what the metadata left waiting. The assertions after it make sure that the
        // models are in their slots, because blocks without a model would pass the counts below
        // without testing anything.
        p.tracer.applyPendingSelections();
        ASSERT_TRUE (p.tracer.ampPlayer.getModelSlot().hasModel());
        for (auto& player : p.tracer.stompPlayers)
            ASSERT_TRUE (player->getModelSlot().hasModel());

        std::vector<double> in (128), left (128), right (128);
        // A sine of about 382 Hz at 48 kHz with a peak of 0.2, so the networks work on a moving
        // signal rather than on zeros.
        for (size_t i = 0; i < in.size(); ++i)
            in[i] = 0.2 * std::sin (0.05 * double (i));
        // The first blocks take the loaded models in.
        for (int block = 0; block < 2; ++block)
            p.tracer.processDoubleLayout3 (in.data(), in.data(), left.data(), right.data(), 128);
        // Read after the first blocks: the amp player must be switched on, otherwise the counted
        // blocks would skip the amplifier's network.
        EXPECT_EQ (p.tracer.ampPlayer.getParameterValue (NeuralTracePlayer::StatusParameter), 1.0f);
        // The guard counts allocations and blocking calls in the same run. Both layouts are
        // played, since each has its own path through the chain.
        const auto counts = corvane::test::AudioThreadGuard::countOnNewThread (
            [&]
            {
                for (int block = 0; block < 6; ++block)
                {
                    p.tracer.processDoubleLayout3 (in.data(), in.data(), left.data(), right.data(), 128);
                    p.tracer.processDoubleLayout0 (in.data(), left.data(), 128);
                }
            });
        EXPECT_EQ (counts.allocations, 0);
        // The name of the first blocking call is printed to help find it. The pointer is tested
        // first because it may be null, and a null C string must not be streamed.
        EXPECT_EQ (counts.blockingCalls, 0) << (counts.firstBlockingCall != nullptr ? counts.firstBlockingCall : "");
        // The vector holds the last mono block by now, so this looks at the state after all the
        // blocks have run.
        for (double v : left)
            ASSERT_TRUE (std::isfinite (v));
    }
}

// The chain keeps no queue of its own: a value set on the thread that runs its blocks reaches the
// members at once, with nothing left waiting for a block.
TEST (CorvaneTracerChain, AValueReachesItsMembersAsItIsSet)
{
    PreparedTracer p (48000.0f, 64);
    // The core index is taken from the chain's own control map and not written as a number, so the
    // test follows the map if the cores are renumbered.
    const ControlMap::Control* row = ControlMap::atChain (98);
    ASSERT_NE (row, nullptr);
    // A negative index would mean that the control has no place in the cores, and it would make
    // the reads below meaningless.
    ASSERT_GE (row->core, 0);
    // Neither a block nor applyPendingSelections follows, so the reads below see just what the
    // setter itself did. The default is 0.5, which makes 0.25 a visible change.
    p.tracer.setParameter (98, 0.25f);
    EXPECT_FLOAT_EQ (p.tracer.getCore (0).getParameterValue (row->core), 0.25f);
    EXPECT_FLOAT_EQ (p.tracer.getCore (1).getParameterValue (row->core), 0.25f);
    EXPECT_FALSE (p.tracer.hasChangesWaiting());
}

// A microphone moved on both axes in one change (a preset, a drag across the pad) is posted to the
// cabinets once, at both new coordinates: no response is prepared for the position half moved.
TEST (CorvaneTracerChain, AMicrophoneMovedOnBothAxesIsPostedOnceAtItsNewPlace)
{
    // Records what a cabinet is told, in the order it is told. Comparing the whole list then
    // checks the number of posts, their order and their values in one step.
    struct PostedPositions : ProgrammableComponent::ParameterChangeListener
    {
        std::vector<std::pair<int, float>> posted;
        void parameterChanged (ProgrammableComponent&, int index, float value) override
        {
            posted.emplace_back (index, value);
        }
        void metadataChanged (ProgrammableComponent&, const String&, const Variant&) override {}
    };

    PreparedTracer p (48000.0f, 64);
    // Declared after the tracer, so these listeners are destroyed before it. They have to be
    // removed at the end of the test, or the cabinets would be left with pointers to dead objects.
    PostedPositions circuitCabinet, cabinetSection;
    // Listening starts after construction and preparation, so the defaults sent by those are not
    // in the lists.
    p.tracer.cabinetLeft.getAzimut().addListener (&circuitCabinet);
    p.tracer.cabinetSectionLeft.getCabinet (0).addListener (&cabinetSection);

    p.tracer.setParameter (CorvaneTracer::CabMicXId, 0.3f);
    p.tracer.setParameter (CorvaneTracer::CabMicYId, 0.8f);
    // Microphone moves wait, unlike the gain knob in the test before. Posting at the first setter
    // would send X = 0.3 with the old Y and start work on a place the microphone never had.
    EXPECT_TRUE (p.tracer.hasChangesWaiting());
    p.tracer.applyPendingSelections();

    const std::vector<std::pair<int, float>> circuitExpected { { Azimut::XParameter, 0.3f },
                                                               { Azimut::YParameter, 0.8f } };
    const std::vector<std::pair<int, float>> sectionExpected { { Azimut4::XParameter, 0.3f },
                                                               { Azimut4::YParameter, 0.8f } };
    // Two entries mean one post per axis. An early post would leave extra entries, such as a Y of
    // 0.5, at the front of the list.
    EXPECT_EQ (circuitCabinet.posted, circuitExpected);
    EXPECT_EQ (cabinetSection.posted, sectionExpected);
    EXPECT_FALSE (p.tracer.hasChangesWaiting());
    p.tracer.cabinetLeft.getAzimut().removeListener (&circuitCabinet);
    p.tracer.cabinetSectionLeft.getCabinet (0).removeListener (&cabinetSection);
}

// Knobs turned on another thread reach the chain as its owner hands them over: through latest-value
// cells that the thread playing the blocks applies at the start of each block.
TEST (CorvaneTracerChain, KnobsMovedFromAnotherThreadLandBetweenBlocks)
{
    corvane::test::TempHome home;
    const auto path = writeRamp (home.path(), "take.wav", 1.0);
    PreparedTracer p (48000.0f, 64);
    loadRecording (p.tracer.directPlayer, path, 1000.0f);
    loadRecording (p.tracer.referencePlayer, path, 1000.0f);
    // The 0 given to postParameter further down is the index of a program in this list, which here
    // has one entry.
    BlockChangeCells handOver ({ &p.tracer });
    std::atomic<bool> running { true };
    std::thread knobs (
        [&]
        {
            // The seed is fixed, so the same values are posted in each run; how the posts fall
            // between the blocks still varies with the threads.
            std::mt19937 random (7);
            std::uniform_real_distribution<float> value (0.0f, 1.0f);
            // Mixes the kinds of control: amplifier knobs that land at once, microphone positions
            // that wait, post EQ, the playback region, pedal switches and the gate.
            const int ids[] = { 98, 99, 102, 104, 111, 112, 121, 132, 136, 145, 146, 147, 20, 21, 26, 150 };
            // 2000 steps over 16 ids give 125 posts for each, much faster than blocks take them.
            // Values overwritten in a cell before a block sees them are expected to be lost.
            for (int step = 0; step < 2000; ++step)
                handOver.postParameter (0, ids[step % 16], value (random));
            // Two ids get a fixed last value after the random ones, which is what the end of the
            // test looks for.
            handOver.postParameter (0, 98, 0.25f);
            handOver.postParameter (0, 145, 0.5f);
            // Cleared after the last post. A value posted just before it may still sit in its cell
            // when the loop ends, so the test applies the cells once more after joining.
            running = false;
        });
    std::vector<double> in (64, 0.05), left (64), right (64);
    // Runs at least ten blocks even if the knob thread has finished before the first one.
    for (int block = 0; running || block < 10; ++block)
    {
        // Only this side, like an audio thread, touches the program; it switches modes directly.
        handOver.applyPending();
        // The enum setter is called on the playing thread. With every third block in LoopDirect,
        // the region moved by ids 145 and 146 is also read while it changes.
        p.tracer.setOutputMode (block % 3 == 0 ? TracerOutputMode::LoopDirect : TracerOutputMode::Stream);
        p.tracer.processDoubleLayout3 (in.data(), in.data(), left.data(), right.data(), 64);
        for (double v : left)
            ASSERT_TRUE (std::isfinite (v));
    }
    // Joining first makes sure that all the posts have happened before the last applyPending.
    knobs.join();
    p.tracer.setMetadata (TracerKeys::OutputMode, Variant (String ("LoopReference")));
    handOver.applyPending();
    p.tracer.processDoubleLayout0 (in.data(), left.data(), 64);
    // The last value of each knob arrived.
    EXPECT_FLOAT_EQ (p.tracer.getCore (0).getParameterValue (61), 0.25f);
    // The player at 48 kHz holds 48000 samples, so a start at 0.5 is sample 24000.
    EXPECT_EQ (p.tracer.referencePlayer.getActiveBuffer().playStart, 24000); // half of one second at 48 kHz
}

TEST (AudioPlayerMonoRegion, RegionReadsWrapAndStop)
{
    corvane::test::TempHome home;
    AudioPlayerMono<double> player;
    // Four seconds are 176400 samples, so the quarter points set next are the whole numbers 44100
    // and 132300.
    loadRecording (player, writeRamp (home.path(), "four.wav", 4.0), 4000.0f);
    player.setStartFraction (0.25f);
    player.setEndFraction (0.75f);
    EXPECT_EQ (player.getActiveBuffer().playStart, 44100);
    EXPECT_EQ (player.getActiveBuffer().playEnd, 132300);
    // Goes back to the start of the region, so that the first sample read is number 44100.
    player.reset();
    std::vector<double> out (100000);
    player.readBlock (out.data(), 100000);
    // The end sample is itself played, hence the + 1: the region is 88201 samples long, not 88200.
    const int regionLength = 132300 - 44100 + 1;
    // Looks at both sides of the seam. Index 88200 is the region's last sample, number 132300, and
    // index 88201 is number 44100 again. One sample too many or too few would shift what follows.
    for (int i : { 0, 1, 88200, regionLength - 1, regionLength, regionLength + 5, 99999 })
        ASSERT_EQ (out[static_cast<size_t> (i)], rampSample (44100 + i % regionLength)) << i;
    // One pass uses 88201 of the 100000 samples. The remaining 11799 are read in the second pass,
    // so the position is 44100 + 11799 = 55899.
    EXPECT_EQ (player.getActiveBuffer().position, 44100 + (100000 - regionLength) % regionLength);

    // Not looping: ten samples left of a 64 block.
    player.looping = false;
    AudioPlayerMono<double> once;
    // This player stops at its end instead of wrapping, so a block that runs past the end has to
    // be filled up with zeros.
    once.looping = false;
    loadRecording (once, writeRamp (home.path(), "one.wav", 1.0), 1000.0f);
    // Moves to sample 44090 of 44100, which leaves ten to play.
    once.advance (44100 - 10);
    // Filled with -1 so that the zeros after the tenth sample must have been written by readBlock
    // and cannot be left over from the vector.
    std::vector<double> block (64, -1.0);
    once.readBlock (block.data(), 64);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ (block[static_cast<size_t> (i)], i < 10 ? rampSample (44090 + i) : 0.0) << i;
    // A further read past the end gives a whole block of silence and does not start over.
    once.readBlock (block.data(), 64);
    EXPECT_EQ (block, std::vector<double> (64, 0.0));
}

TEST (AudioPlayerMonoRegion, ResizingPadsAndTheEndNeverPrecedesTheStart)
{
    corvane::test::TempHome home;
    AudioPlayerMono<double> player;
    // No sample rate has been given to this player: 2000 ms making 88200 samples shows that it
    // starts at 44.1 kHz.
    player.resizeToMs (2000.0f);
    EXPECT_EQ (player.getActiveBuffer().length, 88200);
    ASSERT_TRUE (player.loadFile (String (writeRamp (home.path(), "one.wav", 1.0).c_str())).wasOk());
    player.commitPendingBuffer();
    // Taken after the commit, so it refers to the buffer with the file in it. The setters below
    // must change this same buffer, since their effect is read through the reference.
    const auto& b = player.getActiveBuffer();
    ASSERT_EQ (b.length, 88200);
    // Frame 44099 is the last one from the file. The zeros checked next are the first and the last
    // sample of the padding.
    EXPECT_EQ (b.samples[44099], rampSample (44099));
    EXPECT_EQ (b.samples[44100], 0.0);
    EXPECT_EQ (b.samples[88199], 0.0);

    // The fraction is chosen to fall on sample 1000, which makes the clamp below easy to
    // recognise.
    player.setStartFraction (1000.0f / 88200.0f);
    EXPECT_EQ (b.playStart, 1000);
    // An end at 0 would lie before the start. It is moved up to the start, which leaves a region
    // of one sample, since the end sample is played too; a region length of zero or less could not
    // be wrapped.
    player.setEndFraction (0.0f);
    EXPECT_EQ (b.playEnd, 1000);
}

TEST (CorvaneTracerMetadata, RecordingPathsAreCheckedFromTheHeader)
{
    corvane::test::TempHome home;
    CorvaneTracer tracer;
    // A real file is accepted first, so the refusals below are known to come from the paths and
    // not from the check refusing everything.
    const auto good = writeRamp (home.path(), "take.wav", 0.1);
    EXPECT_TRUE (tracer.setMetadata (TracerKeys::AudioReference, Variant (String (good.c_str()))).wasOk());
    const auto text = (home.path() / "text.wav").string();
    std::ofstream (text) << "not audio";
    // Covers text behind a .wav name, a folder, a path that does not exist, and a device that
    // opens but has nothing to read. All four must give the same message.
    for (const std::string& bad :
         { text, home.path().string(), (home.path() / "missing.wav").string(), std::string ("/dev/null") })
    {
        const Result result = tracer.setMetadata (TracerKeys::AudioDirect, Variant (String (bad.c_str())));
        EXPECT_EQ (result.getMessage(), String ("Error loading the file")) << bad;
        // A refused path must not be stored, or a saved state would carry a recording that cannot
        // be loaded.
        EXPECT_EQ (tracer.getMetadata (TracerKeys::AudioDirect).getString(), String()) << bad;
    }
}

namespace
{
// The kinds of absurd input a host or a block before the chain can send: one NaN sample in a
// normal block, or a whole block of infinity or of huge finite values.
struct AbsurdInput
{
    const char* name;
    double value;
    // When false, only sample 100 of the block is replaced.
    bool wholeBlock;
};

// The two finite values still fit in a float, whose largest is about 3.4e38, but their squares do
// not. They can therefore turn into infinity inside the chain where float arithmetic is used.
const AbsurdInput absurdInputs[] = {
    { "one NaN sample", std::numeric_limits<double>::quiet_NaN(), false },
    { "a block of infinity", std::numeric_limits<double>::infinity(), true },
    { "a block of -infinity", -std::numeric_limits<double>::infinity(), true },
    { "a block of 1e30", 1.0e30, true },
    { "a block of 1e38", 1.0e38, true },
};

// The level of x[from] up to but not including x[to], in decibels, with a mean square of 1 as 0
// dB. The range must not be empty, because the sum is divided by its length.
double rmsDb (const std::vector<double>& x, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += x[i] * x[i];
    // The factor is 10 because the mean is a square already. The tiny addend keeps the logarithm
    // finite for silence, which comes out at -3000 dB and so fails a comparison plainly.
    return 10.0 * std::log10 (sum / double (to - from) + 1e-300);
}
} // namespace

// After absurd input the amplifier chain sounds again at its normal level: blocks 10 to 50 after it
// are within 1 dB of a chain that never had it, and nothing it puts out is absurd.
TEST (CorvaneTracerChain, RecoversFromAbsurdInput)
{
    constexpr int block = 256;
    // Twenty ordinary blocks come first, so the absurd one meets a chain in normal use and not one
    // that has just been set up.
    constexpr int before = 20;
    constexpr int total = before + 60;
    std::vector<double> signal (size_t (total * block));
    // Computed from the index over the whole signal, so the two tones run on without a jump
    // between blocks. Their peaks add up to at most 0.4.
    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] = 0.3 * std::sin (2.0 * M_PI * 196.0 * double (i) / 48000.0)
                    + 0.1 * std::sin (2.0 * M_PI * 587.0 * double (i) / 48000.0);

    PreparedTracer fresh (48000.0f, block);
    // The reference is rendered in one call and the others block by block, so the comparison is
    // made on level and not on samples.
    const auto reference = fresh.renderMono (signal);
    for (const AbsurdInput& kind : absurdInputs)
    {
        SCOPED_TRACE (kind.name);
        for (const bool stereo : { false, true })
        {
            SCOPED_TRACE (stereo ? "stereo" : "mono");
            // A new tracer for each kind and layout, so that damage left by one case cannot appear
            // in the next.
            PreparedTracer poisoned (48000.0f, block);
            std::vector<double> out (signal.size()), right (signal.size());
            for (int b = 0; b < total; ++b)
            {
                // A copy of one block, which keeps the shared signal intact for the other cases.
                std::vector<double> in (signal.begin() + b * block, signal.begin() + (b + 1) * block);
                if (b == before)
                    for (int i = kind.wholeBlock ? 0 : 100; i < (kind.wholeBlock ? block : 101); ++i)
                        in[size_t (i)] = kind.value;
                if (stereo)
                    poisoned.tracer.processDoubleLayout3 (in.data(), in.data(), out.data() + b * block,
                                                          right.data() + b * block, block);
                else
                    poisoned.tracer.processDoubleLayout0 (in.data(), out.data() + b * block, block);
            }
            // Written so that NaN fails too, since a comparison with NaN is false. It covers the
            // absurd block itself as well as what follows.
            for (double v : out)
                ASSERT_TRUE (std::abs (v) <= 1.0e3);
            // The absurd block is number 20, so the window runs from block 30 through block 70,
            // which is samples 7680 to 18175. The nine blocks straight after the absurd one are
            // left out as time to recover.
            const size_t from = size_t ((before + 10) * block), to = size_t ((before + 51) * block);
            EXPECT_NEAR (rmsDb (out, from, to), rmsDb (reference, from, to), 1.0);
        }
    }
}
