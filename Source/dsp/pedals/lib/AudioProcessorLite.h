#pragma once

#include <cstdint>
#include <memory>

namespace NorvexLib
{
// One parameter of a small processor: named by the owner, stored normalised (0 to 1).
struct ParameterEntry
{
    int32_t index = -1;
    const char* name = nullptr;
    float value = 0.5f;
    float defaultValue = 0.5f;
};

// The small processor interface through which the main program drives the library's models: two
// states (active 10, bypass 11) and three layouts (mono, mono to stereo, stereo). The owner writes
// the rate and parameter values into the fields before calling the matching operation; the
// apply... functions are that calling order.
template <typename T>
class AudioProcessorLite
{
public:
    enum ProcessingState : int32_t
    {
        Active = 10,
        Bypassed = 11
    };

    explicit AudioProcessorLite (int numParameters)
        : parameters (std::make_unique<ParameterEntry[]> (static_cast<size_t> (numParameters > 0 ? numParameters : 0))),
          parameterCount (numParameters > 0 ? numParameters : 0)
    {
    }

    virtual ~AudioProcessorLite() = default;

    AudioProcessorLite (const AudioProcessorLite&) = delete;
    AudioProcessorLite& operator= (const AudioProcessorLite&) = delete;

    virtual void processMono (const T* in, T* out, int n) { (this->*monoEntry) (in, out, n); }
    virtual void processMonoToStereo (const T* in, T* out0, T* out1, int n)
    {
        (this->*monoToStereoEntry) (in, out0, out1, n);
    }
    virtual void processStereo (const T* in0, const T* in1, T* out0, T* out1, int n)
    {
        (this->*stereoEntry) (in0, in1, out0, out1, n);
    }

    // Hooks called after the owner has written the new value into the fields.
    virtual void setSampleRate (float) {}
    virtual void blockSizeChanged (int) {}
    virtual void setParameter (int, float) {}
    virtual void reset() {}

    // The owner's side: store, then tell the processor. An index outside 0 .. parameterCount - 1
    // changes nothing.
    void applySampleRate (float rate)
    {
        sampleRate = rate;
        setSampleRate (rate);
    }

    void applyBlockSize (int size)
    {
        blockSize = size;
        blockSizeChanged (size);
    }

    void applyParameter (int index, float value)
    {
        if (index < 0 || index >= parameterCount)
            return;
        parameters[index].value = value;
        setParameter (index, value);
    }

    ParameterEntry& getParameterEntry (int index) { return parameters[index]; }
    int getParameterCount() const { return parameterCount; }
    float getSampleRate() const { return sampleRate; }
    int getBlockSize() const { return blockSize; }
    int32_t getProcessingState() const { return processingState; }
    int32_t getActiveProcessingState() const { return activeProcessingState; }

protected:
    virtual void processActiveMono (const T*, T*, int) {}
    virtual void processActiveMonoToStereo (const T*, T*, T*, int) {}
    virtual void processActiveStereo (const T*, const T*, T*, T*, int) {}

    virtual void processBypassMono (const T* in, T* out, int n) { copy (in, out, n); }
    virtual void processBypassMonoToStereo (const T* in, T* out0, T* out1, int n)
    {
        // The second output first, so an input shared with the first output is still intact.
        copy (in, out1, n);
        copy (in, out0, n);
    }
    virtual void processBypassStereo (const T* in0, const T* in1, T* out0, T* out1, int n)
    {
        copy (in0, out0, n);
        copy (in1, out1, n);
    }

    // Points the three entries at the effective state's operations (a subclass calls this when its
    // Status parameter changes activeProcessingState); any state but 10 and 11 leaves them.
    void updateEntries()
    {
        const int32_t effective = processingState != Active ? processingState : activeProcessingState;
        if (effective == Active)
        {
            monoEntry = &AudioProcessorLite::processActiveMono;
            monoToStereoEntry = &AudioProcessorLite::processActiveMonoToStereo;
            stereoEntry = &AudioProcessorLite::processActiveStereo;
        }
        else if (effective == Bypassed)
        {
            monoEntry = &AudioProcessorLite::processBypassMono;
            monoToStereoEntry = &AudioProcessorLite::processBypassMonoToStereo;
            stereoEntry = &AudioProcessorLite::processBypassStereo;
        }
    }

    float sampleRate = 44100.0f;
    int32_t blockSize = 0;
    std::unique_ptr<ParameterEntry[]> parameters;
    int32_t parameterCount;
    int32_t processingState = Active;
    int32_t activeProcessingState = Active;
    void (AudioProcessorLite::*monoEntry) (const T*, T*, int) = &AudioProcessorLite::processActiveMono;
    void (AudioProcessorLite::*monoToStereoEntry) (const T*, T*, T*,
                                                   int) = &AudioProcessorLite::processActiveMonoToStereo;
    void (AudioProcessorLite::*stereoEntry) (const T*, const T*, T*, T*,
                                             int) = &AudioProcessorLite::processActiveStereo;

private:
    static void copy (const T* in, T* out, int n)
    {
        if (in == out)
            return;
        for (int i = 0; i < n; ++i)
            out[i] = in[i];
    }
};
} // namespace NorvexLib

// The main program's name for the same interface: one class, so the host and the library's models
// agree on every field and operation by construction.
template <typename T>
using AudioProcessorLite = NorvexLib::AudioProcessorLite<T>;
