/*
 * Builds training graphs from small or standard configurations and compares their losses,
 * gradients and trained parameters with independent calculations or with a second run. A test
 * fills the host tensors with fillBatch, writes the optimiser's slots with setStep, then runs a
 * graph through computeLoss or trainBatch. The graph mGf evaluates the loss alone, while mGb also
 * computes gradients and moves the parameters, so step parameters have to be right before mGb
 * runs. Comparisons between runs depend on equal starting weights and equal batch seeds. Tests
 * that change the environment do so in a child process, and those that need a WebGPU device skip
 * themselves without one.
 */
#include "TrainingConfigurations.h"
#include "framework/dsp/InstructionSet.h"
#include "tensor/ggml-wgpu.h"
#include "zezida_voradi/training/TraceModelDocument.h"
#include "zezida_voradi/training/TrainingGraphGGML.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace training_test;

namespace
{
// The trainer's step parameters for step t (from 1) in the first epoch.
void setStep (TrainingGraphGGML& graph, int t, float gradientScale = 1.0f)
{
    // The slots are Adam's two decay rates, the bias-corrected step size, the second moment's
    // correction, epsilon and the factor that undoes the gradient scale. At t = 1 the third is
    // 0.004 / 0.1 = 0.04 and the fourth 1 / 0.001 = 1000. Both depend on t, so the slots must be
    // rewritten before each step, and t = 0 would divide by zero.
    const float slots[6] = { 0.9f,
                             0.999f,
                             0.004f / (1.0f - std::pow (0.9f, float (t))),
                             1.0f / (1.0f - std::pow (0.999f, float (t))),
                             1e-8f,
                             1.0f / gradientScale };
    for (ggml_tensor* node : graph.adamNodes())
        ggml_set_adam_step_params (node, slots);
}

// The same batch every time: noise in, a soft-clipped copy as the target.
void fillBatch (TrainingGraphGGML& graph, uint32_t seed)
{
    // The generator is local, so equal seeds and equal tensor shapes give the same batch in
    // different graphs.
    std::mt19937 rng (seed);
    std::normal_distribution<float> noise (0.0f, 0.5f);
    const int64_t n = graph.mInput->ne[0], T = graph.mTarget->ne[0];
    for (int b = 0; b < graph.mInput->ne[2]; ++b)
        for (int64_t t = 0; t < n; ++t)
        {
            const float x = noise (rng);
            ggml_set_f32_nd (graph.mInput, int (t), 0, b, 0, x);
            // The first n - T inputs are context without a target. With the tiny network and T =
            // 32, n is 35, so input 3 belongs to target 0.
            if (t >= n - T)
                ggml_set_f32_nd (graph.mTarget, int (t - (n - T)), 0, b, 0, std::tanh (1.5f * x));
        }
}

float computeLoss (TrainingGraphGGML& graph, ggml_cgraph* which)
{
    // The batch is written in host memory, so it has to be uploaded before the run, and the loss
    // downloaded before it can be read. Passing mGb here also takes an optimiser step.
    ggml_backend_tensor_upload (graph.mBackend, graph.mInput);
    ggml_backend_tensor_upload (graph.mBackend, graph.mTarget);
    ggml_backend_graph_compute (graph.mBackend, which);
    ggml_backend_tensor_download (graph.mBackend, graph.mLoss);
    return ggml_get_f32_1d (graph.mLoss, 0);
}

// Reads the weights through the model document, in its order. Widening a float to double and
// narrowing it again keeps its value, which the exact comparisons below need. After training on a
// device, readBackParameters has to come first.
std::vector<float> parameterValues (const TrainingGraphGGML& graph)
{
    std::vector<float> values;
    const nlohmann::json document = makeTraceModelDocument (*graph.mModel, {});
    for (const auto& w : document.at ("weights"))
        values.push_back (float (w.get<double>()));
    return values;
}

// The third index runs fastest and the first slowest, the reverse of ggml's memory order: element
// (0, 0, 1) comes second. The gradient check's counter and the saved moments follow this order.
// The fourth extent is taken to be 1.
std::vector<float> valuesOf (const ggml_tensor* t)
{
    std::vector<float> values;
    for (int i0 = 0; i0 < t->ne[0]; ++i0)
        for (int i1 = 0; i1 < t->ne[1]; ++i1)
            for (int i2 = 0; i2 < t->ne[2]; ++i2)
                values.push_back (ggml_get_f32_nd (t, i0, i1, i2, 0));
    return values;
}

// The configuration arrives by value, so the caller's object stays without weights.
nlohmann::json withWeights (nlohmann::json configuration, const std::vector<float>& weights)
{
    configuration["weights"] = weights;
    return configuration;
}

// A configuration with its weights fixed, so that two set-ups start alike.
nlohmann::json fixedSmallConfiguration()
{
    TrainingGraphGGML source (smallConfiguration(), 24, 2, false, 1);
    return withWeights (smallConfiguration(), parameterValues (source));
}
} // namespace

// The count of optimiser nodes below is 103: five tensors for each of 2 x 10 layers, one more per
// array, three for the two heads (one has a bias), less two for the last 1x1 convolution.
TEST (TrainingGraphGGML, SetsUpThreeBuffersAndRegistersThem)
{
    // The constructor prints its memory report, which is compared with ramReport further down.
    testing::internal::CaptureStdout();
    TrainingGraphGGML graph (standardConfiguration(), 256, 2, false);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ (graph.mBackend, graph.mBackendCpu);
    EXPECT_EQ (graph.mBackendGpu, nullptr);
    EXPECT_STREQ (ggml_backend_name (graph.mBackend), "CPU");
    // The receptive field is 4093: dilations 1 to 512 sum to 1023, kernel 3 reaches back twice
    // that, and two arrays give 1 + 2 * 2 * 1023. The first output therefore needs 4092 earlier
    // samples.
    EXPECT_EQ (graph.mInput->ne[0], 256 + 4093 - 1);
    EXPECT_EQ (graph.mTarget->ne[0], 256);
    EXPECT_EQ (ggml_backend_buffer_get_size (graph.mBuffFixed), TrainingGraphGGML::fixedBufferSize (256, 2, 4093));
    EXPECT_EQ (graph.mGf->nodes[graph.mGf->n_nodes - 1], graph.mLoss);
    // Every parameter but the last layer's 1x1 convolution, whose residual output nothing reads.
    EXPECT_EQ (graph.adamNodes().size(), 2u * 10 * 5 + 2 + 3 - 2);
    // The reported total is the three buffers plus a flat 4 MiB.
    EXPECT_EQ (graph.mTotalBytes, ggml_backend_buffer_get_size (graph.mBuffFixed)
                                      + ggml_backend_buffer_get_size (graph.mBuffNet)
                                      + ggml_backend_buffer_get_size (graph.mBuffGraph) + (4u << 20));
    EXPECT_EQ (printed, TrainingGraphGGML::ramReport (graph.mTotalBytes) + "\n");
    // Every tensor of the graphs lives in one of the three buffers.
    for (ggml_cgraph* g : { graph.mGf.get(), graph.mGb.get() })
        for (int i = 0; i < g->n_nodes; ++i)
        {
            const ggml_backend_buffer* b = g->nodes[i]->buffer;
            EXPECT_TRUE (b == graph.mBuffFixed || b == graph.mBuffNet || b == graph.mBuffGraph) << g->nodes[i]->name;
        }
}

TEST (TrainingGraphGGML, TheStandardNetworksGraphBufferStaysBelow200MegabytesAtBatch16)
{
    // Captured and dropped, to keep the memory report out of the test output.
    testing::internal::CaptureStdout();
    TrainingGraphGGML graph (standardConfiguration(), 8192, 16, false, 1);
    testing::internal::GetCapturedStdout();
    EXPECT_LT (ggml_backend_buffer_get_size (graph.mBuffGraph), size_t (200) << 20);
}

TEST (TrainingGraphGGML, FixedBufferAndMemoryReport)
{
    // The two sizes differ by 130880 bytes: 2045 more samples of receptive field, times 16 slots,
    // times 4 bytes.
    EXPECT_EQ (TrainingGraphGGML::fixedBufferSize (8192, 16, 2048), 1183172u);
    EXPECT_EQ (TrainingGraphGGML::fixedBufferSize (8192, 16, 4093), 1314052u);
    // A megabyte is 1024 * 1024 bytes here: 26738688 / 1048576 = 25.5.
    EXPECT_EQ (TrainingGraphGGML::ramReport (26738688), "Total RAM used: 25.5MB");
}

namespace
{
// Runs mGb once for the gradients, then moves one parameter element at a time by h either way and
// compares the slope of the loss with the stored gradient. This costs two forward runs per
// element, so it suits very small networks.
void checkGradientsAgainstCentralDifferences (const nlohmann::json& configuration)
{
    TrainingGraphGGML graph (configuration, 32, 2, false, 1);
    fillBatch (graph, 3);
    // A zero step size leaves the parameters where they are.
    const float still[6] = { 0.9f, 0.999f, 0.0f, 1.0f, 1e-8f, 1.0f };
    for (ggml_tensor* node : graph.adamNodes())
        ggml_set_adam_step_params (node, still);
    computeLoss (graph, graph.mGb.get());
    std::vector<std::pair<ggml_tensor*, std::vector<float>>> gradients;
    // In an optimiser node, src[0] is the parameter and src[1] its gradient. The values are copied
    // out now, so the check does not depend on what the forward runs below do to the graph's
    // memory.
    for (ggml_tensor* node : graph.adamNodes())
        gradients.emplace_back (node->src[0], valuesOf (node->src[1]));

    // A smaller h would drown the difference of two single-precision losses in rounding; a larger
    // one would add curvature error, which grows with h squared.
    const float h = 1e-2f;
    for (auto& [param, gradient] : gradients)
    {
        // Counts in the loop order of valuesOf, which filled the gradient; the two orders have to
        // change together.
        size_t k = 0;
        for (int i0 = 0; i0 < param->ne[0]; ++i0)
            for (int i1 = 0; i1 < param->ne[1]; ++i1)
                for (int i2 = 0; i2 < param->ne[2]; ++i2, ++k)
                {
                    const float x = ggml_get_f32_nd (param, i0, i1, i2, 0);
                    ggml_set_f32_nd (param, i0, i1, i2, 0, x + h);
                    const double up = computeLoss (graph, graph.mGf.get());
                    ggml_set_f32_nd (param, i0, i1, i2, 0, x - h);
                    const double down = computeLoss (graph, graph.mGf.get());
                    // Puts back the saved value. Adding h again could round differently and shift
                    // the point at which later elements are tested.
                    ggml_set_f32_nd (param, i0, i1, i2, 0, x);
                    const double difference = (up - down) / (2.0 * double (h));
                    // The tolerance is 1% of the slope but at least 1e-4: a slope of 0.5 may be
                    // off by 0.005, one of 0.001 by 0.0001.
                    EXPECT_NEAR (gradient[k], difference, 1e-2 * std::max (std::abs (difference), 1e-2))
                        << param->name << " element " << k;
                }
    }
}
} // namespace

// On the processor, whose graphs rebuild the layers' inputs for the gradients: one array, two arrays (the
// first one's inputs all rebuilt), and single-tap layers (inputs kept).
TEST (TrainingGraphGGML, GradientsMatchCentralDifferencesOfTheLoss)
{
    // With kernel 1 no layer reaches an earlier sample whatever its dilation, so the receptive
    // field is 1 and the input is as long as the target.
    const nlohmann::json singleTaps = {
        { "config", { { "layers", { layerArray (1, 1, 2, 1, { 1, 2 }, true) } }, { "head_scale", 0.5 } } }
    };
    for (const nlohmann::json& configuration : { tinyConfiguration(), smallConfiguration(), singleTaps })
    {
        SCOPED_TRACE (configuration.dump());
        checkGradientsAgainstCentralDifferences (configuration);
    }
}

TEST (TrainingGraphGGML, FirstAdamStepMovesEveryParameterByTheLearningRate)
{
    TrainingGraphGGML graph (smallConfiguration(), 24, 2, false, 2);
    fillBatch (graph, 1);
    const std::vector<ggml_tensor*> nodes = graph.adamNodes();
    std::vector<std::vector<float>> before;
    for (ggml_tensor* node : nodes)
        before.push_back (valuesOf (node->src[0]));
    // No setStep comes before this, so the graph has to start out with the step parameters of step
    // 1.
    computeLoss (graph, graph.mGb.get());
    int moved = 0;
    for (size_t n = 0; n < nodes.size(); ++n)
    {
        const std::vector<float> after = valuesOf (nodes[n]->src[0]);
        const std::vector<float> gradient = valuesOf (nodes[n]->src[1]);
        for (size_t i = 0; i < after.size(); ++i)
        {
            // From zero moments the first step is 0.04 * 0.1g / (sqrt (1000 * 0.001 * g * g) +
            // 1e-8), which is 0.004 with the gradient's sign. Epsilon shrinks it by about 1e-8 /
            // |g|. At |g| = 1e-5 that is one part in a thousand, exactly the tolerance below, so
            // smaller gradients are left out.
            if (std::abs (gradient[i]) < 1e-5f)
                continue;
            const float expected = gradient[i] > 0 ? -0.004f : 0.004f;
            EXPECT_NEAR (after[i] - before[n][i], expected, 0.004 * 1e-3) << nodes[n]->src[0]->name << " " << i;
            ++moved;
        }
    }
    // Without this the test would pass if nearly every gradient fell under the threshold.
    EXPECT_GT (moved, 100);
}

TEST (TrainingGraphGGML, GradientScaleScalesTheLossButNotTheStep)
{
    // Both graphs need the same starting weights, or their parameters could not be compared after
    // one step.
    const nlohmann::json configuration = fixedSmallConfiguration();
    nlohmann::json scaled = configuration;
    scaled["precision"] = { { "gradient_scale", 1024.0 } };
    TrainingGraphGGML plain (configuration, 24, 2, false, 1);
    TrainingGraphGGML loud (scaled, 24, 2, false, 1);
    EXPECT_EQ (loud.mGradientScale, 1024.0f);
    fillBatch (plain, 2);
    fillBatch (loud, 2);
    setStep (plain, 1);
    // The last slot becomes 1 / 1024 and cancels the factor the scaled loss puts into the
    // gradients. Leaving it at 1 would feed scaled gradients to the optimiser.
    setStep (loud, 1, 1024.0f);
    const float plainLoss = computeLoss (plain, plain.mGb.get());
    const float loudLoss = computeLoss (loud, loud.mGb.get());
    // The loss comes back with its scale still on it, so the expected value is multiplied and the
    // tolerance grows with it.
    EXPECT_NEAR (loudLoss, 1024.0f * plainLoss, 1e-5 * 1024.0 * plainLoss);
    const std::vector<float> a = parameterValues (plain), b = parameterValues (loud);
    ASSERT_EQ (a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_NEAR (a[i], b[i], 1e-6f) << i;
}

// One graph takes two steps in a row. A second one starts from the weights and moments left after
// step 1 and takes step 2 alone; both must end with the same bits.
TEST (TrainingGraphGGML, OptimiserDataResumesExactly)
{
    const nlohmann::json configuration = fixedSmallConfiguration();
    TrainingGraphGGML first (configuration, 24, 2, false, 1);
    fillBatch (first, 6);
    setStep (first, 1);
    computeLoss (first, first.mGb.get());
    std::vector<float> moments;
    // The layout of optimizer_data is, for each optimiser node in turn, all of src[2] and then all
    // of src[3], the two moments, each in the order of valuesOf.
    for (ggml_tensor* node : first.adamNodes())
        for (int s : { 2, 3 })
            for (float v : valuesOf (node->src[s]))
                moments.push_back (v);
    // Must be read before the next computeLoss, which runs mGb and moves the weights on.
    const std::vector<float> afterOne = parameterValues (first);
    setStep (first, 2);
    computeLoss (first, first.mGb.get());

    nlohmann::json resumed = withWeights (configuration, afterOne);
    resumed["optimizer_data"] = moments;
    resumed["optimizer_data"].push_back (99.0); // surplus values are ignored
    TrainingGraphGGML second (resumed, 24, 2, false, 1);
    fillBatch (second, 6);
    // The step number is not part of the saved values: the resumed graph has to be told it is at
    // step 2, or its bias corrections would be those of step 1.
    setStep (second, 2);
    computeLoss (second, second.mGb.get());
    const std::vector<float> a = parameterValues (first), b = parameterValues (second);
    ASSERT_EQ (a.size(), b.size());
    // Comparing bits is stricter than comparing floats, which would take 0.0 and -0.0 as equal.
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ (std::bit_cast<uint32_t> (a[i]), std::bit_cast<uint32_t> (b[i])) << i;
}

TEST (TrainingGraphGGML, HalfPrecisionParametersGetOneSinglePrecisionCopyEach)
{
    // With no_alloc true the context holds tensor headers without data. That suffices, as this
    // test inspects the graph and computes nothing.
    ggml_context* ctx = ggml_init ({ size_t (8) << 20, nullptr, true });
    ggml_allocr* measure = ggml_allocr_new_measure (256);
    for (ggml_type type : { GGML_TYPE_F16, GGML_TYPE_F32 })
    {
        auto network = WaveNetGGML::create (type, ctx, measure, tinyConfiguration());
        ggml_tensor* input = ggml_new_tensor_3d (ctx, type, 40, 1, 1);
        ggml_tensor* loss = ggml_sum (ctx, ggml_sqr (ctx, network->forward (input)));
        auto gb = std::make_unique<ggml_cgraph> (ggml_build_forward (loss));
        // Extends the forward graph in place with the backward pass and one optimiser node per
        // parameter that has a gradient.
        addAdamSteps (ctx, gb.get());
        int steps = 0;
        for (int i = 0; i < gb->n_nodes; ++i)
        {
            const ggml_tensor* node = gb->nodes[i];
            if (node->op != GGML_OP_SPECIAL_ADAM_STEP)
                continue;
            ++steps;
            EXPECT_EQ (node->src[2]->type, GGML_TYPE_F32);
            EXPECT_EQ (node->src[3]->type, GGML_TYPE_F32);
            if (type == GGML_TYPE_F16)
            {
                // An ASSERT, because the next lines dereference the pointer.
                ASSERT_NE (node->src[4], nullptr);
                EXPECT_EQ (node->src[4]->type, GGML_TYPE_F32);
                EXPECT_TRUE (ggml_are_same_shape (node->src[4], node->src[0]));
            }
            else
                EXPECT_EQ (node->src[4], nullptr);
        }
        // One tensor for the array, five for each of two layers and two for the head, less two,
        // make 11.
        EXPECT_EQ (steps, 1 + 2 * 5 + 2 - 2); // the last 1x1 convolution feeds nothing
    }
    ggml_allocr_free (measure);
    ggml_free (ctx);
}

TEST (TrainingGraphGGML, ReadsThePrecisionBlock)
{
    struct Case
    {
        nlohmann::json precision;
        bool low;
        float gradientScale;
    };
    // A plain string in place of the object, and an object without keys, both leave the defaults:
    // full precision and a scale of 1.
    const Case cases[] = {
        { "low", false, 1.0f },
        { nlohmann::json::object(), false, 1.0f },
        { { { "low", false }, { "gradient_scale", 4.0 } }, false, 4.0f },
        { { { "low", true }, { "gradient_scale", 2560000.0 } }, true, 2560000.0f },
    };
    for (const Case& c : cases)
    {
        nlohmann::json configuration = tinyConfiguration();
        configuration["precision"] = c.precision;
        TrainingGraphGGML graph (configuration, 16, 1, false, 1);
        EXPECT_EQ (graph.mLowPrecisionRequested, c.low) << c.precision.dump();
        EXPECT_EQ (graph.mGradientScale, c.gradientScale) << c.precision.dump();
        // The processor's kernels are single precision only: a low-precision run trains in single precision
        // and says so.
        EXPECT_EQ (graph.mType, GGML_TYPE_F32);
        // The note is filled exactly when low precision was asked for, since these runs are all on
        // the CPU.
        EXPECT_EQ (graph.mStatusNote.empty(), ! c.low);
    }
    nlohmann::json configuration = tinyConfiguration();
    // The JSON library does not turn the number 1 into true. The type error has to reach the
    // caller instead of being taken as a default.
    configuration["precision"] = { { "low", 1 } };
    try
    {
        TrainingGraphGGML graph (configuration, 16, 1, false, 1);
        ADD_FAILURE() << "a number was read as a boolean";
    }
    catch (const nlohmann::json::type_error& e)
    {
        EXPECT_NE (std::string (e.what()).find ("type must be boolean, but is number"), std::string::npos);
    }
}

TEST (TrainingGraphGGML, AGpuRequestWithoutAGpuBackEndTrainsOnTheCpu)
{
    // In a fresh process told to load the WebGPU implementation from where there is none.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    // The threadsafe style runs the test binary afresh for the child, so a WebGPU library loaded
    // by an earlier test is not carried over, and the variable is set before the graph looks for
    // one. Two notes are expected, joined by a semicolon: no GPU, and no low precision on the CPU.
    auto trainsOnTheCpu = []
    {
        setenv ("CORVANE_WEBGPU_LIBRARY", "/nonexistent/libwebgpu_wrapper.so", 1);
        nlohmann::json configuration = tinyConfiguration();
        configuration["precision"] = { { "low", true }, { "gradient_scale", 8.0 } };
        TrainingGraphGGML graph (configuration, 16, 1, true, 1);
        return graph.mBackend == graph.mBackendCpu && graph.mBackendGpu == nullptr && graph.mType == GGML_TYPE_F32
               && graph.mStatusNote
                      == std::string (TrainingGraphGGML::noGpuNote)
                             + "; low precision is not available on the CPU: training in single precision";
    };
    // _Exit ends the child at once, without static destructors or exit handlers, so the status
    // reflects the lambda's result alone.
    EXPECT_EXIT (std::_Exit (trainsOnTheCpu() ? 0 : 1), ::testing::ExitedWithCode (0), "");
}

TEST (TrainingGraphGGML, ASoftwareAdapterIsNotOfferedAsTheGpu)
{
    // In a fresh process without the software adapter's opt-in, with the adapter's properties replaced: a
    // software adapter leaves the run on the CPU with the note, the same adapter passed off as hardware
    // (or a software one chosen explicitly) trains on the device.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    using namespace ggml_wgpu_api;
    struct Case
    {
        const char* name;
        adapter_properties reported;
        bool softwareChosen;
        bool onTheDevice;
    };
    const Case cases[] = {
        { "Mesa's rasteriser", { adapter_type_unknown, "", "", "llvmpipe (LLVM 15.0.6, 256 bits)", "" }, false, false },
        { "a CPU-type adapter", { adapter_type_cpu, "Google", "", "SwiftShader Device (Subzero)", "" }, false, false },
        { "a hardware adapter",
          { adapter_type_discrete_gpu, "nvidia", "", "NVIDIA GeForce RTX 3060", "" },
          false,
          true },
        { "a software adapter chosen", { adapter_type_cpu, "", "", "llvmpipe", "" }, true, true },
    };
    // Exit codes of the child: 0 as expected, 1 not, 2 no device to train on at all (then no case shows
    // anything: staying on the CPU would prove nothing).
    const auto passed = [] (int status) { return WIFEXITED (status) && WEXITSTATUS (status) != 1; };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Runs in the child and returns its exit code. The probe first finds out, with software
        // adapters allowed, whether there is a device at all. Only then are the case's own
        // environment and adapter properties put in place, and the graph built under them.
        auto outcome = [&c]
        {
            setenv ("CORVANE_WGPU_SOFTWARE_ADAPTER", "1", 1);
            ggml_backend* probe = ggml_backend_wgpu_init();
            if (probe == nullptr)
                return 2;
            ggml_backend_free (probe);
            // The probe left the variable set, so a case without the opt-in has to remove it
            // explicitly.
            if (c.softwareChosen)
                setenv ("CORVANE_WGPU_SOFTWARE_ADAPTER", "1", 1);
            else
                unsetenv ("CORVANE_WGPU_SOFTWARE_ADAPTER");
            // Installed after the probe, which should see the real adapter, and before the graph,
            // which should see the case's.
            set_reported_adapter_properties ([&c] (const adapter_properties&) { return c.reported; });
            TrainingGraphGGML graph (tinyConfiguration(), 16, 1, true, 1);
            const bool onTheCpu = graph.mBackend == graph.mBackendCpu && graph.mBackendGpu == nullptr
                                  && graph.mStatusNote == TrainingGraphGGML::noGpuNote;
            const bool onTheDevice = ggml_backend_is_wgpu (graph.mBackend) && graph.mStatusNote.empty();
            return (c.onTheDevice ? onTheDevice : onTheCpu) ? 0 : 1;
        };
        // The predicate accepts 0 and 2. A child killed by a signal fails, as it did not exit
        // normally.
        EXPECT_EXIT (std::_Exit (outcome()), passed, "");
    }
}

namespace
{
struct TrainingRun
{
    std::vector<float> losses, parameters;
    bool onWebGpu = false;
};

// Five training steps on one batch (the loss before each step), then the parameters as trained.
TrainingRun trainFiveSteps (TrainingGraphGGML& graph)
{
    TrainingRun run;
    run.onWebGpu = ggml_backend_is_wgpu (graph.mBackend);
    fillBatch (graph, 11);
    for (int t = 1; t <= 5; ++t)
    {
        // Has to come before trainBatch, which applies these slots. The loss in between uses mGf
        // and so leaves the parameters alone.
        setStep (graph, t, graph.mGradientScale);
        run.losses.push_back (computeLoss (graph, graph.mGf.get()));
        graph.trainBatch();
    }
    // Training may have happened on the device, so the parameters are fetched before
    // parameterValues reads them.
    graph.readBackParameters();
    run.parameters = parameterValues (graph);
    return run;
}

TrainingRun trainFiveSteps (const nlohmann::json& configuration, bool useGpu)
{
    TrainingGraphGGML graph (configuration, 64, 2, useGpu, 2);
    return trainFiveSteps (graph);
}

// Run b is the reference the relative tolerance is taken from. Parameters get an absolute share
// too, since a relative one vanishes near zero: with 1e-4 and 1e-6, a parameter of 0.25 may differ
// by 2.6e-5.
void expectRunsClose (const TrainingRun& a, const TrainingRun& b, double relative, double absolute)
{
    ASSERT_EQ (a.losses.size(), b.losses.size());
    for (size_t i = 0; i < a.losses.size(); ++i)
        EXPECT_NEAR (a.losses[i], b.losses[i], relative * std::fabs (b.losses[i])) << "loss of step " << i + 1;
    ASSERT_EQ (a.parameters.size(), b.parameters.size());
    for (size_t i = 0; i < a.parameters.size(); ++i)
        ASSERT_NEAR (a.parameters[i], b.parameters[i], absolute + relative * std::fabs (b.parameters[i]))
            << "parameter " << i;
}

// A macro because GTEST_SKIP returns from the function it stands in; inside a helper it would
// leave the helper and let the test go on.
#define SKIP_UNLESS_ON_WEBGPU(run) \
    if (! (run).onWebGpu)          \
    GTEST_SKIP() << "No WebGPU device (scripts/bootstrap fetches the implementation; EGL_PLATFORM=surfaceless)"
} // namespace

TEST (TrainingGraphGGML, WebGpuTrainsLikeTheCpu)
{
    const nlohmann::json configuration = fixedSmallConfiguration();
    const TrainingRun gpu = trainFiveSteps (configuration, true);
    SKIP_UNLESS_ON_WEBGPU (gpu);
    const TrainingRun cpu = trainFiveSteps (configuration, false);
    // Two runs that both learned nothing would agree with each other, so the loss also has to
    // fall.
    EXPECT_LT (gpu.losses.back(), gpu.losses.front());
    expectRunsClose (gpu, cpu, 1e-4, 1e-6);

    // The device computes in a fixed order: a second run is the same to the bit.
    const TrainingRun again = trainFiveSteps (configuration, true);
    EXPECT_EQ (again.losses, gpu.losses);
    EXPECT_EQ (again.parameters, gpu.parameters);
}

TEST (TrainingGraphGGML, WebGpuSetUpOnOneThreadTrainsOnAnother)
{
    const nlohmann::json configuration = fixedSmallConfiguration();
    TrainingGraphGGML graph (configuration, 64, 2, true, 2);
    if (! ggml_backend_is_wgpu (graph.mBackend))
        GTEST_SKIP() << "No WebGPU device";
    TrainingRun elsewhere;
    // The thread writes elsewhere and uses graph by reference, so it is joined before either is
    // touched again. The run compared with it is set up and trained on this thread.
    std::thread trainer ([&] { elsewhere = trainFiveSteps (graph); });
    trainer.join();
    const TrainingRun here = trainFiveSteps (configuration, true);
    EXPECT_EQ (elsewhere.losses, here.losses);
    EXPECT_EQ (elsewhere.parameters, here.parameters);
}

// Half-precision parameters with a gradient scale on the device, against single precision on the CPU.
TEST (TrainingGraphGGML, WebGpuLowPrecisionTrainsLikeSinglePrecision)
{
    nlohmann::json configuration = fixedSmallConfiguration();
    // This same configuration goes to the CPU run below. There the low-precision request falls
    // back to single precision but the scale of 1024 stays, so both runs report losses scaled
    // alike.
    configuration["precision"] = { { "low", true }, { "gradient_scale", 1024.0 } };
    TrainingGraphGGML graph (configuration, 64, 2, true, 2);
    if (! ggml_backend_is_wgpu (graph.mBackend))
        GTEST_SKIP() << "No WebGPU device";
    EXPECT_EQ (graph.mType, GGML_TYPE_F16);
    EXPECT_TRUE (graph.mStatusNote.empty());
    const TrainingRun half = trainFiveSteps (graph);
    const TrainingRun single = trainFiveSteps (configuration, false);
    EXPECT_LT (half.losses.back(), half.losses.front());
    // Half precision rounds far more coarsely, hence 1% plus 0.002 here against 1e-4 plus 1e-6 in
    // the single-precision comparison.
    expectRunsClose (half, single, 1e-2, 2e-3);
}

TEST (TrainingGraphGGML, LossIsTheMeanOverExactlyBatchTimesSegmentErrors)
{
    // All weights zero: the output is zero and the loss the mean square of the target.
    const int64_t T = 7526, B = 3;
    nlohmann::json configuration = tinyConfiguration();
    // The zeros cover the head bias as well, without which the output would not be zero.
    configuration["weights"] = std::vector<float> (64, 0.0f);
    TrainingGraphGGML graph (configuration, uint64_t (T), uint64_t (B), false, 2);
    // 7526 floats take 30104 bytes, not a multiple of 16, so an aligned row has room after its
    // samples. Without that room the test would show nothing, hence the ASSERT.
    ASSERT_GT (graph.mTarget->nb[1], size_t (T) * sizeof (float)) << "rows are padded";
    double sum = 0.0;
    for (int b = 0; b < B; ++b)
    {
        // The batch index is the third dimension, so slots are nb[2] bytes apart.
        auto* row =
            reinterpret_cast<float*> (static_cast<char*> (graph.mTarget->data) + size_t (b) * graph.mTarget->nb[2]);
        for (int64_t t = 0; t < T; ++t)
        {
            row[t] = 0.001f * float ((t + b) % 97);
            sum += double (row[t]) * double (row[t]);
        }
        // The padding must stay out of the loss.
        for (int64_t t = T; t < int64_t (graph.mTarget->nb[1] / sizeof (float)); ++t)
            row[t] = 1000.0f;
    }
    // The expected mean is about 0.003. One padding value in the sum would add 1000 * 1000 /
    // 22578, about 44, and one element too many in the divisor would shift the result by 4e-5 of
    // itself, well beyond the tolerance.
    const float loss = computeLoss (graph, graph.mGf.get());
    EXPECT_NEAR (loss, sum / double (T * B), 1e-6 * sum / double (T * B));
}

TEST (TrainingGraphGGML, HostileConfigurationsAreErrorsNeverAborts)
{
    // Starts from a valid configuration and replaces one key in one array, so the expected message
    // can be traced to that key. Index 1 reaches the second array, whose input_size has to match
    // the first one's 4 channels.
    auto withArray = [] (const char* key, nlohmann::json value, size_t index = 0)
    {
        nlohmann::json c = smallConfiguration();
        c["config"]["layers"][index][key] = std::move (value);
        return c;
    };
    auto withConfig = [] (const char* key, nlohmann::json value)
    {
        nlohmann::json c = smallConfiguration();
        c["config"][key] = std::move (value);
        return c;
    };
    auto without = [] (const char* key)
    {
        nlohmann::json c = smallConfiguration();
        c["config"].erase (key);
        return c;
    };
    struct Case
    {
        // The message is looked for as a substring, as the JSON library puts its own prefix before
        // its text.
        nlohmann::json configuration;
        const char* message;
    };
    const std::vector<Case> cases {
        { nlohmann::json::object(), "config is missing" },
        { nlohmann::json::array(), "config is missing" },
        { { { "config", 5 } }, "config.layers is missing" },
        { without ("layers"), "config.layers is missing" },
        { without ("head_scale"), "config.head_scale is missing" },
        { withConfig ("layers", nlohmann::json::array()), "config.layers is empty" },
        { withConfig ("layers", nlohmann::json::object()), "type must be array, but is object" },
        { withConfig ("head_scale", "loud"), "type must be number, but is string" },
        { withConfig ("pre_ir_size", -1), "config.pre_ir_size must be at least 0" },
        { withConfig ("post_ir_size", 1e12), "config.post_ir_size is out of range" },
        { withArray ("dilations", nlohmann::json::array(), 1), "config.layers[1].dilations is empty" },
        { withArray ("dilations", { 1, 0 }), "config.layers[0].dilations[1] must be at least 1" },
        { withArray ("dilations", "wide"), "type must be array, but is string" },
        { withArray ("kernel_size", 0), "config.layers[0].kernel_size must be at least 1" },
        { withArray ("channels", -4), "config.layers[0].channels must be at least 1" },
        { withArray ("channels", nullptr), "type must be number, but is null" },
        { withArray ("head_bias", 1), "type must be boolean, but is number" },
        { withArray ("input_size", 2), "config.layers[0].input_size must be 1" },
        { withArray ("condition_size", 2, 1), "config.layers[1].condition_size must be 1" },
        { withArray ("input_size", 5, 1), "config.layers[1].input_size must equal the channels of layers[0]" },
        { withArray ("head_size", 2, 1), "config.layers[1].head_size must be 1" },
        { withArray ("dilations", { 2147483647, 2147483647 }), "the receptive field is too large" },
        { withArray ("channels", 2000000), "is too large" },
        { withWeights (smallConfiguration(), { 0.5f, 0.25f }), "Too few values in \"weights\"" },
        { []
          {
              // The braces make an array holding one string, so the container is accepted and the
              // error comes from its element.
              nlohmann::json c = smallConfiguration();
              c["weights"] = { "a" };
              return c;
          }(),
          "type must be number, but is string" },
        { []
          {
              nlohmann::json c = smallConfiguration();
              c["optimizer_data"] = { 0.0, 1.0 };
              return c;
          }(),
          "Too few values in \"optimizer_data\"" },
        { []
          {
              nlohmann::json c = smallConfiguration();
              c["optimizer_data"] = nlohmann::json::object();
              return c;
          }(),
          "type must be array, but is object" },
        // More layers than a graph can hold: the library's check comes back as an error.
        { []
          {
              // Kernel 2 with 600 dilations of 1 has a receptive field of just 601, so the sizes
              // stay small and the number of layers is what breaks the limit.
              nlohmann::json c = tinyConfiguration();
              c["config"]["layers"][0]["dilations"] = std::vector<int> (600, 1);
              return c;
          }(),
          "GGML_ASSERT" },
    };
    for (const Case& c : cases)
    {
        std::string message;
        try
        {
            TrainingGraphGGML graph (c.configuration, 16, 1, false, 1);
        }
        catch (const std::exception& e)
        {
            // If the constructor accepts the configuration, message stays empty and the search
            // below fails, so a missing error is reported too.
            message = e.what();
        }
        EXPECT_NE (message.find (c.message), std::string::npos) << "expected \"" << c.message << "\", got \"" << message
                                                                << "\" for " << c.configuration.dump().substr (0, 200);
    }
}

namespace
{
// FNV-1a over the bits of the values.
uint64_t bitsHash (const std::vector<float>& values)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const float v : values)
    {
        // Hashing the bits, lowest byte first by shifting, gives the same result on either byte
        // order and tells 0.0 from -0.0.
        const uint32_t bits = std::bit_cast<uint32_t> (v);
        for (int byte = 0; byte < 4; ++byte)
        {
            hash ^= (bits >> (8 * byte)) & 0xffu;
            hash *= 0x100000001b3ull;
        }
    }
    return hash;
}

// The standard network from fixed weights, trained three steps on four threads on a seeded batch.
std::vector<float> standardNetworkAfterThreeSteps()
{
    nlohmann::json configuration = standardConfiguration();
    size_t count = 0;
    {
        // Built with a short segment merely to count the weights, and released at the end of the
        // block before the larger graph is set up.
        TrainingGraphGGML probe (configuration, 16, 1, false, 1);
        count = parameterValues (probe).size();
    }
    std::vector<float> start (count);
    // A formula in place of random numbers: the values stay within -0.25 and 0.25 and start at
    // 0.25 * sin (0.5), about 0.12.
    for (size_t i = 0; i < count; ++i)
        start[i] = 0.25f * std::sin (0.37f * float (i) + 0.5f);
    TrainingGraphGGML graph (withWeights (configuration, start), 2048, 4, false, 4);
    fillBatch (graph, 23);
    for (int t = 1; t <= 3; ++t)
    {
        // The optimiser's corrections differ in each of the three steps, so skipping this would
        // change the recorded bits.
        setStep (graph, t);
        graph.trainBatch();
    }
    graph.readBackParameters();
    return parameterValues (graph);
}
} // namespace

TEST (TrainingGraphGGML, FourThreadsTrainTheSameBitsForTheSameStartAndSeed)
{
#if defined(__x86_64__)
    // Recorded for each kernel family; how the threads wait for each other must never change a bit.
    const std::pair<Norvex::SimdVariant, uint64_t> expected[] = {
        { Norvex::SimdVariant::Vector128, 0xbfa9705311808b45ull },
        { Norvex::SimdVariant::Avx2, 0xeb0c7ccf68678252ull },
        { Norvex::SimdVariant::Avx512, 0xc5ad2bfd67f8e1d7ull },
    };
    int checked = 0;
    for (const auto& [variant, hash] : expected)
    {
        SCOPED_TRACE (Norvex::SimdDispatch::getName (variant));
        // Forces the kernel family for this scope and has to exist before the network is built. It
        // is inactive where the processor lacks the family, and the case is then passed over.
        const Norvex::ScopedSimdVariant forced (variant);
        if (! forced.isActive())
            continue;
        EXPECT_EQ (bitsHash (standardNetworkAfterThreeSteps()), hash);
        ++checked;
    }
    // Fails if no family could be forced, since a loop that skipped each case would otherwise look
    // like a pass.
    EXPECT_GT (checked, 0);
#else
    GTEST_SKIP() << "the recorded weights are those of x86-64's kernel families";
#endif
}
