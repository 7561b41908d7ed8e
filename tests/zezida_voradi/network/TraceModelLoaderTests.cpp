/*
 * Builds model documents in JSON with writeTraceDocument, loads them with loadTraceModel and
 * checks either the error or the model that results. The first test makes a small valid document
 * afresh for every case, edits it and passes it to loadError, which turns an exception into its
 * text. The other two load documents that must be accepted and compare the model with positions in
 * the flat weight array and with sizes derived from dilations, taps and sample rate.
 */
#include "zezida_voradi/network/TraceModelLoader.h"

#include "support/TraceDocumentWriter.h"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace Norvex
{
namespace
{
using corvane::test::standardTraceStages;
using corvane::test::TraceDocumentOptions;
using corvane::test::TraceStage;
using corvane::test::traceWeightCount;
using corvane::test::writeTraceDocument;

// The stages must fit each other: the second takes 16 input rows, the first's channel count, and
// has 8 channels, the first's head size. The last head size is 1. Cases below break the last two
// of these.
std::vector<TraceStage> smallStages()
{
    return { TraceStage { 1, 1, 8, 16, 3, { 1, 2 }, false }, TraceStage { 16, 1, 1, 8, 3, { 1, 2 }, true } };
}

// The load error of a document, or "" when it loads; target is empty after every failure.
std::string loadError (const nlohmann::json& document)
{
    std::unique_ptr<WaveNetModel> target;
    // Without a model loaded first, target would be null anyway and the check in the handler would
    // prove nothing about a failed load clearing it.
    loadTraceModel (target, writeTraceDocument (smallStages())); // a model loaded before
    try
    {
        loadTraceModel (target, document);
    }
    catch (const std::exception& e)
    {
        EXPECT_EQ (target, nullptr) << e.what();
        return e.what();
    }
    EXPECT_NE (target, nullptr);
    return {};
}

TEST (TraceModelLoader, AcceptsOnlyWhatThePlayerCanPlay)
{
    using Edit = std::function<void (nlohmann::json&)>;
    struct Case
    {
        const char* name;
        Edit edit;
        std::string error; // exact text, or a part of it when partial
        bool partial = false;
    };
    // The explicit reference return type matters: a deduced one would return a copy, and the edits
    // would never reach the document.
    auto stage = [] (nlohmann::json& d, size_t i) -> nlohmann::json& { return d["config"]["layers"][i]; };
    // The span that is too long comes from dilations 1 and 30000 with three taps: 2 × (1 + 30000)
    // = 60002 frames.
    const Case cases[] = {
        { "valid 0.5.1", [] (nlohmann::json&) {}, "" },
        { "valid 0.5.0", [] (nlohmann::json& d) { d["version"] = "0.5.0"; }, "" },
        { "newer version", [] (nlohmann::json& d) { d["version"] = "0.5.2"; },
          "Model config is an unsupported version" },
        { "architecture case", [] (nlohmann::json& d) { d["architecture"] = "wavenet"; }, "Unrecognized architecture" },
        { "bad architecture and weights",
          [] (nlohmann::json& d)
          {
              // Two faults at once fix which is reported: the weights' type error has to win over
              // the unrecognized architecture.
              d["architecture"] = "LSTM";
              d["weights"] = "none";
          },
          "type must be array, but is string", true },
        { "gated false", [&] (nlohmann::json& d) { stage (d, 0)["gated"] = false; }, "" },
        { "gated absent", [&] (nlohmann::json& d) { stage (d, 1).erase ("gated"); }, "" },
        { "gated true", [&] (nlohmann::json& d) { stage (d, 1)["gated"] = true; },
          "Current implementation does not support gated layers" },
        { "activation", [&] (nlohmann::json& d) { stage (d, 0)["activation"] = "ReLU"; },
          "Current implementation only supports Tanh activation" },
        { "head bias number", [&] (nlohmann::json& d) { stage (d, 1)["head_bias"] = 1; },
          "type must be boolean, but is number", true },
        { "one weight too many", [] (nlohmann::json& d) { d["weights"].push_back (0.5); },
          "Parameter weights mismatch" },
        { "one weight too few", [] (nlohmann::json& d) { d["weights"].erase (d["weights"].size() - 1); },
          "Parameter weights mismatch" },
        { "channels against head", [&] (nlohmann::json& d) { stage (d, 1)["channels"] = 12; },
          "layer channels mismatch" },
        { "no layers", [] (nlohmann::json& d) { d["config"]["layers"] = nlohmann::json::array(); }, "\"layers\"",
          true },
        { "zero kernel", [&] (nlohmann::json& d) { stage (d, 0)["kernel_size"] = 0; }, "\"kernel_size\"", true },
        { "negative dilation", [&] (nlohmann::json& d) { stage (d, 1)["dilations"][0] = -1; }, "\"dilations\"", true },
        { "two input rows", [&] (nlohmann::json& d) { stage (d, 0)["input_size"] = 2; }, "\"input_size\"", true },
        { "wide condition", [&] (nlohmann::json& d) { stage (d, 1)["condition_size"] = 2; }, "\"condition_size\"",
          true },
        { "wide last head", [&] (nlohmann::json& d) { stage (d, 1)["head_size"] = 2; }, "\"head_size\"", true },
        { "span too long", [&] (nlohmann::json& d) { stage (d, 0)["dilations"][1] = 30000; }, "\"dilations\"", true },
        { "huge channels", [&] (nlohmann::json& d) { stage (d, 0)["channels"] = int64_t (1) << 40; }, "", true },
        { "negative ir", [] (nlohmann::json& d) { d["config"]["pre_ir_size"] = -4; }, "\"pre_ir_size\"", true },
        { "zero rate", [] (nlohmann::json& d) { d["samplerate"] = 0.0; }, "\"samplerate\"", true },
        { "rate too high", [] (nlohmann::json& d) { d["samplerate"] = 1.0e7; }, "\"samplerate\"", true },
    };
    for (const Case& c : cases)
    {
        nlohmann::json document = writeTraceDocument (smallStages());
        c.edit (document);
        const std::string error = loadError (document);
        if (c.partial)
        {
            EXPECT_NE (error.find (c.error), std::string::npos) << c.name << ": " << error;
        }
        else
        {
            EXPECT_EQ (error, c.error) << c.name;
        }
        // Finding an empty string always succeeds, at position 0, so a partial case with no text,
        // such as the huge channel count, would pass even if the document loaded; this check
        // demands some error.
        if (c.partial && c.error.empty())
        {
            EXPECT_FALSE (error.empty()) << c.name;
        }
    }
}

TEST (TraceModelLoader, StandardNetworkWeightCountAndLayout)
{
    const auto stages = standardTraceStages();
    // The 128 samples of the impulse response add one weight each: 13802 + 128 = 13930.
    EXPECT_EQ (traceWeightCount (stages, 0, 0), 13802);
    EXPECT_EQ (traceWeightCount (stages, 128, 0), 13930);

    TraceDocumentOptions options;
    options.preIrSize = 128;
    options.headScale = 0.5f;
    const nlohmann::json document = writeTraceDocument (stages, options);
    ASSERT_EQ (document["weights"].size(), 13930u);
    std::unique_ptr<WaveNetModel> model;
    loadTraceModel (model, document);
    ASSERT_NE (model, nullptr);
    EXPECT_EQ (model->headScale, 0.5f) << "the weights' head scale wins over the config's 0.02";
    ASSERT_NE (model->preIr, nullptr);
    EXPECT_EQ (model->postIr, nullptr);
    EXPECT_EQ (model->preIr->getImpulseLength(), 128);

    // The last head is folded with the scale: weight (0, j) is stored weight × 0.5.
    const auto& weights = document["weights"];
    // The array ends with eight head weights, one bias and the head scale, so the weights start at
    // 13930 - 1 - 9 = 13920, the bias is at 13928 and the scale at 13929.
    const size_t headStart = 13930 - 1 - 9;
    for (uint64_t j = 0; j < 8; ++j)
        EXPECT_EQ (model->stages[1].headProjection.weight.at (0, j), weights[headStart + j].get<float>() * 0.5f);
    EXPECT_EQ (model->stages[1].headProjection.bias.at (0, 0), weights[headStart + 8].get<float>() * 0.5f);

    // The first stage's input projection (16 × 1) comes first after the impulse response, then the
    // first layer's tap weights in (out, in, tap) order.
    EXPECT_EQ (model->stages[0].inputProjection.weight.at (3, 0), weights[128 + 3].get<float>());
    // Each (out, in) pair stores its three taps side by side: (1 × 16 + 2) × 3 = 54, so tap 0 is
    // at 128 + 16 + 54 = 198 and tap 2 at 200.
    EXPECT_EQ (model->stages[0].layers[0].convWeight.at (1, 2, 0), weights[128 + 16 + (1 * 16 + 2) * 3].get<float>());
    EXPECT_EQ (model->stages[0].layers[0].convWeight.at (1, 2, 2),
               weights[128 + 16 + (1 * 16 + 2) * 3 + 2].get<float>());
}

TEST (TraceModelLoader, HistoriesHoldTheSpanAndDefaultsApply)
{
    const nlohmann::json document = writeTraceDocument ({ TraceStage { 1, 1, 1, 8, 3, { 1, 2, 4, 8 }, false } });
    std::unique_ptr<WaveNetModel> model;
    loadTraceModel (model, document);
    ASSERT_NE (model, nullptr);
    // Three taps reach back two dilations in each layer: 2 × (1 + 2 + 4 + 8) = 30.
    EXPECT_EQ (model->stages[0].span(), 30);
    // Each layer's history holds its gap and the room for a few pieces after it, where it writes next.
    ASSERT_EQ (model->stages[0].histories.size(), 4u);
    ASSERT_EQ (model->stages[0].writePositions.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        // The gap is (taps - 1) × dilation, so 2, 4, 8 and 16. Writing starts there because the
        // oldest tap reaches that far back: for dilation 8, the frame at column 16 reads column 0.
        const int64_t gap = int64_t (2) << i; // dilations 1, 2, 4, 8 with three taps
        EXPECT_EQ (model->stages[0].writePositions[i], gap);
        EXPECT_EQ (model->stages[0].histories[i].cols, uint64_t (gap) + WaveNetModel::defaultHistoryRoom);
    }
    // A ramp lasts 0.05 s: 48000 × 0.05 = 2400 steps, and 44100 × 0.05 = 2205 for the second
    // document.
    EXPECT_EQ (model->inputGainRamp.stepsPerRamp, 2400) << "no samplerate: 48 kHz";
    EXPECT_EQ (model->preIr, nullptr);
    EXPECT_EQ (model->postIr, nullptr);

    TraceDocumentOptions options;
    options.sampleRate = 44100.0;
    loadTraceModel (model, writeTraceDocument ({ TraceStage { 1, 1, 1, 8, 3, { 1 }, false } }, options));
    EXPECT_EQ (model->outputGainRamp.stepsPerRamp, 2205);
}
} // namespace
} // namespace Norvex
