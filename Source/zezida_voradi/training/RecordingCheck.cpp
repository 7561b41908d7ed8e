/*
 * Loads both recordings at the training rate, compares their lengths, measures the processed one's
 * level, lines the two up on their onsets and cuts them into training and validation pairs.
 * prepareTrainingData clears the result, runs check and hands the trainer a new data set whether
 * or not the check accepted. check stops at the first failed test with a message and sets ok only
 * on its last line, so after a rejection the result holds just the values measured up to that
 * point.
 */
#include "zezida_voradi/training/RecordingCheck.h"

#include "framework/core/AudioFile.h"
#include "framework/dsp/ImpulseResponseResampling.h"
#include "zezida_voradi/training/TrainingWrapper.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <sstream>
#include <vector>

namespace
{
constexpr int alignmentLead = 7;
constexpr int validationSeconds = 9;

struct Recording
{
    std::vector<float> samples;
    // Stays 0 when the file does not load, which lets check tell a failed load from a failed
    // conversion.
    int channels = 0;
    double rate = 0.0;
};

// The first channel at the training rate. A file that does not load has no channel and no samples; one
// whose conversion cannot be made has no samples.
Recording loadAtRate (const std::string& path, int trainingRate)
{
    Recording recording;
    Norvex::AudioFile file;
    if (file.load (path.c_str(), 0, false) != Norvex::AudioFile::ok)
        return recording;
    const Norvex::AudioFile::SampleReader reader (file);
    recording.channels = reader.getNumChannels();
    recording.rate = double (file.getSampleRate());
    const float* channel = reader.getChannel (0);
    const uint32_t frames = reader.getNumFrames();
    if (channel == nullptr || frames == 0)
        return recording;
    if (recording.rate == double (trainingRate))
    {
        recording.samples.assign (channel, channel + frames);
        return recording;
    }
    if (! (recording.rate > 0.0))
        return recording;
    // 960000 frames at 96000 Hz become 480000 at 48000 Hz. The length must be at least 1 and fit
    // an int, because resampleBuffer is given it as one; the negated comparison also turns away
    // NaN.
    const double converted = double (trainingRate) / recording.rate * double (frames);
    if (! (converted >= 1.0) || converted > double (std::numeric_limits<int32_t>::max()))
        return recording;
    recording.samples.resize (size_t (converted));
    if (! Norvex::resampleBuffer (channel, int (frames), recording.samples.data(), int (recording.samples.size()),
                                  float (recording.rate), float (trainingRate)))
        recording.samples.clear();
    return recording;
}

// Index of the first sample above the floor measured over the first `window` samples, or the length.
int32_t onsetOf (const std::vector<float>& samples, size_t window)
{
    // A recording no longer than the window is measured whole; the search below then has nothing
    // to visit and the length comes back as "no onset".
    const size_t measured = std::min (window, samples.size());
    float floor = 0.0f;
    for (size_t i = 0; i < measured; ++i)
        floor = std::max (floor, std::abs (samples[i]));
    // The fixed margin of 0.001 decides for floors under 0.1, the one percent above that: a floor
    // of 0 gives 0.001, a floor of 0.5 gives 0.505. Without the fixed part, the faintest noise
    // after digital silence would count as the onset.
    const float threshold = std::max (1.01f * floor, floor + 0.001f);
    for (size_t i = window; i < samples.size(); ++i)
        if (std::abs (samples[i]) > threshold)
            return int32_t (i);
    return int32_t (samples.size());
}

// Levels aim at 5 dB of headroom, and advice starts only at 3.1 dB or less or at 20 dB or more. 2
// dB gives "REDUCE" by 3 dB, 25 dB gives "INCREASE" by 20 dB. Clipping hides the true peak, so it
// takes a flat 5 dB and wins over the headroom. Status is 0 for good, 1 for advice, 2 for
// clipping; none of them rejects the recording.
std::string levelAdvice (bool clipping, double headroomDb, int32_t& levelStatus)
{
    std::ostringstream text;
    const bool advise = clipping || headroomDb <= 3.1 || headroomDb >= 20.0;
    const double amount = clipping ? 5.0 : std::abs (headroomDb - 5.0);
    if (clipping)
    {
        levelStatus = 2;
        text << "Imported audio file has clipping.\n\n"
             << "We recommend to REDUCE the level of your signal chain by " << amount << "dB and reprocess your audio.";
    }
    else if (advise)
    {
        levelStatus = 1;
        text << "We recommended to " << (headroomDb > 5.0 ? "INCREASE" : "REDUCE")
             << " the level of your signal chain by " << amount << "dB and reprocess your audio.\n\n"
             << "Imported audio file has " << headroomDb << "dB of headroom.";
    }
    else
    {
        levelStatus = 0;
        text << "Tracing levels are good!\n\n"
             << "Imported audio file has " << headroomDb << "dB of headroom.";
    }
    return text.str();
}

// Checks and aligns; returns the data set's pairs when the recordings are accepted.
void check (RecordingCheckResult& result, TrainingDataSet& dataSet, const std::string& referencePath,
            const std::string& processedPath, int trainingRate)
{
    if (trainingRate < 1)
    {
        result.message = "The training sample rate must be positive";
        return;
    }
    Recording reference = loadAtRate (referencePath, trainingRate);
    Recording processed = loadAtRate (processedPath, trainingRate);
    result.referenceRate = reference.rate;
    result.processedRate = processed.rate;
    if (reference.channels == 0)
    {
        result.message = "Reference file has wrong number of channels: " + std::to_string (reference.channels);
        return;
    }
    std::vector<float>& x = reference.samples;
    std::vector<float>& y = processed.samples;
    result.referenceLength = int32_t (x.size());
    result.processedLength = int32_t (y.size());
    const double rate = double (trainingRate);
    // The tolerance is a tenth of the reference: 200 s accepts 180 to 220 s. A processed file that
    // did not load has length 0 and is turned away here when the reference has samples.
    if (std::abs (double (y.size()) - double (x.size())) > 0.1 * double (x.size()))
    {
        result.message = "Files have significantly different lengths: " + std::to_string (double (x.size()) / rate)
                         + "s and " + std::to_string (double (y.size()) / rate) + "s";
        return;
    }

    // Clipping means two neighbouring samples beyond 0.96 on the same side; a single high peak
    // does not count.
    bool clipping = false;
    float peak = y.empty() ? 0.0f : std::abs (y[0]);
    for (size_t i = 1; i < y.size(); ++i)
    {
        peak = std::max (peak, std::abs (y[i]));
        if ((y[i - 1] > 0.96f && y[i] > 0.96f) || (y[i - 1] < -0.96f && y[i] < -0.96f))
            clipping = true;
    }
    // Decibels from the peak up to full scale: a peak of 0.5 gives about 6 dB.
    result.headroomDb = -20.0 * std::log10 (double (peak));

    // 6000 samples at 44100 Hz, scaled with the rate: 6530 at 48000 Hz. Both recordings need their
    // quiet lead-in to last this long, since the search for the onset starts after it.
    const size_t window = size_t (rate / 44100.0 * 6000.0);
    result.referenceOnset = onsetOf (x, window);
    result.processedOnset = onsetOf (y, window);
    const int64_t delay = int64_t (result.processedOnset) - int64_t (result.referenceOnset);
    result.alignmentOffset = int32_t (delay - alignmentLead);
    // Only one side is trimmed, so that the processed onset ends up 7 samples after the reference
    // onset. A delay of 107 drops 100 processed samples; a delay of 3 drops 4 reference samples; a
    // delay of -10 drops 17.
    size_t referenceSkip = 0, processedSkip = 0;
    if (delay >= alignmentLead + 1)
        processedSkip = size_t (delay - alignmentLead);
    else
        referenceSkip = size_t (alignmentLead - delay);
    // Keeps the unsigned subtractions below from wrapping when a skip exceeds its recording.
    referenceSkip = std::min (referenceSkip, x.size());
    processedSkip = std::min (processedSkip, y.size());
    const size_t aligned = std::min (x.size() - referenceSkip, y.size() - processedSkip);
    result.alignedLength = int32_t (aligned);

    // Nine seconds go to validation; without anything left for training no run can learn.
    const size_t validation = size_t (validationSeconds) * size_t (trainingRate);
    // At 48000 Hz validation takes 432000 samples, so 432001 aligned ones are the least that pass.
    if (aligned <= validation)
    {
        result.message = "Recordings are too short for tracing: more than 9 seconds of aligned audio are needed";
        return;
    }
    // Both recordings are split at the same index, which keeps every input sample beside its
    // output sample.
    const size_t training = aligned - validation;
    float* const input = x.data() + referenceSkip;
    float* const output = y.data() + processedSkip;
    dataSet.training.emplace (sampleView (input, training), sampleView (output, training));
    dataSet.validation.emplace (sampleView (input + training, validation), sampleView (output + training, validation));

    result.message = levelAdvice (clipping, result.headroomDb, result.levelStatus);
    result.ok = true;
}
} // namespace

void prepareTrainingData (RecordingCheckResult& result, TrainingWrapper& trainer, const std::string& referencePath,
                          const std::string& processedPath, int trainingRate)
{
    result = RecordingCheckResult {};
    result.trainingRate = double (trainingRate);
    // 8192 samples at 48000 Hz, scaled and cut to a whole number: 7526 at 44100 Hz. It reaches the
    // trainer before the check, so it is set for rejected recordings too.
    result.segmentLength = trainingRate > 0 ? uint64_t (double (trainingRate) / 48000.0 * 8192.0) : 0;
    trainer.segmentLength = result.segmentLength;

    auto dataSet = std::make_unique<TrainingDataSet>();
    try
    {
        check (result, *dataSet, referencePath, processedPath, trainingRate);
    }
    catch (const std::exception& error)
    {
        // Out of memory for the recordings or their pairs.
        dataSet->training.reset();
        // The exception may come after the training pair was made, so both are cleared: a rejected
        // data set holds no half of a split.
        dataSet->validation.reset();
        result.ok = false;
        result.message = error.what();
    }
    result.referencePath = referencePath;
    result.processedPath = processedPath;
    // Copied after the paths are filled in, so the summary carries them as well.
    dataSet->summary = result;
    trainer.dataSet = std::move (dataSet);
}
