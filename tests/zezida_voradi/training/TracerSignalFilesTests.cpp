#include "framework/core/AudioFile.h"
#include "support/TempHome.h"
#include "support/TrainingRecordings.h"
#include "zezida_voradi/tools/TracerSignals.h"
#include "zezida_voradi/training/RecordingCheck.h"
#include "zezida_voradi/training/TrainingWrapper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
const std::filesystem::path audioFolder (CORVANE_TRACER_AUDIO_DIR);
constexpr int rate = TracerSignals::sampleRate;

std::vector<float> readMono (const std::filesystem::path& file, int& fileRate)
{
    Norvex::AudioFile audio;
    EXPECT_EQ (audio.load (file.string().c_str(), 0, false), Norvex::AudioFile::ok) << file;
    EXPECT_EQ (audio.getNumChannels(), 1);
    fileRate = audio.getSampleRate();
    Norvex::AudioFile::SampleReader reader (audio);
    if (reader.getChannel (0) == nullptr)
        return {};
    return std::vector<float> (reader.getChannel (0), reader.getChannel (0) + reader.getNumFrames());
}

std::string readBytes (const std::filesystem::path& file)
{
    std::ifstream in (file, std::ios::binary);
    return std::string (std::istreambuf_iterator<char> (in), {});
}

float peakOf (const std::vector<float>& samples)
{
    float peak = 0.0f;
    for (float x : samples)
        peak = std::max (peak, std::fabs (x));
    return peak;
}
} // namespace

// The test signal as built: the user's recording of it through some gear (here a saturating device,
// 20 samples late) passes the recording check, which finds the signal right after the
// leading silence, aligns the pair and leaves nine seconds for validation.
TEST (TracerSignalFiles, TheTracerToneRecordedThroughGearPassesTheRecordingCheck)
{
    int fileRate = 0;
    const std::vector<float> tone = readMono (audioFolder / "TracerTone.wav", fileRate);
    ASSERT_EQ (fileRate, rate);
    ASSERT_GT (tone.size(), size_t (TracerSignals::leadingSilence));
    for (int i = 0; i < TracerSignals::leadingSilence; ++i)
        ASSERT_EQ (tone[size_t (i)], 0.0f) << i;
    EXPECT_NEAR (double (tone.size()) / rate, 180.0, 10.0) << "about three minutes";
    EXPECT_LE (peakOf (tone), std::pow (10.0f, -1.0f / 20.0f));

    // A saturating device with unit gain for small signals, so that both onsets fall on the same
    // sample of the signal.
    corvane::test::TempHome home;
    std::vector<float> processed (20, 0.0f);
    for (size_t i = 0; i + 20 < tone.size(); ++i)
        processed.push_back (0.5f * std::tanh (2.0f * tone[i]));
    const auto processedPath = home.path() / "processed.wav";
    corvane::test::writeFloatWave (processedPath, processed, rate);

    TrainingWrapper trainer;
    RecordingCheckResult result;
    prepareTrainingData (result, trainer, (audioFolder / "TracerTone.wav").string(), processedPath.string(), rate);
    ASSERT_TRUE (result.ok) << result.message;
    EXPECT_NE (result.levelStatus, 2) << result.message;
    EXPECT_EQ (result.referenceRate, double (rate));
    EXPECT_EQ (result.referenceLength, int (tone.size()));
    EXPECT_GE (result.referenceOnset, TracerSignals::leadingSilence);
    EXPECT_LT (result.referenceOnset, TracerSignals::leadingSilence + rate / 100);
    EXPECT_EQ (result.processedOnset - result.referenceOnset, 20);
    EXPECT_EQ (result.alignmentOffset, 13);

    ASSERT_NE (trainer.dataSet, nullptr);
    ASSERT_TRUE (trainer.dataSet->training.has_value());
    ASSERT_TRUE (trainer.dataSet->validation.has_value());
    EXPECT_EQ (trainer.dataSet->validation->length(), uint64_t (9 * rate));
    EXPECT_EQ (trainer.dataSet->training->length(), uint64_t (result.alignedLength - 9 * rate));
    EXPECT_GT (trainer.dataSet->training->length(), uint64_t (160 * rate));
}

// Checked as its own recording, the tone keeps at least 1 dB of headroom and never clips.
TEST (TracerSignalFiles, TheTracerToneKeepsOneDecibelOfHeadroom)
{
    const std::string tone = (audioFolder / "TracerTone.wav").string();
    TrainingWrapper trainer;
    RecordingCheckResult result;
    prepareTrainingData (result, trainer, tone, tone, rate);
    ASSERT_TRUE (result.ok) << result.message;
    EXPECT_GE (result.headroomDb, 1.0);
    EXPECT_NE (result.levelStatus, 2);
    EXPECT_EQ (result.alignmentOffset, -7);
}

// The white noise: ten seconds, centred, at the level of a uniform signal between -0.5 and 0.5, and
// white: the first difference of white noise carries twice its energy, and neighbours do not
// correlate.
TEST (TracerSignalFiles, TheWhiteNoiseIsFlatAndCentred)
{
    int fileRate = 0;
    const std::vector<float> noise = readMono (audioFolder / "WhiteNoise.wav", fileRate);
    ASSERT_EQ (fileRate, rate);
    ASSERT_EQ (noise.size(), size_t (10 * rate));
    EXPECT_LE (peakOf (noise), 0.5f);

    double sum = 0.0, energy = 0.0, differenceEnergy = 0.0, lagProduct = 0.0;
    for (size_t i = 0; i < noise.size(); ++i)
    {
        sum += noise[i];
        energy += double (noise[i]) * noise[i];
        if (i > 0)
        {
            const double d = double (noise[i]) - noise[i - 1];
            differenceEnergy += d * d;
            lagProduct += double (noise[i]) * noise[i - 1];
        }
    }
    const double n = double (noise.size());
    EXPECT_NEAR (sum / n, 0.0, 0.003);
    EXPECT_NEAR (std::sqrt (energy / n), 0.5 / std::sqrt (3.0), 0.003);
    EXPECT_NEAR (differenceEnergy / energy, 2.0, 0.02);
    EXPECT_NEAR (lagProduct / energy, 0.0, 0.01);
}

// The files, written by the build's own run of the generator, are the signals of the fixed seeds:
// every run writes the same bytes.
TEST (TracerSignalFiles, TheFilesAreTheSeededSignals)
{
    using namespace TracerSignals;
    const std::vector<float> tone = makeTracerTone (toneSeed);
    EXPECT_EQ (readBytes (audioFolder / "TracerTone.wav"), toFloatWave (tone, sampleRate));
    EXPECT_EQ (readBytes (audioFolder / "WhiteNoise.wav"), toFloatWave (makeWhiteNoise (noiseSeed), sampleRate));
    EXPECT_NE (makeWhiteNoise (noiseSeed + 1), makeWhiteNoise (noiseSeed));
}
