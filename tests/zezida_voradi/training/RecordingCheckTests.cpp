/*
 * Writes synthetic recordings to a temporary folder, runs prepareTrainingData on them and checks
 * both outputs: the result with its message and measurements, and the data set left in the
 * trainer. The signals are silence followed by a sine at a known sample, so onsets, offsets and
 * lengths can be worked out by hand. Level problems only produce advice, while a bad length or an
 * unreadable file rejects the pair.
 */
#include "support/TempHome.h"
#include "support/TrainingRecordings.h"
#include "zezida_voradi/training/RecordingCheck.h"
#include "zezida_voradi/training/TrainingWrapper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

namespace
{
constexpr uint32_t rate = 8000;

// Each test gets its own folder and trainer, but calls of check() within one test share them. A
// later call writes to the same two paths and works on the same trainer, so inspect
// trainer.dataSet before checking the next pair.
class RecordingCheck : public ::testing::Test
{
protected:
    // Checks the two recordings at the training rate (both files written at `fileRate`, the reference
    // at referenceRate when given).
    RecordingCheckResult check (const std::vector<float>& reference, const std::vector<float>& processed,
                                int trainingRate = int (rate), uint32_t referenceRate = rate)
    {
        // Only the reference takes its file rate from the caller; the processed file is written at
        // `rate`.
        corvane::test::writeFloatWave (referencePath(), reference, referenceRate);
        corvane::test::writeFloatWave (processedPath(), processed, rate);
        RecordingCheckResult result;
        prepareTrainingData (result, trainer, referencePath().string(), processedPath().string(), trainingRate);
        return result;
    }

    std::filesystem::path referencePath() const { return home.path() / "reference.wav"; }
    std::filesystem::path processedPath() const { return home.path() / "processed.wav"; }

    corvane::test::TempHome home;
    TrainingWrapper trainer;
};

// Silence, then a signal at `onset`; `seconds` long at the test rate.
std::vector<float> signalFrom (size_t onset, double seconds, float peak = 0.5f)
{
    std::vector<float> samples (size_t (seconds * rate), 0.0f);
    // The sine is zero at `onset` itself, so the first non-zero sample is the one after it. An
    // onset at or past the end leaves pure silence.
    for (size_t i = onset; i < samples.size(); ++i)
        samples[i] = peak * float (std::sin (0.05 * double (i - onset)));
    return samples;
}

std::vector<float> withPeak (float peak)
{
    // The background stays at 0.01, so the single sample at 10000 sets the peak of the whole
    // recording as long as `peak` is larger than that.
    std::vector<float> samples = signalFrom (7000, 20.0, 0.01f);
    samples[10000] = peak;
    return samples;
}

float dbfs (double db)
{
    // Amplitude ratio, hence the 20: -12 dB gives about 0.251 and -1 dB about 0.891.
    return float (std::pow (10.0, db / 20.0));
}
} // namespace

TEST_F (RecordingCheck, LengthsMayDifferByTenPercentAtMost)
{
    // The limit itself is allowed: 66 s is exactly ten percent more than 60 s, and 66.1 s is just
    // beyond.
    const RecordingCheckResult within = check (signalFrom (7000, 60.0), signalFrom (7000, 66.0));
    EXPECT_TRUE (within.ok) << within.message;
    const RecordingCheckResult beyond = check (signalFrom (7000, 60.0), signalFrom (7000, 66.1));
    EXPECT_FALSE (beyond.ok);
    EXPECT_EQ (beyond.message, "Files have significantly different lengths: 60.000000s and 66.100000s");
    // The same trainer accepted the pair before, so this also shows that a rejection leaves no
    // earlier training data behind.
    EXPECT_FALSE (trainer.dataSet->training.has_value());
    EXPECT_EQ (trainer.dataSet->summary.message, beyond.message);
}

TEST_F (RecordingCheck, LevelAdviceAsATable)
{
    // Both pieces of advice lead to 5 dB of headroom: 1 dB needs a cut of 4, and 25 dB allows a
    // boost of 20. Status 0 means a good level and 1 means advice.
    const struct
    {
        float peak;
        int32_t status;
        const char* message;
    } cases[] = {
        { dbfs (-12.0), 0, "Tracing levels are good!\n\nImported audio file has 12dB of headroom." },
        { dbfs (-1.0), 1,
          "We recommended to REDUCE the level of your signal chain by 4dB and reprocess your audio.\n\n"
          "Imported audio file has 1dB of headroom." },
        { dbfs (-25.0), 1,
          "We recommended to INCREASE the level of your signal chain by 20dB and reprocess your audio.\n\n"
          "Imported audio file has 25dB of headroom." },
    };
    for (const auto& c : cases)
    {
        const RecordingCheckResult result = check (signalFrom (7000, 20.0), withPeak (c.peak));
        EXPECT_TRUE (result.ok);
        EXPECT_EQ (result.levelStatus, c.status);
        EXPECT_EQ (result.message, c.message);
    }
}

TEST_F (RecordingCheck, ClippingIsTwoConsecutiveSamplesBeyondTheLimit)
{
    // One sample at 0.97 beside one at 0.95 is not clipping, so the limit lies between these
    // values and a lone peak is tolerated. Raising the neighbour to 0.97 makes the pair that
    // counts.
    std::vector<float> processed = withPeak (0.97f);
    processed[10001] = 0.95f;
    EXPECT_NE (check (signalFrom (7000, 20.0), processed).levelStatus, 2);
    processed[10001] = 0.97f;
    const RecordingCheckResult clipped = check (signalFrom (7000, 20.0), processed);
    // Clipping is reported through the status and message; the recording is still accepted.
    EXPECT_TRUE (clipped.ok);
    EXPECT_EQ (clipped.levelStatus, 2);
    EXPECT_EQ (clipped.message,
               "Imported audio file has clipping.\n\n"
               "We recommend to REDUCE the level of your signal chain by 5dB and reprocess your audio.");
}

TEST_F (RecordingCheck, AlignmentLeavesTheProcessedSignalSevenSamplesBehind)
{
    const struct
    {
        // With the processed signal 20 samples late, 20 - 7 = 13 samples are dropped from its
        // start. At 3 late the offset is -4, so the reference loses 4 instead, and at 7 neither is
        // cut.
        size_t lateBy, referenceSkip, processedSkip;
    } cases[] = { { 20, 0, 13 }, { 3, 4, 0 }, { 7, 0, 0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.lateBy);
        const std::vector<float> reference = signalFrom (7000, 20.0);
        const std::vector<float> processed = signalFrom (7000 + c.lateBy, 20.0);
        const RecordingCheckResult result = check (reference, processed);
        ASSERT_TRUE (result.ok) << result.message;
        // Only the difference of the onsets is compared, so a detection delay common to both
        // signals does not matter.
        EXPECT_EQ (result.processedOnset - result.referenceOnset, int32_t (c.lateBy));
        EXPECT_EQ (result.alignmentOffset, int32_t (c.lateBy) - 7);
        // Both recordings have 160000 samples, so skipping 13 leaves 159987.
        EXPECT_EQ (result.alignedLength, int32_t (reference.size() - c.referenceSkip - c.processedSkip));
        const TrainingDataSet& dataSet = *trainer.dataSet;
        // Validation takes nine seconds, 72000 samples, and training gets the rest, 87987 in the
        // first case. The indices below must stay under that length.
        EXPECT_EQ (dataSet.validation->length(), 9u * rate);
        EXPECT_EQ (dataSet.training->length() + dataSet.validation->length(), uint64_t (result.alignedLength));
        for (size_t i : { size_t (0), size_t (7100), size_t (50000) })
        {
            EXPECT_EQ (dataSet.training->input.data[i], reference[i + c.referenceSkip]);
            EXPECT_EQ (dataSet.training->output.data[i], processed[i + c.processedSkip]);
        }
        // Validation starts at the sample right after the training part, with no gap or overlap.
        EXPECT_EQ (dataSet.validation->input.data[0], reference[dataSet.training->length() + c.referenceSkip]);
        EXPECT_EQ (dataSet.summary.processedPath, processedPath().string());
    }
}

TEST_F (RecordingCheck, TheTrainingRateSetsTheSegmentLengthAndConvertsOtherRates)
{
    const RecordingCheckResult cd = check (signalFrom (7000, 20.0), signalFrom (7000, 20.0), 44100);
    // The segment length must agree in the result and in the trainer.
    EXPECT_EQ (cd.segmentLength, 7526u);
    EXPECT_EQ (trainer.segmentLength, 7526u);

    // A reference at twice the training rate arrives with half its samples.
    const RecordingCheckResult converted = check (signalFrom (7000, 40.0), signalFrom (7000, 20.0), 4000, 8000);
    // The reported rate stays that of the file, while the lengths are counted after conversion:
    // 320000 reference samples become 160000. At 40 s against 20 s the pair breaks the ten percent
    // rule, yet these figures are filled in.
    EXPECT_EQ (converted.referenceRate, 8000.0);
    EXPECT_EQ (converted.referenceLength, 20 * 8000);
    EXPECT_EQ (converted.processedLength, 20 * 4000);
}

TEST_F (RecordingCheck, RecordingsThatCannotTrainAreRejected)
{
    // Nine seconds would all go to validation and leave nothing to train on.
    const RecordingCheckResult tooShort = check (signalFrom (7000, 9.0), signalFrom (7000, 9.0));
    EXPECT_FALSE (tooShort.ok);
    EXPECT_EQ (tooShort.message,
               "Recordings are too short for tracing: more than 9 seconds of aligned audio are needed");
    EXPECT_FALSE (trainer.dataSet->validation.has_value());

    RecordingCheckResult missing;
    // Called directly because check() would create the reference. The processed file is still
    // there from the call above, and the absent reference shows up as having zero channels.
    prepareTrainingData (missing, trainer, (home.path() / "none.wav").string(), processedPath().string(), int (rate));
    EXPECT_FALSE (missing.ok);
    EXPECT_EQ (missing.message, "Reference file has wrong number of channels: 0");
}
