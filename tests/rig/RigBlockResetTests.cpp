// A reset leaves every block of the rig as a new one: for every model and mode of every block, a rig
// that played loud noise at the block's most stateful setting and was then reset plays a phrase with
// the same samples, bit for bit, as a new rig given the same settings and reset (as a fresh start is).
#include "dsp/cabinets/IRPreparationWorker.h"
#include "dsp/effects/pitch/PitchShifterAlgorithms.h"
#include "dsp/reverbs/MultiReverb.h"
#include "framework/core/Base64.h"
#include "rig/AudioRig.h"
#include "support/CircuitTestSignals.h"
#include "support/TraceDocumentWriter.h"
#include "zezida_voradi/player/TraceMetadataNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rig_block_reset
{
using Norvex::AudioRig;
using Norvex::String;
using Norvex::TracerKeys;
using Norvex::Variant;

// The sample counts below are times at this rate: 48000 samples of noise last one second and the
// 12000 samples of tail a quarter of one.
constexpr float rate = 48000.0f;
// This is both the size the rig is told to expect and the stride of play, so process is not handed
// more frames than were announced.
constexpr int blockSize = 256;

// A host that answers the rig's reads from a plain array and drops its requests to apply a model
// or switch a section on. A case therefore has to switch on the sections it needs itself, which is
// why the pedal cases carry "Stomps Status" and the effect cases "Effects Status".
class QuietHost : public AudioRig::ParameterHost
{
public:
    // Parameters a case does not set read as 0. The array is indexed unchecked, so host indices
    // must stay below 256.
    std::vector<float> values = std::vector<float> (256, 0.0f);

    float hostParameterValue (int index) override { return values[static_cast<size_t> (index)]; }
    void requestModelApplication (EffectModel) override {}
    void ensureEffectsSectionOn (float) override {}
    void ensureStompsSectionOn (float) override {}
    bool isPackAmplifierTraced() const override { return false; }
};

// The host index of a parameter named at run time; -1 (and a failure) for a name not in the map.
int hostIndexOf (const std::string& identifier)
{
    // A linear scan that returns the first match. Controls without a host index are skipped even
    // when their name matches, so such a name ends in the failure below.
    for (const ControlMap::Control& control : ControlMap::controls)
        if (control.host != ControlMap::none && identifier == control.identifier)
            return control.host;
    // This failure does not stop the test; set sees the -1 and leaves the rig alone, so one run
    // can report several bad names.
    ADD_FAILURE() << "no host parameter " << identifier;
    return -1;
}

// One rig as the host holds it: its parameter values and the rig, prepared on this thread.
struct PreparedRig
{
    // The host is declared before the rig because the rig is constructed with it; members are
    // built in this order and destroyed in reverse, so the host outlives the rig.
    QuietHost host;
    AudioRig rig { host };

    PreparedRig()
    {
        // Rate and block size are given before the first reset. Both rigs of a test come through
        // this constructor, so they start from the same state before any setting is applied.
        rig.setSampleRate (rate);
        rig.setBlockSize (blockSize);
        rig.reset();
        rig.setRouting (2);
    }

    // Sets one parameter the way a host does, by name, with the value both stored and sent to the
    // rig. An unknown name changes nothing here, since hostIndexOf has already recorded the
    // failure.
    void set (const char* identifier, float value)
    {
        const int index = hostIndexOf (identifier);
        if (index < 0)
            return;
        // The value is stored before it is dispatched, so if the rig reads the parameter back
        // through hostParameterValue while handling the change, it gets the new value and not the
        // old one.
        host.values[static_cast<size_t> (index)] = value;
        rig.dispatch (index, value);
    }

    // Gives the tracer block a text setting, such as a model name or model data, that the float
    // parameters cannot carry. It bypasses the host's values; a refused setting fails the test and
    // prints its key.
    void setTracer (const String& key, const String& value)
    {
        ASSERT_TRUE (rig.setBlockMetadata (rig.blocks().tracer, key, Variant (value)).wasOk()) << key.toStdString();
    }

    // What the settings asked for is taken in, as at a block start, and the cabinets' responses are
    // prepared here, with no block played.
    void takeSettings()
    {
        // The first block start takes in the settings, the worker then prepares on this thread
        // what has been requested, and the second block start follows with those responses ready.
        // Preparing here keeps the result independent of a background thread's timing. Both starts
        // must succeed, as play turns a block whose start fails into silence.
        ASSERT_TRUE (rig.startBlock());
        Norvex::IRPreparationWorker::getShared().prepareRequestedHere();
        ASSERT_TRUE (rig.startBlock());
    }

    // The rig's reset, with the cabinet responses it asks for prepared before the next block, as a
    // fresh start waits for them.
    void resetAsAFreshStart()
    {
        // The reset comes first because it asks for responses itself; preparing before it would
        // leave those requests pending when the phrase starts. The next block start is left to
        // play.
        rig.reset();
        Norvex::IRPreparationWorker::getShared().prepareRequestedHere();
    }

    // Stereo input through the rig, block by block; the output of both sides, interleaved by block.
    std::vector<float> play (const std::vector<double>& left, const std::vector<double>& right)
    {
        // The loop runs over the length of left, so right must be at least as long. The result
        // holds two floats per frame, which the reservation covers exactly.
        std::vector<float> out;
        out.reserve (2 * left.size());
        std::vector<float> l (blockSize), r (blockSize);
        float* channels[] = { l.data(), r.data() };
        // Each call begins a new block grid at sample 0, so the phrase is cut at the same places
        // in both rigs, whatever was played before. The last block may be short: 48000 samples
        // make 187 full blocks and one of 128.
        for (size_t start = 0; start < left.size(); start += blockSize)
        {
            const int n = static_cast<int> (std::min<size_t> (blockSize, left.size() - start));
            for (int i = 0; i < n; ++i)
            {
                l[(size_t) i] = static_cast<float> (left[start + (size_t) i]);
                r[(size_t) i] = static_cast<float> (right[start + (size_t) i]);
            }
            // The rig works in place on l and r, which hold the input at this point. When the
            // block cannot start they are cleared, or the dry input would be taken for the rig's
            // output.
            if (rig.startBlock())
                rig.process (channels, 2, 2, 2, n);
            else
                std::fill (l.begin(), l.end(), 0.0f), std::fill (r.begin(), r.end(), 0.0f);
            // Only the n frames of this block are appended, first left and then right; in a short
            // last block the rest of the buffers is left over from earlier. In full blocks, output
            // index 600 is block 1, offset 88 on the left, which is frame 344.
            out.insert (out.end(), l.begin(), l.begin() + n);
            out.insert (out.end(), r.begin(), r.begin() + n);
        }
        return out;
    }
};

// Seeded noise in -amplitude..amplitude.
std::vector<double> seededNoise (size_t length, double amplitude, uint32_t seed)
{
    // The same seed gives the same samples on each run, so a failing case can be repeated exactly.
    std::vector<double> x (length);
    for (double& v : x)
    {
        // The multiplication and addition wrap modulo 2^32, which is well defined for uint32_t and
        // is part of the generator.
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits are scaled to 0 up to just under 2, then shifted to -1 up to just
        // under 1. With seed 1 and amplitude 0.9 the state becomes 1015568748, its upper bits
        // 3967065, and the first sample about -0.474.
        v = amplitude * (static_cast<double> (seed >> 8) / static_cast<double> (1u << 23) - 1.0);
    }
    return x;
}

// The phrase, then a quarter of a second of silence for the tails.
std::vector<double> phraseWithTail()
{
    std::vector<double> x = corvane::test::pluckedPhrase (rate, 24000, 0.5);
    // The added samples are zero input, so what sounds there comes from the blocks' own memory,
    // where leftover state would not be covered by the phrase.
    x.resize (x.size() + 12000, 0.0);
    return x;
}

// The one model text shared by the three neural stomp cases and the trace player case.
const std::string& smallTrace()
{
    return corvane::test::smallPlayableTraceModel();
}

// A compensation response of one unit tap at 44.1 kHz, as text.
String unitCompensation()
{
    // The first value is the sample rate and the second the single tap; the two are encoded
    // together as raw float bytes.
    const float values[] = { 44100.0f, 1.0f };
    return String (Norvex::base64Encode (values, sizeof (values)).c_str());
}

// One setup to test. The settings run twice, once on each rig, so they must depend only on their
// captures and on the rig passed in; anything that changed between the two runs would look like a
// failed reset.
struct ResetCase
{
    // Becomes part of the test's name, so it must be unique, and apart from spaces it may hold
    // only letters, digits and underscores.
    std::string name;
    std::function<void (PreparedRig&)> settings;
};

// GoogleTest uses this to print the parameter; without it a case would be shown as raw bytes.
std::ostream& operator<< (std::ostream& out, const ResetCase& c)
{
    return out << c.name;
}

using Knobs = std::vector<std::pair<const char*, float>>;

// Makes a case that only sets host parameters, in the order listed. The list is captured by value
// because the case runs long after the caller's list is gone; the names are kept as pointers, so
// they must be string literals.
ResetCase knobsCase (std::string name, Knobs knobs)
{
    return { std::move (name), [knobs] (PreparedRig& p)
             {
                 for (const auto& [identifier, value] : knobs)
                     p.set (identifier, value);
             } };
}

// Builds the list when the tests are registered, before any rig exists. The closures run later,
// inside the tests, so they capture copies and not references to locals of this function. The
// lists below give 65 cases.
std::vector<ResetCase> resetCases()
{
    std::vector<ResetCase> cases;
    const Knobs stomps = { { "Stomps Status", 1.0f } };
    // Puts the section switch ahead of the pedal's own knobs, so that each pedal case turns the
    // stomps on first. It captures by reference, which is fine because it is called only within
    // this function.
    const auto pedal = [&] (std::string name, Knobs knobs)
    {
        Knobs all = stomps;
        all.insert (all.end(), knobs.begin(), knobs.end());
        cases.push_back (knobsCase ("Pedal" + name, all));
    };
    // The pedals, each at the knobs that keep the most of what it played.
    pedal ("Compressor", { { "Comp Status", 1.0f },
                           { "Comp Threshold", 0.1f },
                           { "Comp Ratio", 1.0f },
                           { "Comp Attack", 1.0f },
                           { "Comp Release", 1.0f },
                           { "Comp MakeupGain", 0.8f } });
    pedal ("Od1", { { "Od1 Status", 1.0f }, { "Od1 Gain", 1.0f }, { "Od1 Tone", 0.8f }, { "Od1 Level", 0.7f } });
    pedal ("Od2", { { "Od2 Status", 1.0f }, { "Od2 Gain", 1.0f }, { "Od2 Tone", 0.8f }, { "Od2 Level", 0.7f } });
    pedal ("Od3", { { "Od3 Status", 1.0f },
                    { "Od3 Gain", 1.0f },
                    { "Od3 Bass", 0.9f },
                    { "Od3 Treble", 0.8f },
                    { "Od3 Level", 0.7f } });
    pedal ("Od4", { { "Od4 Status", 1.0f },
                    { "Od4 Gain", 1.0f },
                    { "Od4 Bright", 0.8f },
                    { "Od4 Attack", 0.9f },
                    { "Od4 Level", 0.7f } });
    pedal ("Boost1", { { "Boost1 Status", 1.0f }, { "Boost1 Level", 1.0f } });
    pedal ("Boost2", { { "Boost2 Status", 1.0f },
                       { "Boost2 Band1 Level", 1.0f },
                       { "Boost2 Band2 Level", 0.9f },
                       { "Boost2 Band3 Level", 0.1f },
                       { "Boost2 Band4 Level", 0.9f },
                       { "Boost2 Band5 Level", 0.2f },
                       { "Boost2 Band6 Level", 1.0f } });
    pedal ("Dist1", { { "Dist1 Status", 1.0f },
                      { "Dist1 Gain", 1.0f },
                      { "Dist1 Low", 0.9f },
                      { "Dist1 High", 0.8f },
                      { "Dist1 Level", 0.7f } });
    pedal ("Fuzz", { { "FuzzStatus", 0.99f },
                     { "FuzzImpedance", 0.4f },
                     { "FuzzSustain", 1.0f },
                     { "FuzzCrunch", 0.9f },
                     { "FuzzClip", 0.6f },
                     { "FuzzVoice", 0.7f },
                     { "FuzzScoop", 0.8f },
                     { "FuzzFilter", 0.3f } });
    pedal ("Volume", { { "Volume Pedal Status", 1.0f }, { "Volume Pedal Level", 0.3f } });
    pedal ("Wah", { { "Wha1 Status", 1.0f }, { "Wha1 Level", 0.7f }, { "Wha1 AutoBypass", 0.0f } });
    pedal ("Octaver", { { "Octaver Status", 1.0f },
                        { "Octaver Shift", 0.0f },
                        { "Octaver Dry Level", 0.5f },
                        { "Octaver Wet Level", 1.0f } });
    // One case for each neural stomp slot, as each has its own metadata key and parameters. Slots
    // count from 1 and the key array from 0, hence the slot - 1 below.
    for (int slot = 1; slot <= 3; ++slot)
    {
        const std::string n = std::to_string (slot);
        const String* keys[] = { &TracerKeys::NeuralTracerStomp1NamModelData,
                                 &TracerKeys::NeuralTracerStomp2NamModelData,
                                 &TracerKeys::NeuralTracerStomp3NamModelData };
        const String key = *keys[slot - 1];
        cases.push_back ({ "NeuralStomp" + n, [n, key] (PreparedRig& p)
                           {
                               p.set ("Stomps Status", 1.0f);
                               p.setTracer (key, String (smallTrace().c_str()));
                               // The joined name is a temporary that lives until the end of the
                               // statement; set uses the pointer only during the call.
                               p.set (("Tracer Stomp " + n + " Status").c_str(), 1.0f);
                               p.set (("Tracer Stomp " + n + " Gain").c_str(), 0.9f);
                               p.set (("NeuralTracerStomp" + n + "Tone1").c_str(), 0.8f);
                           } });
    }

    // The circuit amplifier families: every preamp, with the tone stacks and power tubes in turn.
    const char* preamps[] = { "AmpegSVT",      "BognerUberschall", "DiezelVH4",  "EVH5150III",
                              "FenderBassman", "MesaTripleCrown",  "Peavey5150", "Wizard",
                              "Wizard Low",    "VoxAC30",          "Veskar" };
    const char* tonestacks[] = { "AmpegSVT",      "BognerUberschall", "DiezelVH4",  "JCM800", "MesaTripleCrown",
                                 "FenderBassman", "EVH5150III",       "Peavey5150", "VoxAC30" };
    const char* tubes[] = { "6L6", "EL34", "KT88", "KT77", "EL84" };
    // Tone stacks and tubes are picked by the preamp's index modulo their own counts, which covers
    // each of them without testing every combination. Index 3 pairs EVH5150III with JCM800 and
    // KT77; index 9 wraps round to pair VoxAC30 with AmpegSVT and EL84. A list longer than the
    // preamp list would leave its last entries untested.
    for (size_t i = 0; i < std::size (preamps); ++i)
    {
        const String preamp (preamps[i]), tonestack (tonestacks[i % std::size (tonestacks)]),
            tube (tubes[i % std::size (tubes)]);
        cases.push_back ({ std::string ("Amplifier") + preamps[i], [=] (PreparedRig& p)
                           {
                               p.setTracer (TracerKeys::PreampModel, preamp);
                               p.setTracer (TracerKeys::TonestackModel, tonestack);
                               p.setTracer (TracerKeys::PowerampTubes, tube);
                               p.set ("AmpStatus", 1.0f);
                               p.set ("Preamp Gain", 1.0f);
                               p.set ("Preamp Bass", 0.9f);
                               p.set ("Poweramp Sag", 1.0f);
                               p.set ("Poweramp Bias", 0.8f);
                               p.set ("Poweramp Resonance", 0.9f);
                           } });
    }
    // Selects the trace player in place of the circuit amplifier, then gives it the model and its
    // compensation. Both cabinets are switched off, as they have a case of their own.
    cases.push_back ({ "TracePlayer", [] (PreparedRig& p)
                       {
                           p.setTracer (TracerKeys::PlayerAmpType,
                                        Norvex::TracerPlayerAmpTypes::PlayerAmpTypeNeuralTracer);
                           p.setTracer (TracerKeys::NeuralTracerAmpNamModelData, String (smallTrace().c_str()));
                           p.setTracer (TracerKeys::NeuralTracerAmpCompensationSpectrum, unitCompensation());
                           p.set ("AmpStatus", 1.0f);
                           p.set ("Preamp Gain", 0.9f);
                           p.set ("CabStatus", 0.0f);
                           p.set ("Cab2Status", 0.0f);
                       } });
    cases.push_back (knobsCase ("Cabinets", { { "CabStatus", 1.0f },
                                              { "Cab2Status", 1.0f },
                                              { "Cab Resonance", 1.0f },
                                              { "Cab2Resonance", 1.0f },
                                              { "Cab Mic X Position", 0.2f },
                                              { "Cab2MicZPosition", 0.8f },
                                              { "CabsBalance", 0.4f } }));
    cases.push_back (knobsCase ("Equalisers", { { "PreEq Status", 1.0f },
                                                { "PostEq Status", 1.0f },
                                                { "Post Eq P1 Gain", 1.0f },
                                                { "Post Eq P1 Q", 1.0f },
                                                { "Post Eq Hs Gain", 0.9f } }));
    cases.push_back (knobsCase ("NoiseGate", { { "Noise Gate Threshold", 0.6f } }));
    // The transposer's filter bank, then each of its vocoders.
    const char* transposerAlgorithms[] = { nullptr, Norvex::PitchShifterAlgorithms::lowQualityName,
                                           Norvex::PitchShifterAlgorithms::mediumQualityName,
                                           Norvex::PitchShifterAlgorithms::highQualityName };
    for (size_t a = 0; a < std::size (transposerAlgorithms); ++a)
        cases.push_back ({ "Transposer" + std::to_string (a), [algorithm = transposerAlgorithms[a]] (PreparedRig& p)
                           {
                               // The sides are separate blocks, so both get the algorithm and the
                               // shift; setting one alone would leave the other side at its
                               // defaults.
                               for (const auto* t : { &p.rig.blocks().transposerLeft, &p.rig.blocks().transposerRight })
                               {
                                   if (algorithm != nullptr)
                                   {
                                       ASSERT_TRUE (p.rig
                                                        .setBlockMetadata (*t,
                                                                           Norvex::PitchShifterAlgorithms::algorithmKey,
                                                                           Variant (String (algorithm)))
                                                        .wasOk());
                                   }
                                   p.rig.setBlockParameter (*t, Norvex::Transposer::ShiftParameter, 0.8f);
                               }
                           } });
    // The status is set on the block directly, not through a host parameter. The peak check in the
    // test applies here too, so the phrase must still be heard with the tuner on.
    cases.push_back ({ "Tuner", [] (PreparedRig& p) {
                          p.rig.setBlockParameter (p.rig.blocks().tuner, Norvex::GuitarTuner::StatusParameter, 1.0f);
                      } });

    // The effects: every delay model before and after the amplifier, every reverb algorithm, the
    // space reverb with its shimmer, every chorus and tremolo model, the flanger, phaser and doubler.
    const Knobs effects = { { "Effects Status", 1.0f } };
    const char* delays[] = { "DelayModelDigital", "DelayModelAnalog", "DelayModelSlapback", "DelayModelCassette",
                             "DelayModel50sEcho" };
    // Five models in two positions make ten cases. The position goes into the name as well, since
    // test names must differ.
    for (const char* model : delays)
        for (const bool after : { false, true })
            cases.push_back ({ std::string (model) + (after ? "After" : "Before"), [model, after] (PreparedRig& p)
                               {
                                   p.set ("Effects Status", 1.0f);
                                   p.set ("Delay BPM Sync", 0.0f);
                                   p.set ("Delay Delay Time", 0.3f);
                                   p.set ("Delay Feedback", 0.95f);
                                   p.set ("Delay Mix", 0.7f);
                                   p.set ("Delay Mod Depth", 1.0f);
                                   p.set ("Delay Mod Rate", 0.7f);
                                   // The model is a string, which set cannot carry, so it is
                                   // applied through the rig's own method; the last argument
                                   // chooses the position after the amplifier.
                                   p.rig.applyDelayModel (Variant (model), true, after);
                               } });
    const std::pair<const char*, float> reverbs[] = { { "LongPlate", 0.0f }, { "Plate", 0.4f }, { "Hall", 0.7f } };
    // Three algorithms in two positions make six cases. The algorithm is captured with an
    // initialiser because C++17 does not let a lambda capture a structured binding by its name
    // alone.
    for (const auto& [name, algorithm] : reverbs)
        for (const float position : { 0.0f, 1.0f })
            cases.push_back ({ std::string ("Reverb") + name + (position > 0.5f ? "After" : "Before"),
                               [algorithm = algorithm, position] (PreparedRig& p)
                               {
                                   p.set ("Effects Status", 1.0f);
                                   // The algorithm goes to all three reverb blocks whatever the
                                   // position, so the one that plays has it in either case.
                                   for (const auto* r : { &p.rig.blocks().reverbPreLeft, &p.rig.blocks().reverbPreRight,
                                                          &p.rig.blocks().reverbPost })
                                       p.rig.setBlockParameter (*r, Norvex::MultiReverb::AlgorithmParameter, algorithm);
                                   p.set ("Reverb Position", position);
                                   p.set ("Reverb Time", 1.0f);
                                   p.set ("Reverb Pre Delay", 0.5f);
                                   p.set ("Reverb Wet Level", 0.9f);
                                   p.set ("Reverb Mod Depth", 1.0f);
                                   p.set ("Reverb Status", 1.0f);
                               } });
    cases.push_back (knobsCase ("SpaceReverb", { { "Effects Status", 1.0f },
                                                 { "Spaceverb Status", 1.0f },
                                                 { "Spaceverb Time", 1.0f },
                                                 { "Spaceverb Pre Delay", 0.3f },
                                                 { "Spaceverb Shimmer Level", 1.0f },
                                                 { "Spaceverb Shimmer Delay", 0.5f },
                                                 { "Spaceverb Shimmer Mode", 1.0f },
                                                 { "Spaceverb Mod Depth", 1.0f } }));
    const char* choruses[] = { "ChorusModelDigital", "ChorusModelEnsemble", "ChorusModelJuno", "ChorusModelSpring",
                               "ChorusModelPhaserChorus" };
    // The model is applied after the knobs, as in the delay and tremolo cases. Both rigs get the
    // same order, so any effect the order has is the same on each side of the comparison.
    for (const char* model : choruses)
        cases.push_back ({ model, [model] (PreparedRig& p)
                           {
                               p.set ("Effects Status", 1.0f);
                               p.set ("Chorus Rate", 0.7f);
                               p.set ("Chorus Depth", 1.0f);
                               p.set ("Chorus Level", 1.0f);
                               p.rig.applyChorusModel (Variant (model), 1.0f);
                           } });
    const char* tremolos[] = { "TremoloModelDigital", "TremoloModelPump", "TremoloModelVintage", "TremoloModelVowel",
                               "TremoloModelDoppler" };
    for (const char* model : tremolos)
        cases.push_back ({ model, [model] (PreparedRig& p)
                           {
                               p.set ("Effects Status", 1.0f);
                               p.set ("TremoloBpmSync", 0.0f);
                               p.set ("Tremolo Rate", 0.6f);
                               p.set ("Tremolo Depth", 1.0f);
                               p.rig.applyTremoloModel (Variant (model), 1.0f);
                           } });
    cases.push_back (knobsCase ("Flanger", { { "Effects Status", 1.0f },
                                             { "Flanger Status", 1.0f },
                                             { "Flanger Rate", 0.6f },
                                             { "Flanger Depth", 1.0f },
                                             { "Flanger Feedback", 1.0f },
                                             { "Flanger Delay", 0.8f },
                                             { "Flanger Level", 1.0f } }));
    cases.push_back (knobsCase ("Phaser", { { "Effects Status", 1.0f },
                                            { "Phaser Status", 1.0f },
                                            { "Phaser Rate", 0.6f },
                                            { "Phaser Depth", 1.0f },
                                            { "Phaser Level", 1.0f } }));
    cases.push_back (knobsCase ("Doubler", { { "Effects Status", 1.0f },
                                             { "Doubler Status", 1.0f },
                                             { "Doubler Tightness", 0.2f },
                                             { "Doubler Spread", 1.0f },
                                             { "Doubler Stability", 0.1f } }));
    return cases;
}

// The fixture holds nothing: each test builds its own two rigs, so no state passes from one case
// to the next through it.
class EveryRigBlock : public testing::TestWithParam<ResetCase>
{
};

// Returns the index of the first unequal sample, or -1 when the vectors match in values and
// length. If one is a prefix of the other, the shorter length is returned: 3 for sizes 3 and 5.
// The comparison has no tolerance; a NaN differs even from a NaN in the same place, while zeros of
// either sign count as equal.
long firstDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        if (a[i] != b[i])
            return (long) i;
    return a.size() == b.size() ? -1 : (long) std::min (a.size(), b.size());
}

// Runs the same settings on two rigs that differ only in what they played before the reset, then
// compares the phrase from each. Any difference is therefore state that survived the reset.
TEST_P (EveryRigBlock, AResetLeavesItAsANewBlockGivenTheSameSettings)
{
    const std::vector<double> phrase = phraseWithTail();

    auto fresh = std::make_unique<PreparedRig>();
    GetParam().settings (*fresh);
    fresh->takeSettings();
    // The new rig is reset as well, so both phrases start right after a reset and any effect the
    // reset itself has on the sound is the same in both.
    fresh->resetAsAFreshStart();
    const std::vector<float> expected = fresh->play (phrase, phrase);

    auto played = std::make_unique<PreparedRig>();
    GetParam().settings (*played);
    played->takeSettings();
    // The noise output is discarded; it is played only to fill the blocks' memory. The sides use
    // different seeds, so left and right are left in different states, while the phrase that
    // follows is the same on both.
    played->play (seededNoise (48000, 0.9, 1), seededNoise (48000, 0.9, 2));
    played->resetAsAFreshStart();
    const std::vector<float> heard = played->play (phrase, phrase);

    // The block plays: the phrase is heard.
    float peak = 0.0f;
    // Two silent rigs would compare equal and prove nothing, so the new rig's output must reach a
    // peak above 0.001. Checking one rig is enough, as the comparison below holds the other to the
    // same samples. A NaN does not raise this peak but does fail that comparison.
    for (float v : expected)
        peak = std::max (peak, std::abs (v));
    EXPECT_GT (peak, 1e-3f);
    // On failure the printed index points into the layout made by play, 256 left samples and then
    // 256 right for each full block.
    EXPECT_EQ (firstDifference (expected, heard), -1);
}

INSTANTIATE_TEST_SUITE_P (Cases, EveryRigBlock, testing::ValuesIn (resetCases()),
                          [] (const testing::TestParamInfo<ResetCase>& info)
                          {
                              std::string name = info.param.name;
                              // GoogleTest accepts only letters, digits and underscores in these
                              // names; "AmplifierWizard Low" becomes "AmplifierWizard_Low".
                              std::replace (name.begin(), name.end(), ' ', '_');
                              return name;
                          });
} // namespace rig_block_reset
