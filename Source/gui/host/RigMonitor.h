#pragma once

#include "framework/core/Result.h"
#include "framework/core/Variant.h"

namespace Norvex
{
class GuitarTuner;
class NeuralTracePlayer;
} // namespace Norvex

// The audio rig as the window's views reach it: the meters and the tuner they show, the tracer's
// preview player and the tapped tremolo rate. The plug-in implements it over its rig; a view's test
// can give a stand-in. Every call is made on the message thread; what a call hands to the audio
// thread it leaves in the rig's latest-value cells.
class RigMonitor
{
public:
    virtual ~RigMonitor() = default;

    // The meters' levels: 0 input left, 1 input right, 2 output left, 3 output right.
    virtual float getMeterLevel (int meter) const = 0;
    // The input's held peak, and its clearing when the user resets it.
    virtual float getInputPeak() const = 0;
    virtual void clearInputPeak() = 0;

    // The tuner block, read only: its readings and its settings as it last applied them. A view never
    // writes the block: what the footer and the tuner view set goes through handOverTunerParameter.
    virtual const Norvex::GuitarTuner& getTuner() const = 0;
    // The needle's position, its smoothing one step further (the smoothing belongs to the views).
    virtual double advanceTuningPosition() = 0;
    // A tuner parameter (normalised) taken by the audio thread at the start of its next block.
    virtual void handOverTunerParameter (int parameter, float value) = 0;

    // Whether the block function plays the trace being made (the tracer wizard's "Preview Trace").
    virtual bool isTracePreviewOn() const = 0;
    virtual void setTracePreviewOn (bool on) = 0;
    // The player of the trace being made, read only. A view never writes the block: a metadata entry
    // it sets goes through handOverPreviewMetadata, as the tracing session's do, and the tone match
    // through matchPreviewTrace.
    virtual const Norvex::NeuralTracePlayer& getPreviewTracePlayer() const = 0;
    virtual void handOverPreviewMetadata (const Norvex::String& name, const Norvex::Variant& value) = 0;
    // The preview player's tone match (a worker thread, for seconds; see NeuralTracePlayer::match):
    // "OK" or why it stopped, its results in the player's metadata.
    virtual Norvex::Result matchPreviewTrace (const Norvex::String& noiseFile, const Norvex::String& processedFile,
                                              const Norvex::String& testSignalFile) = 0;

    // A tapped rate in hertz reaches every tremolo engine, each limiting it to its own range; the
    // normalised values sent to the multimode engine and to the plain pair.
    struct TremoloRates
    {
        float multimode = 0.0f;
        float plain = 0.0f;
    };
    virtual TremoloRates setTremoloRate (int multimodeParameter, int plainParameter, float hertz) = 0;
};
