/*
 * Plays a mono take from memory by passing two sample buffers between a loading side and an audio
 * side. A load converts channel 0 of the file into the spare buffer and stores it as pending; the
 * next readBlock, advance, commitPendingBuffer or resizeToMs adopts it and hands the old active
 * buffer back as the spare. Start, end and load length are kept as sample counts with the rate
 * they were counted at, apart from each buffer's own region, which is limited to its samples.
 */
#include "zezida_voradi/player/AudioPlayerMono.h"

#include "framework/dsp/ImpulseResponseResampling.h"

#include <algorithm>
#include <cmath>

namespace Norvex
{

template <typename T>
void SamplePlayer<T>::normalise()
{
    // The end is raised before the limits apply: length 100, start 120 and end 50 give end 120,
    // then 99, and start 0, so the whole buffer plays.
    playEnd = std::max (playEnd, playStart);
    limitRegion();
}

template <typename T>
void SamplePlayer<T>::limitRegion()
{
    if (playEnd >= length)
        playEnd = length > 0 ? length - 1 : 0;
    if (playStart < 0 || playStart >= length)
        playStart = 0;
    // std::clamp needs playStart <= playEnd + 1, so callers raise the end to the start first. An
    // empty buffer gets the region 0 to 0.
    position = std::clamp (position, playStart, playEnd + 1);
}

template <typename T>
void SamplePlayer<T>::wrapOrStop()
{
    if (position <= playEnd)
        return;
    // Region 10 to 19: position 25 becomes 10 + 15 % 10 = 15.
    if (looping)
        position = playStart + (position - playStart) % (playEnd - playStart + 1);
    else
        position = playEnd + 1;
}

template <typename T>
AudioPlayerMono<T>::AudioPlayerMono()
{
    sampleRate = 44100.0f;
    blockSize = 0;
}

template <typename T>
void AudioPlayerMono<T>::adoptPending (bool carryPosition)
{
    SamplePlayer<T>* pending = pendingBuffer.load (std::memory_order_acquire);
    if (pending != activeBuffer)
    {
        const int32_t position = activeBuffer->position;
        // The old buffer's position is read before this release store, since a loader that
        // acquires the spare may overwrite it.
        spareBuffer.store (activeBuffer, std::memory_order_release);
        activeBuffer = pending;
        if (carryPosition)
            activeBuffer->position = position;
    }
    // Runs without a swap too: readBlock relies on position lying between playStart and playEnd +
    // 1, also where a carried position was past the new region.
    activeBuffer->normalise();
}

template <typename T>
float AudioPlayerMono<T>::getLengthMs()
{
    fileChanged = false;
    const AudioFile::SampleReader reader (file);
    if (reader.getNumChannels() == 0 || reader.getData() == nullptr || reader.getNumFrames() == 0
        || file.getSampleRate() <= 0)
        return 0.0f;
    return static_cast<float> (reader.getNumFrames()) * 1000.0f / static_cast<float> (file.getSampleRate());
}

template <typename T>
void AudioPlayerMono<T>::resizeToMs (float ms)
{
    adoptPending (false);
    SamplePlayer<T>& b = *activeBuffer;
    const float product = sampleRate * ms;
    const auto n = static_cast<int32_t> (std::max (0.0, std::ceil (static_cast<double> (product) / 1000.0)));
    if (n == 0)
        std::vector<T>().swap (b.samples);
    else
        b.samples.resize (static_cast<size_t> (n), T (0));
    b.length = n;
    b.normalise();

    startSample =
        static_cast<int32_t> (std::ceil (static_cast<float> (startSample) * 1000.0f / startRate * startRate / 1000.0f));
    b.playStart = startSample;
    b.normalise();

    endSample =
        static_cast<int32_t> (std::ceil (static_cast<float> (endSample) * 1000.0f / endRate * endRate / 1000.0f));
    // The end is taken against the start as already limited; startSample and endSample keep the
    // unlimited counts for later loads.
    b.playEnd = std::max (endSample, b.playStart);
    b.limitRegion();

    loadLength = static_cast<int32_t> (std::max (0.0f, std::ceil (ms * loadRate / 1000.0f)));
}

template <typename T>
Result AudioPlayerMono<T>::loadFile (const String& path)
{
    const std::string text = path.toStdString();
    if (text.empty() || file.load (text.c_str(), 0, false) < 0)
        return Result::fail ("Error loading file");
    fileChanged = true;
    resampleToPlaybackRate();
    return Result::ok();
}

template <typename T>
void AudioPlayerMono<T>::resampleToPlaybackRate()
{
    const AudioFile::SampleReader reader (file);
    const int fileRate = file.getSampleRate();
    if (reader.getNumChannels() == 0 || reader.getData() == nullptr || reader.getNumFrames() == 0 || fileRate <= 0)
        return;

    const auto frames = static_cast<int> (reader.getNumFrames());
    const float* source = reader.getChannel (0);
    std::vector<T> converted;
    if (fileRate == static_cast<int> (sampleRate))
    {
        converted.assign (source, source + frames);
    }
    else
    {
        const auto count =
            static_cast<int> (static_cast<double> (frames) * (static_cast<double> (sampleRate) / fileRate)) + 1;
        std::vector<float> resampled (static_cast<size_t> (count), 0.0f);
        resampleBuffer (source, frames, resampled.data(), count, static_cast<float> (fileRate), sampleRate);
        converted.assign (resampled.begin(), resampled.end());
    }
    // The take is cut or zero-filled to loadLength, which is 0 until resizeToMs sets it and then
    // gives an empty buffer.
    converted.resize (static_cast<size_t> (std::max (0, loadLength)), T (0));

    // spareBuffer changes only on adoption, so a second load before one refills the same buffer,
    // already pending.
    SamplePlayer<T>& spare = *spareBuffer.load (std::memory_order_acquire);
    spare.samples = std::move (converted);
    spare.length = static_cast<int32_t> (spare.samples.size());
    spare.playStart = startSample > 0 && startSample < spare.length ? startSample : 0;
    spare.playEnd = endSample;
    spare.looping = looping;
    spare.normalise();
    pendingBuffer.store (&spare, std::memory_order_release);
}

template <typename T>
void AudioPlayerMono<T>::commitPendingBuffer()
{
    adoptPending (true);
    activeBuffer->wrapOrStop();
}

// Goes through milliseconds: half of 96000 samples at 48000 Hz is 1000 ms, or 44100 samples at a
// pairRate of 44100.
template <typename T>
int32_t AudioPlayerMono<T>::fractionToSamples (float fraction, float pairRate) const
{
    const auto length = static_cast<float> (activeBuffer->length);
    return static_cast<int32_t> (std::ceil (length * 1000.0f / sampleRate * fraction * pairRate / 1000.0f));
}

template <typename T>
void AudioPlayerMono<T>::setStartFraction (float fraction)
{
    SamplePlayer<T>& b = *activeBuffer;
    startSample = fractionToSamples (fraction, startRate);
    b.playStart = startSample;
    b.playEnd = std::max (b.playEnd, b.playStart);
    b.limitRegion();
}

template <typename T>
void AudioPlayerMono<T>::setEndFraction (float fraction)
{
    SamplePlayer<T>& b = *activeBuffer;
    endSample = fractionToSamples (fraction, endRate);
    // An end before the start leaves a region of one sample.
    b.playEnd = std::max (endSample, b.playStart);
    b.limitRegion();
}

template <typename T>
void AudioPlayerMono<T>::readBlock (T* out, int n)
{
    adoptPending (true);
    SamplePlayer<T>& b = *activeBuffer;
    if (b.length == 0 || b.samples.empty())
    {
        std::fill (out, out + n, T (0));
        return;
    }
    const T* samples = b.samples.data();
    if (b.position + n <= b.playEnd)
    {
        std::copy (samples + b.position, samples + b.position + n, out);
        b.position += n;
        return;
    }

    // A block that uses up the region comes here, so that the position wraps or stops. head is 0
    // when already stopped at playEnd + 1.
    const int head = b.playEnd - b.position + 1;
    std::copy (samples + b.position, samples + b.position + head, out);
    int written = head;
    const int remaining = n - head;
    if (! b.looping)
    {
        std::fill (out + written, out + n, T (0));
        b.position = b.playEnd + 1;
        return;
    }

    const int regionLength = b.playEnd - b.playStart + 1;
    // Region 0 to 9, position 7, n 25: head is 3, remaining 22, the next position 2, and the
    // pieces copied are 10, 10 and 2.
    b.position = b.playStart + remaining % regionLength;
    while (written < n)
    {
        const int piece = std::min (n - written, regionLength);
        std::copy (samples + b.playStart, samples + b.playStart + piece, out + written);
        written += piece;
    }
}

template <typename T>
void AudioPlayerMono<T>::advance (int n)
{
    adoptPending (true);
    activeBuffer->position += n;
    activeBuffer->wrapOrStop();
}

template <typename T>
void AudioPlayerMono<T>::onSampleRateChanged (float newRate)
{
    const auto rescale = [newRate] (int32_t& samples, float& rate)
    {
        samples = static_cast<int32_t> (
            std::ceil (static_cast<double> (samples) * 1000.0 / static_cast<double> (rate) * newRate / 1000.0));
        rate = newRate;
    };
    // Each count is scaled from its own rate, which is then replaced: 4410 at 44100 Hz becomes
    // 8820 at 88200. This comes before the resampling, which reads all three counts.
    rescale (startSample, startRate);
    rescale (endSample, endRate);
    rescale (loadLength, loadRate);
    resampleToPlaybackRate();
}

template <typename T>
void AudioPlayerMono<T>::onReset()
{
    // Moves the active buffer only; a pending one takes over this position when readBlock adopts
    // it.
    activeBuffer->position = activeBuffer->playStart;
}

template struct SamplePlayer<double>;
template class AudioPlayerMono<double>;

} // namespace Norvex
