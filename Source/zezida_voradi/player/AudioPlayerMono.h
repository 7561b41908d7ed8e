#pragma once

#include "framework/core/AudioFile.h"
#include "framework/core/Result.h"
#include "framework/core/String.h"
#include "framework/dsp/AudioProcessor.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace Norvex
{

// A playable buffer of samples with a region [playStart, playEnd] (inclusive) and a play position;
// position playEnd + 1 means stopped after the end.
template <typename T>
struct SamplePlayer
{
    std::vector<T> samples;
    int32_t length = 0;
    int32_t playStart = 0;
    int32_t playEnd = 0;
    int32_t position = 0;
    bool looping = true;

    // Brings the region and the position back inside the buffer.
    void normalise();
    // The same without first raising the end to the start.
    void limitRegion();
    // After a move past the end: wraps into the region when looping, else stops.
    void wrapOrStop();
};

/**
    Plays one channel of a recorded take, held whole in memory at the player's rate, over a region,
    looping or once. A loaded file is converted to the player's rate (libsoxr) into a spare buffer
    that is published as pending; the audio side adopts the pending buffer at its next read. The
    region is kept in samples beside the rate it was set at, so it survives loads and rate changes.

    The audio side (readBlock, advance) allocates nothing. The owner keeps the audio side off the
    player while it loads or resizes (the tracer silences itself first).
*/
template <typename T>
class AudioPlayerMono : public AudioComponent
{
public:
    AudioPlayerMono();

    // Length of the file as loaded, in milliseconds (0 when nothing is loaded).
    float getLengthMs();

    // Makes the active buffer ms long (zeros beyond the old end) and the next load exactly that long.
    void resizeToMs (float ms);

    // "OK", or "Error loading file" with the previous take kept.
    Result loadFile (const String& path);

    void commitPendingBuffer();
    void setStartFraction (float fraction);
    void setEndFraction (float fraction);

    void readBlock (T* out, int n);
    void advance (int n);

    // Rebuilds the spare buffer from the file at the player's rate and publishes it as pending.
    void resampleToPlaybackRate();

    const SamplePlayer<T>& getActiveBuffer() const { return *activeBuffer; }
    bool hasPendingBuffer() const { return pendingBuffer.load (std::memory_order_acquire) != activeBuffer; }
    const AudioFile& getFile() const { return file; }

    int32_t getStartSample() const { return startSample; }
    int32_t getEndSample() const { return endSample; }
    int32_t getLoadLength() const { return loadLength; }

    bool looping = true;

protected:
    void onSampleRateChanged (float newRate) override;
    void onReset() override;

private:
    // A fraction of the active buffer as a sample count at pairRate.
    int32_t fractionToSamples (float fraction, float pairRate) const;
    // Makes the pending buffer active; with carryPosition the new one continues where the old one was.
    void adoptPending (bool carryPosition);

    AudioFile file;
    bool fileChanged = false;
    SamplePlayer<T> buffers[2];
    SamplePlayer<T>* activeBuffer = &buffers[0];
    std::atomic<SamplePlayer<T>*> pendingBuffer { &buffers[0] };
    std::atomic<SamplePlayer<T>*> spareBuffer { &buffers[1] };
    int32_t startSample = 0;
    float startRate = 44100.0f;
    int32_t endSample = 0;
    float endRate = 44100.0f;
    int32_t loadLength = 0;
    float loadRate = 44100.0f;
};

extern template struct SamplePlayer<double>;
extern template class AudioPlayerMono<double>;

} // namespace Norvex
