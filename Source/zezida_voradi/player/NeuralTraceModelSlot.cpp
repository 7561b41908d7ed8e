#include "zezida_voradi/player/NeuralTraceModelSlot.h"

#include "framework/core/Log.h"
#include "zezida_voradi/network/TraceModelLoader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

namespace Norvex
{

namespace
{
// Longest block a model is shaped for; longer blocks run through it in pieces.
constexpr uint64_t largestModelBlock = 16384;

void reportFailure (const char* message)
{
    writeLogLine (String ("Caught exception \"") + String (message) + String ("\""));
}

// The network plays in single precision: a weight or head scale beyond its range plays as infinity.
bool weightsAreFinite (const nlohmann::json& document)
{
    // Halfway between the largest float and the next power of two: from there on, rounding gives infinity.
    const double overflow = static_cast<double> (std::numeric_limits<float>::max()) + std::ldexp (1.0, 103);
    const auto isFiniteAsPlayed = [overflow] (const nlohmann::json& value)
    { return ! value.is_number() || std::abs (value.get<double>()) < overflow; };
    if (! document.is_object())
        return true;
    if (document.contains ("weights") && document["weights"].is_array())
        for (const auto& weight : document["weights"])
            if (! isFiniteAsPlayed (weight))
                return false;
    if (document.contains ("config") && document["config"].is_object() && document["config"].contains ("head_scale"))
        return isFiniteAsPlayed (document["config"]["head_scale"]);
    return true;
}

// The document of a model text and its rate (48 kHz unless it says); throws with the reason a
// player refuses it.
nlohmann::json readModelDocument (const String& modelText, double& rate)
{
    const std::string text = modelText.toStdString();
    if (text.size() > NeuralTraceModelSlot::maximumDocumentBytes)
        throw std::length_error ("Trace model document is larger than 64 MiB");

    auto document = nlohmann::json::parse (text);
    rate = 48000.0;
    if (document.is_object() && document.contains ("samplerate"))
        rate = document.at ("samplerate").get<double>();
    // The converters run on whole rates: a fraction or a rate below 1 Hz would play as noise or NaN.
    if (! (rate >= 1.0 && rate <= NeuralTraceModelSlot::maximumModelSampleRate && std::floor (rate) == rate))
        throw std::runtime_error ("Trace model sample rate must be a whole number of Hz from 1 to 768000");
    if (! weightsAreFinite (document))
        throw std::runtime_error ("Trace model weights must be finite numbers in single precision");
    return document;
}

// Both sides' networks of one model text, read and built but not yet shaped for a block length.
struct BuiltModelPair
{
    String text;
    double rate = 48000.0;
    std::unique_ptr<WaveNetModel> left, right;
};

// Throws with the reason a player refuses the text.
BuiltModelPair buildModelPair (const String& modelText)
{
    BuiltModelPair built;
    built.text = modelText;
    const auto document = readModelDocument (modelText, built.rate);
    loadTraceModel (built.left, document);
    loadTraceModel (built.right, document);
    return built;
}

// The pair the last successful check built. A load follows the check of the same text a moment later
// (a trace is checked before its model is handed to the chain), and takes the pair instead of reading
// and building the text again. One entry: a check that no load follows holds one pair at most. Any
// configuring thread; never the audio thread.
class CheckedModelPairs
{
public:
    static CheckedModelPairs& instance()
    {
        static CheckedModelPairs pairs;
        return pairs;
    }

    void keep (BuiltModelPair built)
    {
        std::lock_guard<std::mutex> guard (lock);
        std::swap (kept, built);
        // The pair it replaces goes with `built` as this returns, after the lock is released.
    }

    std::optional<BuiltModelPair> take (const String& modelText)
    {
        std::lock_guard<std::mutex> guard (lock);
        if (! kept.left || kept.text != modelText)
            return std::nullopt;
        std::optional<BuiltModelPair> taken (std::move (kept));
        kept = BuiltModelPair();
        return taken;
    }

private:
    std::mutex lock;
    BuiltModelPair kept;
};
} // namespace

Result NeuralTraceModelSlot::check (const String& modelText)
{
    if (modelText.isEmpty())
        return Result::ok();
    try
    {
        CheckedModelPairs::instance().keep (buildModelPair (modelText));
    }
    catch (const std::exception& e)
    {
        return Result::fail (String (e.what()));
    }
    return Result::ok();
}

NeuralTraceModelSlot::NeuralTraceModelSlot()
{
    // Nothing plays yet: every record may be set up here.
    for (int i = 0; i < 3; ++i)
    {
        running.getWriteRecord().conversion = buildConversion (modelSampleRate);
        running.publish();
        running.take();
    }
    lastPublished = &running.getReadRecord();
}

NeuralTraceModelSlot::~NeuralTraceModelSlot() = default;

int NeuralTraceModelSlot::modelScratchLength (int size, double hostRate, double modelRate)
{
    const double perBlock = static_cast<double> (size) * modelRate / hostRate;
    const auto nominal = static_cast<int> (1.2 * perBlock);
    return std::max (nominal, static_cast<int> (std::ceil (perBlock)) + 32);
}

std::unique_ptr<NeuralTraceModelSlot::Conversion> NeuralTraceModelSlot::buildConversion (double modelRate) const
{
    auto c = std::make_unique<Conversion>();
    c->blockSize = std::max (1, blockSize);
    // A NaN rate counts as different, as any comparison with it fails.
    if (hostSampleRate != modelRate)
    {
        const auto host = static_cast<float> (hostSampleRate);
        const auto model = static_cast<float> (modelRate);
        c->left.input = std::make_unique<LanczosAudioResampler> (host, model);
        c->right.input = std::make_unique<LanczosAudioResampler> (host, model);
        c->left.output = std::make_unique<LanczosAudioResampler> (model, host);
        c->right.output = std::make_unique<LanczosAudioResampler> (model, host);
        c->hostScratch.assign (static_cast<size_t> (c->blockSize), 0.0);
        c->modelScratch.assign (static_cast<size_t> (modelScratchLength (c->blockSize, hostSampleRate, modelRate)),
                                0.0);

        // Zeros until the read point of each new converter lies 14 input samples back.
        const std::vector<double> zeros (64, 0.0);
        for (LanczosAudioResampler* r :
             { c->left.input.get(), c->left.output.get(), c->right.input.get(), c->right.output.get() })
        {
            const double back =
                static_cast<double> (r->getInputPosition() - r->getOutputPosition() - r->getOutputStep())
                / static_cast<double> (r->getPositionScale());
            const int z = std::max (0, static_cast<int> (14.0 - back));
            for (int done = 0; done < z;)
            {
                const int chunk = std::min (z - done, static_cast<int> (zeros.size()));
                r->push (zeros.data(), chunk);
                done += chunk;
            }
        }
    }
    for (Channel* channel : { &c->left, &c->right })
    {
        channel->queue.assign (static_cast<size_t> (c->blockSize + queueSpare), 0.0);
        channel->queueWrite = queueLead;
        channel->queueRead = 0;
        channel->queueFill = queueLead;
    }
    return c;
}

int NeuralTraceModelSlot::modelCapacity (const Conversion& c) const
{
    return c.left.input != nullptr ? static_cast<int> (c.modelScratch.size()) : c.blockSize;
}

void NeuralTraceModelSlot::setHostSampleRate (double rate)
{
    {
        std::lock_guard<std::mutex> configuring (configureMutex);
        hostSampleRate = rate;
    }
    prepare();
}

void NeuralTraceModelSlot::setBlockSize (int size)
{
    {
        std::lock_guard<std::mutex> configuring (configureMutex);
        blockSize = size;
    }
    prepare();
}

void NeuralTraceModelSlot::publishSetUp (std::unique_ptr<Conversion> replacement)
{
    SetUp& spare = running.getWriteRecord();
    spare.left = modelLeft;
    spare.right = modelRight;
    spare.conversion = std::move (replacement);
    spare.modelSampleRate = modelSampleRate;
    lastPublished = &spare;
    running.publish();
}

void NeuralTraceModelSlot::prepare()
{
    std::lock_guard<std::mutex> configuring (configureMutex);
    auto replacement = buildConversion (modelSampleRate);
    const auto capacity = static_cast<uint64_t> (std::min<int> (modelCapacity (*replacement), largestModelBlock));
    // A model may be playing: one shaped for longer blocks is built anew from its text, never
    // reshaped in place.
    if (modelLeft != nullptr && (modelLeft->getCapacity() < capacity || modelRight->getCapacity() < capacity))
    {
        try
        {
            BuiltModelPair built = buildModelPair (modelText);
            built.left->prepare (capacity);
            built.right->prepare (capacity);
            modelLeft = std::move (built.left);
            modelRight = std::move (built.right);
        }
        catch (const std::exception& e)
        {
            reportFailure (e.what());
        }
    }
    publishSetUp (std::move (replacement));
}

NeuralTraceModelSlot::LoadOutcome NeuralTraceModelSlot::load (const Variant& value)
{
    if (! value.isString())
        return LoadOutcome::ignored;

    std::lock_guard<std::mutex> configuring (configureMutex);

    if (value.getString().isEmpty())
    {
        modelLeft.reset();
        modelRight.reset();
        modelText = String();
        publishSetUp (buildConversion (modelSampleRate));
        modelPresent.store (false, std::memory_order_release);
        return LoadOutcome::cleared;
    }

    std::unique_ptr<WaveNetModel> left, right;
    std::unique_ptr<Conversion> replacement;
    double rate = 48000.0;
    try
    {
        auto checked = CheckedModelPairs::instance().take (value.getString());
        BuiltModelPair built = checked.has_value() ? std::move (*checked) : buildModelPair (value.getString());
        rate = built.rate;
        replacement = buildConversion (rate);
        const auto capacity = static_cast<uint64_t> (std::min<int> (modelCapacity (*replacement), largestModelBlock));
        left = std::move (built.left);
        right = std::move (built.right);
        left->prepare (capacity);
        right->prepare (capacity);
    }
    catch (const std::exception& e)
    {
        reportFailure (e.what());
        return LoadOutcome::failed;
    }

    modelLeft = std::move (left);
    modelRight = std::move (right);
    modelText = value.getString();
    modelSampleRate = rate;
    publishSetUp (std::move (replacement));
    modelPresent.store (true, std::memory_order_release);
    // The previous models and converters are released on this thread, once no record holds them.
    return LoadOutcome::loaded;
}

bool NeuralTraceModelSlot::takeLatest() noexcept
{
    if (! running.take())
        return false;
    playingModel.store (running.getReadRecord().left != nullptr, std::memory_order_release);
    return true;
}

void NeuralTraceModelSlot::processLeft (const double* in, double* out, int n)
{
    if (! takenByOwner)
        takeLatest();
    SetUp& setUp = running.getReadRecord();
    clearIfAsked (leftChannel, setUp.conversion->left, setUp.left.get());
    processChannel (setUp, setUp.conversion->left, setUp.left.get(), in, out, n);
}

void NeuralTraceModelSlot::processRight (const double* in, double* out, int n)
{
    SetUp& setUp = running.getReadRecord();
    clearIfAsked (rightChannel, setUp.conversion->right, setUp.right.get());
    processChannel (setUp, setUp.conversion->right, setUp.right.get(), in, out, n);
}

void NeuralTraceModelSlot::clearIfAsked (int side, Channel& channel, WaveNetModel* model)
{
    if ((clearPending.load (std::memory_order_acquire) & side) == 0)
        return;
    clearPending.fetch_and (~side, std::memory_order_acq_rel);
    if (model != nullptr)
        model->clearState();
    for (LanczosAudioResampler* converter : { channel.input.get(), channel.output.get() })
        if (converter != nullptr)
            converter->clear();
    std::fill (channel.queue.begin(), channel.queue.end(), 0.0);
}

void NeuralTraceModelSlot::processChannel (SetUp& setUp, Channel& channel, WaveNetModel* model, const double* in,
                                           double* out, int n)
{
    // Blocks longer than the prepared size run in prepared-size pieces.
    const int step = setUp.conversion->blockSize;
    for (int done = 0; done < n; done += step)
        runStage (setUp, channel, model, in + done, out + done, std::min (step, n - done));
}

void NeuralTraceModelSlot::runStage (SetUp& setUp, Channel& channel, WaveNetModel* model, const double* in, double* out,
                                     int n)
{
    const bool gateOn = gateEnabled.load (std::memory_order_relaxed);
    const float gainIn = inputGain.load (std::memory_order_relaxed);
    const float gainOut = outputGain.load (std::memory_order_relaxed);
    const float threshold = gateThresholdDb.load (std::memory_order_relaxed);
    channel.gateWasOn = gateOn;

    if (channel.input != nullptr && channel.output != nullptr)
    {
        auto& modelScratch = setUp.conversion->modelScratch;
        auto& hostScratch = setUp.conversion->hostScratch;
        channel.input->push (in, n);
        const int k = channel.input->pull (modelScratch.data(), static_cast<int> (modelScratch.size()));
        if (model != nullptr)
            model->process (modelScratch.data(), modelScratch.data(), static_cast<uint64_t> (k), gateOn, gainIn,
                            gainOut, threshold);
        channel.output->push (modelScratch.data(), k);

        const auto queueLength = static_cast<int> (channel.queue.size());
        const int room = queueLength - channel.queueFill;
        const int pulled = channel.output->pull (hostScratch.data(), std::min (n, room));
        for (int i = 0; i < pulled; ++i)
        {
            channel.queue[static_cast<size_t> (channel.queueWrite)] = hostScratch[static_cast<size_t> (i)];
            channel.queueWrite = (channel.queueWrite + 1) % queueLength;
        }
        channel.queueFill += pulled;

        // A queue that runs short reads as silence rather than as samples never written.
        const int available = std::min (n, channel.queueFill);
        for (int i = 0; i < available; ++i)
        {
            out[i] = channel.queue[static_cast<size_t> (channel.queueRead)];
            channel.queueRead = (channel.queueRead + 1) % queueLength;
        }
        std::fill (out + available, out + n, 0.0);
        channel.queueFill -= available;
    }
    else if (model != nullptr)
    {
        model->process (in, out, static_cast<uint64_t> (n), gateOn, gainIn, gainOut, threshold);
    }
    else if (in != out)
    {
        std::copy (in, in + n, out);
    }
}

bool NeuralTraceModelSlot::isSettledOnSilence (bool stereo) const noexcept
{
    // A mono stream never runs the right side: a clearing waiting there waits for a stereo block.
    const int sides = stereo ? leftChannel | rightChannel : leftChannel;
    if (running.hasPending() || (clearPending.load (std::memory_order_acquire) & sides) != 0)
        return false;
    const SetUp& setUp = running.getReadRecord();
    const bool gateOn = gateEnabled.load (std::memory_order_relaxed);
    const float gainIn = inputGain.load (std::memory_order_relaxed);
    const float gainOut = outputGain.load (std::memory_order_relaxed);
    const auto settled = [&] (const WaveNetModel* model, const Channel& channel)
    { return model == nullptr || (channel.gateWasOn == gateOn && model->gainsSettledAt (gainIn, gainOut)); };
    return settled (setUp.left.get(), setUp.conversion->left)
           && (! stereo || settled (setUp.right.get(), setUp.conversion->right));
}

int64_t NeuralTraceModelSlot::silenceSamplesToSettle() const noexcept
{
    const SetUp& setUp = running.getReadRecord();
    int64_t frames = 0;
    for (const WaveNetModel* model : { setUp.left.get(), setUp.right.get() })
        if (model != nullptr)
            frames = std::max (frames, model->receptiveField());
    if (frames == 0)
        return 0;
    const Conversion& conversion = *setUp.conversion;
    if (conversion.left.input == nullptr)
        return frames;
    // At the host rate, with both converters' kernels and the queue's lead on top.
    const double ratio = static_cast<double> (conversion.left.input->getInputRate()) / setUp.modelSampleRate;
    return static_cast<int64_t> (std::ceil (static_cast<double> (frames) * ratio)) + 4 * LanczosAudioResampler::taps
           + queueLead + queueSpare;
}

void NeuralTraceModelSlot::skipChannel (Conversion& conversion, Channel& channel, int n) noexcept
{
    if (channel.input == nullptr || channel.output == nullptr)
        return;
    channel.input->pushSilence (n);
    const int k = channel.input->skipPull (static_cast<int> (conversion.modelScratch.size()));
    channel.output->pushSilence (k);
    const auto queueLength = static_cast<int> (channel.queue.size());
    const int pulled = channel.output->skipPull (std::min (n, queueLength - channel.queueFill));
    for (int i = 0; i < pulled; ++i)
    {
        channel.queue[static_cast<size_t> (channel.queueWrite)] = 0.0;
        channel.queueWrite = (channel.queueWrite + 1) % queueLength;
    }
    channel.queueFill += pulled;
    const int available = std::min (n, channel.queueFill);
    channel.queueRead = (channel.queueRead + available) % queueLength;
    channel.queueFill -= available;
}

void NeuralTraceModelSlot::skipSilence (int n, bool stereo) noexcept
{
    SetUp& setUp = running.getReadRecord();
    Conversion& conversion = *setUp.conversion;
    // In the pieces processing would have taken.
    const int step = std::max (1, conversion.blockSize);
    for (int done = 0; done < n; done += step)
    {
        const int piece = std::min (step, n - done);
        skipChannel (conversion, conversion.left, piece);
        if (stereo)
            skipChannel (conversion, conversion.right, piece);
    }
}

} // namespace Norvex
