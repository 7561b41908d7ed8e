/*
 * Turns a microphone position into a response for the cabinet stage. A position change computes
 * the grid axes and posts a numbered request; the preparation side takes it under a lock, mixes
 * the neighbouring responses, resamples the mix and loads it. The number is marked published last,
 * which ends the pending state. The four-axis form also filters the mix and sends a delay and
 * level back to the audio thread, which applies them at the start of a processed block.
 */
#include "dsp/cabinets/RadialIRCabinetProcessors.h"

#include "framework/dsp/ImpulseResponseResampling.h"

#include <algorithm>
#include <cmath>

namespace Norvex
{

namespace
{
// True for a count of 0, so hasGrid tests the step counts before it calls this.
bool allPresent (const float* const* irs, int64_t count) noexcept
{
    if (irs == nullptr)
        return false;
    for (int64_t i = 0; i < count; ++i)
        if (irs[i] == nullptr)
            return false;
    return true;
}
} // namespace

//==============================================================================
RadialIRCabinetBase::RadialIRCabinetBase (IRPreparationExecutor& executorToUse)
    : SpecializedAudioProcessor<float> (1, 1), executor (executorToUse)
{
}

// The derived destructors have detached already, so an executor must accept a second detach of the
// same job.
RadialIRCabinetBase::~RadialIRCabinetBase()
{
    executor.detach (*this);
}

// Only stores the place; updateGridPosition must follow before it is heard. On the default 400
// pad, x = 0.5 gives 300 and y = 0.5 gives 100, as pad coordinates grow downwards.
void RadialIRCabinetBase::setMicrophone (float x, float y) noexcept
{
    micX = padOriginX + padSize * (x + 1.0f) / 2.0f;
    micY = padOriginY + padSize * (1.0f - y) / 2.0f;
}

void RadialIRCabinetBase::updatePolarPosition() noexcept
{
    const RadialPadPosition polar = padToPolar (micX, micY, padOriginX, padOriginY, padSize);
    radius = polar.radius;
    angle = polar.angle;
}

bool RadialIRHandlerGrid::hasGrid (int32_t otherSteps) const noexcept
{
    // The comparison with 0 rejects a NaN rate and isfinite an infinite one. The product is formed
    // in 64 bits, so large step counts do not overflow 32.
    return radiusCount >= 2 && angleCount >= 1 && zCount >= 2 && irLength >= 1 && sampleRate > 0.0f
           && std::isfinite (sampleRate)
           && allPresent (irs.get(), int64_t { radiusCount } * angleCount * zCount * otherSteps);
}

// If the worker took the request first, this waits on preparationLock until that run ends and then
// finds nothing to take, so the response is loaded either way.
void RadialIRCabinetBase::prepareNow()
{
    prepareLatest();
}

void RadialIRCabinetBase::loadMixed (const float* mixed, int32_t length, float handlerRate, float processorRate)
{
    if (processorRate == handlerRate)
    {
        loaded.assign (mixed, mixed + length);
    }
    else
    {
        // The length is truncated and one sample added: 1000 samples from 44100 to 88200 Hz become
        // 2001. They are then scaled by 0.5, since twice as many samples would otherwise double
        // the convolution's gain.
        const auto m = static_cast<int32_t> (static_cast<float> (length) * processorRate / handlerRate);
        loaded.assign (static_cast<size_t> (m + 1), 0.0f);
        resampleBuffer (mixed, length, loaded.data(), m + 1, handlerRate, processorRate);
        const float scale = handlerRate / processorRate;
        for (float& sample : loaded)
            sample *= scale;
    }
    cabinet.loadImpulseResponse (loaded.data(), static_cast<int> (loaded.size()));
}

void RadialIRCabinetBase::onSampleRateChanged (float newRate)
{
    {
        // Keeps a worker run from loading a response while the rate changes. The scope ends before
        // prepareNow, which takes this same non-recursive mutex.
        const std::lock_guard<std::mutex> lock (preparationLock);
        cabinet.setSampleRate (newRate);
    }
    // The loaded response is at the old rate, so the unchanged position is posted again with the
    // processor's rate.
    updateGridPosition();
    prepareNow();
}

void RadialIRCabinetBase::onBlockSizeChanged (int newSize)
{
    {
        const std::lock_guard<std::mutex> lock (preparationLock);
        cabinet.setBlockSize (newSize);
    }
    // Preparation: a position still waiting for the worker is prepared here, so that the first
    // block plays it whatever the worker is doing.
    prepareNow();
}

void RadialIRCabinetBase::onReset()
{
    // May run on the audio thread: clears the state and keeps the response. Asking for the same
    // response again would swap it in, its history cleared, whenever the worker got to it.
    cabinet.reset();
}

//==============================================================================
bool RadialIR3DCabinetProcessor::IRHandler::isUsable() const noexcept
{
    return hasGrid (1);
}

RadialIR3DCabinetProcessor::RadialIR3DCabinetProcessor (const IRHandler* handler, IRPreparationExecutor& executorToUse)
    : RadialIRGridCabinet (executorToUse), irHandler (handler != nullptr && handler->isUsable() ? handler : nullptr)
{
    // Attached here and not in the base constructor, because a run calls this class's
    // prepareLatest.
    executor.attach (*this);
    updateGridPosition();
    prepareNow();
}

RadialIR3DCabinetProcessor::~RadialIR3DCabinetProcessor()
{
    // Must happen before the members go: by the time the base destructor runs, the worker could no
    // longer call this class's prepareLatest.
    executor.detach (*this);
}

void RadialIR3DCabinetProcessor::updateGridPosition() noexcept
{
    updatePolarPosition();
    if (irHandler == nullptr)
        return;
    postPosition ({ openAxis (radius, irHandler->radiusCount), angleAxis (angle, irHandler->angleCount),
                    openAxis (z, irHandler->zCount) },
                  [] (RadialGridRequest<3>&) {});
}

void RadialIR3DCabinetProcessor::prepareLatest()
{
    const std::lock_guard<std::mutex> lock (preparationLock);
    if (! requests.take())
        return;
    const auto& request = requests.getReadRecord();
    // Not null here, as updateGridPosition posts a request only when there is a handler.
    const IRHandler& h = *irHandler;
    mixNeighbours (h, { h.radiusCount, h.angleCount, h.zCount }, request);
    loadMixed (mix.data(), h.irLength, h.sampleRate, request.rate);
    // Marks this request's number, not the newest: if 6 was posted while 5 was being prepared, the
    // cabinet stays pending until 6 is done.
    markPublished (request.number);
}

void RadialIR3DCabinetProcessor::processActiveFloat0 (const float* input, float* output, int numSamples)
{
    cabinet.processFloatLayout0 (input, output, numSamples);
}

//==============================================================================
bool RadialIR4DHandler::isUsable() const noexcept
{
    return wCount >= 2 && hasGrid (wCount);
}

RadialIR4DCabinetProcessor::RadialIR4DCabinetProcessor (const IRHandler* handler, IRPreparationExecutor& executorToUse)
    : RadialIRGridCabinet (executorToUse), irHandler (handler != nullptr && handler->isUsable() ? handler : nullptr)
{
    executor.attach (*this);
    updateGridPosition();
    prepareNow();
    // Takes the delay and level that prepareNow has just published, so they are in place before
    // the first block.
    applySettings();
}

RadialIR4DCabinetProcessor::~RadialIR4DCabinetProcessor()
{
    executor.detach (*this);
}

bool RadialIR4DCabinetProcessor::publishHandler (const IRHandler* handler) noexcept
{
    if (handler == nullptr || ! handler->isUsable())
        return false;
    handlerUpdates.getWriteRecord() = handler;
    handlerUpdates.publish();
    return true;
}

void RadialIR4DCabinetProcessor::takeHandler() noexcept
{
    if (! handlerUpdates.take())
        return;
    const IRHandler* handler = handlerUpdates.getReadRecord();
    // Handlers are compared by address, so publishing the current one again causes no new
    // preparation.
    if (handler == irHandler)
        return;
    irHandler = handler;
    // The response already loaded keeps playing until the new handler's has been prepared.
    updateGridPosition();
}

void RadialIR4DCabinetProcessor::updateGridPosition() noexcept
{
    updatePolarPosition();
    if (irHandler == nullptr)
        return;
    std::array<RadialGridAxis, 4> position = { openAxis (radius, irHandler->radiusCount),
                                               angleAxis (angle, irHandler->angleCount),
                                               openAxis (z, irHandler->zCount), openAxis (w, irHandler->wCount) };
    // Holds the position within its grid cell: a fraction of 1.2 becomes 1. The three-axis form
    // passes its fractions on as they come.
    for (RadialGridAxis& axis : position)
        axis.fraction = std::clamp (axis.fraction, 0.0f, 1.0f);
    postPosition (position,
                  [this] (RadialIR4DRequest& request)
                  {
                      // The request carries its own handler and position, because these members
                      // may change while the preparation side is still working.
                      request.handler = irHandler;
                      request.radius = radius;
                      request.z = z;
                      request.w = w;
                  });
}

void RadialIR4DCabinetProcessor::prepareFilter (const IRHandler& handler)
{
    filterConvolver = std::make_unique<FilterConvolver>();
    if (handler.filterResponse != nullptr)
        filterConvolver->init (handler.filterResponse, handler.irLength, 64, 1.0e-6f);
    else
        filterConvolver->initDefaultImpulse();
}

void RadialIR4DCabinetProcessor::prepareLatest()
{
    const std::lock_guard<std::mutex> lock (preparationLock);
    if (! requests.take())
        return;
    const auto& request = requests.getReadRecord();
    const IRHandler& h = *request.handler;
    // The filter is rebuilt only when the handler's address changes, so moving the microphone
    // reuses it. Data altered inside the same handler would not reach the filter.
    if (preparedHandler != request.handler || filterConvolver == nullptr)
    {
        prepareFilter (h);
        preparedHandler = request.handler;
    }

    mixNeighbours (h, { h.radiusCount, h.angleCount, h.zCount, h.wCount }, request);

    // The first irLength samples of the linear convolution, from a cleared state.
    filtered.assign (mix.size(), 0.0f);
    // The convolver is kept between requests; without the reset, the tail of the previous mix
    // would run into this one.
    filterConvolver->reset();
    filterConvolver->process (mix.data(), filtered.data(), h.irLength);
    loadMixed (filtered.data(), h.irLength, h.sampleRate, request.rate);

    Settings& next = settings.getWriteRecord();
    next.delayOn = h.distanceDelay;
    // z runs linearly between the two distances: with 1 and 5, a z of 0.25 gives a distance of 2.
    next.delayMilliseconds =
        h.distanceDelay ? distanceDelayMilliseconds (h.distanceMin + request.z * (h.distanceMax - h.distanceMin))
                        : 0.0f;
    next.level =
        radialLevelGain (h.gainOffsetDb, h.radiusGainDb, h.zGainDb, h.wGainDb, request.radius, request.z, request.w);
    // Published before the number, so that an audio thread which sees the preparation finished
    // also sees these settings waiting and does not rest before applying them.
    settings.publish();
    markPublished (request.number);
}

void RadialIR4DCabinetProcessor::applySettings() noexcept
{
    if (! settings.take())
        return;
    const Settings& taken = settings.getReadRecord();
    cabinet.setDelay (taken.delayOn ? taken.delayMilliseconds : 0.0f);
    cabinet.setInputLevel (taken.level);
}

void RadialIR4DCabinetProcessor::processActiveFloat0 (const float* input, float* output, int numSamples)
{
    // The handler comes first: with an executor that prepares at once, its settings are then ready
    // for applySettings in the same block.
    takeHandler();
    applySettings();
    cabinet.processFloatLayout0 (input, output, numSamples);
}

} // namespace Norvex
