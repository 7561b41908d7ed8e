/*
 * Checks that a sample pair copies and validates its sources, that fillBatchSlot cuts it into
 * padded segments, and that segmentCount rounds up. The slot tests number the samples by position,
 * with y the negative of x, so an expected slot reads as a list of positions and inputs cannot
 * pass for targets. Batch tensors start out at 99, which tells a zero written as padding from an
 * element left untouched.
 */
#include "tensor/ggml-quants.h"
#include "tensor/ggml.h"
#include "zezida_voradi/training/TrainingDataSet.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace
{
struct ContextDeleter
{
    void operator() (ggml_context* ctx) const { ggml_free (ctx); }
};

// x[i] = i + 1 and y[i] = -(i + 1), so every sample names its position.
TrainingDataPair numberedPair (uint64_t n)
{
    std::vector<float> x (n), y (n);
    std::iota (x.begin(), x.end(), 1.0f);
    for (uint64_t i = 0; i < n; ++i)
        y[i] = -x[i];
    return TrainingDataPair (sampleView (x.data(), n), sampleView (y.data(), n));
}

struct Batch
{
    // The last init field (no_alloc) is false, so the 1 MiB context holds the tensors' data as
    // well as their headers. The input is longer than the target by the context: T = 8 and P = 5
    // give 13 and 8.
    Batch (int segment, int context, int batch, ggml_type type = GGML_TYPE_F32)
        : ctx (ggml_init ({ size_t (1) << 20, nullptr, false }))
    {
        input = ggml_new_tensor_3d (ctx.get(), type, segment + context, 1, batch);
        target = ggml_new_tensor_3d (ctx.get(), type, segment, 1, batch);
        ggml_set_f32 (input, 99.0f);
        ggml_set_f32 (target, 99.0f);
    }

    std::vector<float> inputSlot (int slot) const { return read (input, slot); }
    std::vector<float> targetSlot (int slot) const { return read (target, slot); }

    // ggml_get_f32_nd converts F16 elements to float, so one reader serves both tensor types.
    static std::vector<float> read (ggml_tensor* t, int slot)
    {
        std::vector<float> values;
        for (int i = 0; i < int (t->ne[0]); ++i)
            values.push_back (ggml_get_f32_nd (t, i, 0, slot, 0));
        return values;
    }

    // Owns both tensors below, which are pointers into its memory and die with it.
    std::unique_ptr<ggml_context, ContextDeleter> ctx;
    ggml_tensor* input = nullptr;
    ggml_tensor* target = nullptr;
};
} // namespace

TEST (TrainingDataPair, CopiesItsSourcesThroughTheirStrides)
{
    std::vector<float> interleaved { 1, 10, 2, 20, 3, 30 };
    Norvex::FloatTensor in = sampleView (interleaved.data(), 3);
    // A stride of 2 picks 1, 2, 3; the output view starts one element later and picks 10, 20, 30.
    in.stride0 = 2;
    Norvex::FloatTensor out = sampleView (interleaved.data() + 1, 3);
    out.stride0 = 2;
    const TrainingDataPair pair (in, out);
    // Clearing the sources before the comparison exposes a pair that still looks at them: it would
    // read zeros.
    interleaved.assign (6, 0.0f);
    EXPECT_FALSE (pair.input.isView);
    EXPECT_EQ (std::vector<float> (pair.input.data, pair.input.data + 3), (std::vector<float> { 1, 2, 3 }));
    EXPECT_EQ (std::vector<float> (pair.output.data, pair.output.data + 3), (std::vector<float> { 10, 20, 30 }));
}

TEST (TrainingDataPair, RefusesSourcesThatDoNotMatch)
{
    std::vector<float> samples (200, 0.5f);
    // Each is paired with four samples below, matching its first extent, so the refusal has to
    // come from the shape and not from the sample count.
    Norvex::FloatTensor wide (4, 2, 1);
    Norvex::FloatTensor deep (4, 1, 2);
    const struct
    {
        Norvex::FloatTensor in, out;
        const char* error;
    } cases[] = {
        { sampleView (samples.data(), 100), sampleView (samples.data(), 99),
          "Data in and out have different number of samples" },
        { wide, sampleView (samples.data(), 4), "Data in has wrong shape" },
        { sampleView (samples.data(), 4), deep, "Data out has wrong shape" },
    };
    for (const auto& c : cases)
    {
        try
        {
            TrainingDataPair pair (c.in, c.out);
            ADD_FAILURE() << "accepted, expected " << c.error;
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_STREQ (error.what(), c.error);
        }
    }
}

TEST (FillBatchSlot, SegmentsCarryTheirContextAndZeroPaddingAtBothEnds)
{
    const int T = 8, P = 5;
    const TrainingDataPair pair = numberedPair (20); // segments 0..2, the last with 4 real samples
    Batch batch (T, P, 3);
    for (int segment = 0; segment < 3; ++segment)
        fillBatchSlot (pair, batch.input, batch.target, segment, segment);

    // Segment 0 starts at the pair's first sample, so all five context positions lie before the
    // pair and are zero.
    EXPECT_EQ (batch.inputSlot (0), (std::vector<float> { 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8 }));
    EXPECT_EQ (batch.targetSlot (0), (std::vector<float> { -1, -2, -3, -4, -5, -6, -7, -8 }));
    EXPECT_EQ (batch.inputSlot (1), (std::vector<float> { 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 }));
    // Segment 2 starts at position 16. Its context reaches back to position 11, which holds 12,
    // and the samples end at 20, four short of a full segment.
    EXPECT_EQ (batch.inputSlot (2), (std::vector<float> { 12, 13, 14, 15, 16, 17, 18, 19, 20, 0, 0, 0, 0 }));
    EXPECT_EQ (batch.targetSlot (2), (std::vector<float> { -17, -18, -19, -20, 0, 0, 0, 0 }));
}

TEST (FillBatchSlot, AContextLongerThanTheSegmentStartIsZeroOnlyBeforeThePair)
{
    const int T = 4, P = 6;
    const TrainingDataPair pair = numberedPair (12);
    Batch batch (T, P, 2);
    fillBatchSlot (pair, batch.input, batch.target, 1, 1); // starts at 4: two zeros, then x[0..3]
    EXPECT_EQ (batch.inputSlot (1), (std::vector<float> { 0, 0, 1, 2, 3, 4, 5, 6, 7, 8 }));
    EXPECT_EQ (batch.inputSlot (0), std::vector<float> (10, 99.0f)) << "another slot was written";
}

TEST (FillBatchSlot, HalfPrecisionTensorsReceiveRoundedSamples)
{
    std::vector<float> x { 0.1f, 0.2f }, y { 0.3f, 0.4f };
    const TrainingDataPair pair (sampleView (x.data(), 2), sampleView (y.data(), 2));
    Batch batch (2, 1, 1, GGML_TYPE_F16);
    fillBatchSlot (pair, batch.input, batch.target, 0, 0);
    // The round trip through F16 gives the value a slot should return. The EXPECT_NE below shows
    // that 0.1 does change on that trip, so the comparison really sees the rounding.
    const auto half = [] (float value) { return ggml_compute_fp16_to_fp32 (ggml_compute_fp32_to_fp16 (value)); };
    EXPECT_EQ (batch.inputSlot (0), (std::vector<float> { 0.0f, half (0.1f), half (0.2f) }));
    EXPECT_NE (half (0.1f), 0.1f);
}

TEST (SegmentCount, CoversThePairWithTheLastSegmentPadded)
{
    // 432000 / 8192 is about 52.7, hence 53. An exact multiple gets no extra segment, one sample
    // more does, and a segment length of zero gives zero segments.
    EXPECT_EQ (segmentCount (432000, 8192), 53u);
    EXPECT_EQ (segmentCount (16 * 8192, 8192), 16u);
    EXPECT_EQ (segmentCount (16 * 8192 + 1, 8192), 17u);
    EXPECT_EQ (segmentCount (5, 0), 0u);
}
