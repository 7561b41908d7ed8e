#pragma once

#include "dsp/cabinets/IRCabinetProcessor.h"
#include "dsp/cabinets/IRPreparationWorker.h"
#include "dsp/cabinets/RadialIRGrid.h"
#include "framework/core/ConcurrentObject.h"
#include "framework/core/Uncopyable.h"
#include "framework/dsp/FFTConvolver.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace Norvex
{

/** The grid both radial handlers share: radius, angle and z steps of responses at one rate. */
struct RadialIRHandlerGrid
{
    virtual ~RadialIRHandlerGrid() = default;

    int32_t radiusCount = 0;
    int32_t angleCount = 0;
    int32_t zCount = 0;
    int32_t irLength = 0;
    float sampleRate = 44100.0f;
    std::unique_ptr<const float*[]> irs; // the samples are not owned

protected:
    /** At least 2 radius and z steps, an angle, a length, a rate and every one of the
        radius × angle × z × otherSteps responses present. */
    bool hasGrid (int32_t otherSteps) const noexcept;
};

/**
    What the radial cabinets share: the microphone pad, the cabinet stage and the hand-over of
    positions to a preparation executor. updateGridPosition only computes the grid position and
    posts it; the executor mixes, resamples and prepares the convolver away from the audio thread
    and publishes it to the cabinet stage, which switches at a block start.
*/
class RadialIRCabinetBase : public SpecializedAudioProcessor<float>, public IRPreparationJob, private Uncopyable
{
public:
    explicit RadialIRCabinetBase (IRPreparationExecutor& executor);
    ~RadialIRCabinetBase() override;

    float padSize = 400.0f;
    float padOriginX = 0.0f;
    float padOriginY = 0.0f;
    float micX = 200.0f;
    float micY = 200.0f;

    /** Places the microphone from X and Y parameters between -1 and 1 (X right, Y up). */
    void setMicrophone (float x, float y) noexcept;

    /** One coordinate of the microphone (-1 to 1), then the new grid position. */
    void moveMicrophoneX (float x) noexcept
    {
        micX = padOriginX + padSize * (x + 1.0f) / 2.0f;
        updateGridPosition();
    }
    void moveMicrophoneY (float y) noexcept
    {
        micY = padOriginY + padSize * (1.0f - y) / 2.0f;
        updateGridPosition();
    }

    /** After a position change: computes the grid position and posts it for preparation. */
    virtual void updateGridPosition() noexcept = 0;

    IRCabinetProcessor<float>& getCabinet() noexcept { return cabinet; }
    float getRadius() const noexcept { return radius; }
    float getAngle() const noexcept { return angle; }

    /** True from a position request until its response is published to the cabinet stage. */
    bool isPreparationPending() const noexcept
    {
        return published.load (std::memory_order_acquire) != requested.load (std::memory_order_acquire);
    }

    /** Preparation side: the response last loaded into the cabinet stage, at the processor's rate. */
    const std::vector<float>& getLoadedResponse() const noexcept { return loaded; }

protected:
    /** The number of a new request; publishing that number marks it prepared. */
    uint32_t nextRequestNumber() noexcept { return requested.fetch_add (1, std::memory_order_acq_rel) + 1; }
    void markPublished (uint32_t number) noexcept { published.store (number, std::memory_order_release); }
    void requestPreparation() noexcept { executor.requestPreparation (*this); }
    /** Radius and angle of the microphone's place on the pad. */
    void updatePolarPosition() noexcept;
    /** Outside processing: runs any pending preparation on this thread. */
    void prepareNow();

    /** Preparation side: resamples the mixed response to the processor's rate when they differ
        (scaled by the rate ratio) and loads it into the cabinet stage. */
    void loadMixed (const float* mixed, int32_t length, float handlerRate, float processorRate);

    void onSampleRateChanged (float newRate) override;
    void onBlockSizeChanged (int newSize) override;
    void onReset() override;

    IRCabinetProcessor<float> cabinet;
    IRPreparationExecutor& executor;
    std::mutex preparationLock; // preparation side only: worker runs and preparation outside processing
    std::atomic<uint32_t> requested { 0 };
    std::atomic<uint32_t> published { 0 };
    float radius = 0.0f;
    float angle = 0.0f;

private:
    std::vector<float> resampled;
    std::vector<float> loaded;
};

/** What a preparation request carries for a grid of D axes. */
template <std::size_t D>
struct RadialGridRequest
{
    std::array<RadialGridAxis, D> axes {};
    std::array<float, (std::size_t { 1 } << D)> weights {};
    float rate = 44100.0f;
    uint32_t number = 0;
};

/**
    The core of a cabinet recorded on a grid of D axes (radius, angle, then its own): the position
    on the grid, its posting to the preparation side and the weighted mix of its neighbours'
    responses there. Request is RadialGridRequest<D> or a struct that adds to it.
*/
template <std::size_t D, typename Request = RadialGridRequest<D>>
class RadialIRGridCabinet : public RadialIRCabinetBase
{
public:
    static constexpr std::size_t numNeighbours = std::size_t { 1 } << D;

    const std::array<RadialGridAxis, D>& getAxes() const noexcept { return axes; }
    const std::array<float, numNeighbours>& getWeights() const noexcept { return weights; }

protected:
    using RadialIRCabinetBase::RadialIRCabinetBase;

    /** The position on the grid from its axes, posted for preparation with what `fill` adds. */
    template <typename Fill>
    void postPosition (const std::array<RadialGridAxis, D>& newAxes, Fill&& fill) noexcept
    {
        axes = newAxes;
        weights = gridWeights (axes);
        Request& request = requests.getWriteRecord();
        request.axes = axes;
        request.weights = weights;
        fill (request);
        request.rate = getSampleRate();
        request.number = nextRequestNumber();
        requests.publish();
        requestPreparation();
    }

    /** Preparation side: the request's neighbours of the grid (with these step counts) weighted
        and summed into `mix`. */
    void mixNeighbours (const RadialIRHandlerGrid& grid, const std::array<int32_t, D>& counts, const Request& request)
    {
        const int32_t length = grid.irLength;
        mix.assign (static_cast<size_t> (length), 0.0f);
        for (std::size_t i = 0; i < numNeighbours; ++i)
        {
            const float weight = request.weights[i];
            const float* response = grid.irs[neighbourEntry (request.axes, counts, i)];
            for (int32_t n = 0; n < length; ++n)
                mix[static_cast<size_t> (n)] += weight * response[n];
        }
    }

    std::array<RadialGridAxis, D> axes {};
    std::array<float, numNeighbours> weights {};
    ConcurrentObject<Request> requests;
    std::vector<float> mix;
};

/** A cabinet recorded on a radius × angle × z grid (the V1 cabinet's built-in set). */
class RadialIR3DCabinetProcessor : public RadialIRGridCabinet<3>
{
public:
    /** irs entry (r × na + a) × nz + z. */
    struct IRHandler : RadialIRHandlerGrid
    {
        bool isUsable() const noexcept;
    };

    /** The handler must outlive the processor. An unusable handler (or none) plays the unit
        impulse. The first response is prepared here, on the constructing thread. */
    explicit RadialIR3DCabinetProcessor (const IRHandler* handler,
                                         IRPreparationExecutor& executor = IRPreparationWorker::getShared());
    ~RadialIR3DCabinetProcessor() override;

    float z = 0.0f;

    void updateGridPosition() noexcept override;

    void prepareLatest() override;

    // The cabinet stage rests and no moved microphone's response is being prepared for it (audio
    // thread).
    bool isAtRest() const override { return ! isPreparationPending() && cabinet.restsOnSilence(); }
    bool isStillAtRest() const override { return ! isPreparationPending() && cabinet.staysAtRestOnSilence(); }

protected:
    void processActiveFloat0 (const float* input, float* output, int numSamples) override;
    void onSilenceSkipped (int numSamples) override { cabinet.skipSilence (numSamples); }

private:
    const IRHandler* irHandler;
};

/**
    A cabinet recorded on a radius × angle × z × w grid, with a filter response applied to the
    interpolated result, a distance delay driven by z and a level law. A new handler is taken at a
    block start; its filter is prepared by the executor with the first response.
*/
struct RadialIR4DHandler : RadialIRHandlerGrid
{
    int32_t wCount = 0;
    const float* filterResponse = nullptr;
    bool distanceDelay = false;
    float distanceMin = 0.0f;
    float distanceMax = 0.0f;
    float radiusGainDb = 0.0f;
    float zGainDb = 0.0f;
    float wGainDb = 0.0f;
    float gainOffsetDb = 0.0f;

    /** The grid's needs and at least 2 w steps. */
    bool isUsable() const noexcept;
};

struct RadialIR4DRequest : RadialGridRequest<4>
{
    const RadialIR4DHandler* handler = nullptr;
    float radius = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

class RadialIR4DCabinetProcessor : public RadialIRGridCabinet<4, RadialIR4DRequest>
{
public:
    /** irs entry ((r × na + a) × nz + z) × nw + w; the filter response has irLength samples. */
    using IRHandler = RadialIR4DHandler;

    explicit RadialIR4DCabinetProcessor (const IRHandler* handler,
                                         IRPreparationExecutor& executor = IRPreparationWorker::getShared());
    ~RadialIR4DCabinetProcessor() override;

    float z = 0.0f;
    float w = 0.0f;

    /** Owner's thread: the handler taken at the next block start. An unusable handler is refused
        (returns false) and the previous one stays. The handler must outlive its use. */
    bool publishHandler (const IRHandler* handler) noexcept;

    void updateGridPosition() noexcept override;

    void prepareLatest() override;

    const IRHandler* getHandler() const noexcept { return irHandler; }

    // The cabinet stage rests, with no moved microphone's response being prepared and no new
    // handler or response settings waiting for the next block (audio thread).
    bool isAtRest() const override { return nothingWaiting() && cabinet.restsOnSilence(); }
    bool isStillAtRest() const override { return nothingWaiting() && cabinet.staysAtRestOnSilence(); }

protected:
    void processActiveFloat0 (const float* input, float* output, int numSamples) override;
    void onSilenceSkipped (int numSamples) override { cabinet.skipSilence (numSamples); }

private:
    bool nothingWaiting() const noexcept
    {
        return ! isPreparationPending() && ! handlerUpdates.hasPending() && ! settings.hasPending();
    }

    // Published with each response; the audio thread applies it when it takes it.
    struct Settings
    {
        bool delayOn = false;
        float delayMilliseconds = 0.0f;
        float level = 1.0f;
    };

    using FilterConvolver = FFTConvolver<float, InstructionSet::TwoLaneVector>;

    void takeHandler() noexcept;
    void applySettings() noexcept;
    void prepareFilter (const IRHandler& handler);

    const IRHandler* irHandler;
    ConcurrentObject<const IRHandler*> handlerUpdates { nullptr };
    ConcurrentObject<Settings> settings;

    // Preparation side
    const IRHandler* preparedHandler = nullptr;
    std::unique_ptr<FilterConvolver> filterConvolver;
    std::vector<float> filtered;
};

} // namespace Norvex
