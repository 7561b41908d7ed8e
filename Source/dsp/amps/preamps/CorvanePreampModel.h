#pragma once

#include "common/core/BlockParameters.h"
#include "framework/dsp/AudioProcessor.h"

namespace Norvex
{

/**
    A preamp circuit model of the amplifier core: one channel of volts in and out.

    The core runs process() on its input, then the selected tonestack, then
    processAfterTonestack() on the tonestack's output, once each per block. A
    rate change (setSampleRate) re-derives every rate-dependent value and keeps
    the state; reset() puts every stage at its operating point for zero input and ends a
    knob's glide on its setting.
    Nothing here allocates, locks or reports errors; calls are serialised by the
    owner.
*/
class CorvanePreampModel : public AudioComponent
{
public:
    using enum BlockParameters::Preamp::Parameters;
    using Parameters = BlockParameters::Preamp::Parameters;

    ~CorvanePreampModel() override = default;

    /** The chain before the tonestack; in and out may be the same buffer; n < 1 does nothing. */
    virtual void process (const double* in, double* out, int n) = 0;

    /** The stages after the tonestack; a plain copy in models that have none. */
    virtual void processAfterTonestack (const double* in, double* out, int n);

    /** GainParameter is the gain pot (0 to 1), moved gradually while the model processes;
        other ids are ignored unless the model has a further pot. */
    virtual void setParameter (int id, float value) = 0;

    /** A pot is still gliding towards its setting: processing moves it on, whatever the input. */
    virtual bool isGliding() const { return false; }

protected:
    /** Copies n samples, taking a sample that is not a finite number as 0 V so that
        it never reaches a filter's memory or a curve table. */
    static void copyFiniteSamples (const double* in, double* out, int n);
};

} // namespace Norvex
