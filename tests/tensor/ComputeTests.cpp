/*
 * Checks how the tensor library plans, runs and threads its compute graphs, and what its copy,
 * addition and BLAS paths produce. Tests build a node, either with the library's own builders or
 * by hand through the fixture, then plan or compute it and compare the outcome with a reference
 * worked out serially in the test. Kernel results are compared exactly at several thread counts,
 * so a row that is skipped or done with the wrong data shows up. Refusals are checked by the text
 * of the failed assertion, mostly by calling planner, kernel or dispatcher directly on the test's
 * own thread. The last test leaves graphs aside and calls BLAS from several threads at once.
 */
#include "GgmlTestSupport.h"

#include "tensor/ggml-impl.h"
#include "tensor/ggml-quants.h"

#include <cblas.h>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <thread>
#include <vector>

using namespace ggml_test;

namespace
{
// Adds to the shared graph fixture the means to hand-build nodes, fill storage with known values
// and read results back for exact comparison.
class GgmlComputeTest : public GraphTest
{
protected:
    // The node computes `op` of the sources into `node` itself (the copy kernels write into their node).
    static ggml_tensor* makeNode (ggml_tensor* node, ggml_op op, ggml_tensor* src0, ggml_tensor* src1 = nullptr)
    {
        // Setting the fields directly skips the library's builders, so the caller picks the node's
        // type and shape freely, including combinations that a kernel is expected to refuse.
        node->op = op;
        node->src[0] = src0;
        node->src[1] = src1;
        return node;
    }

    // Fills every byte of the tensor's storage (spare row elements included) with a counting pattern.
    void fillCounting (ggml_tensor* t, float start = 1.0f)
    {
        // The count comes from the storage size, not the shape, so padding gets values too and a
        // kernel that reads it by mistake yields a visible difference. Only F32 and F16 tensors
        // belong here, since the other branch below writes half floats whatever the type.
        const size_t count = ggml_nbytes (t) / ggml_element_size (t);
        for (size_t i = 0; i < count; ++i)
        {
            if (t->type == GGML_TYPE_F32)
                static_cast<float*> (t->data)[i] = start + float (i) * 0.37f;
            else
                static_cast<ggml_fp16_t*> (t->data)[i] = ggml_compute_fp32_to_fp16 (start + float (i) * 0.37f);
        }
    }

    // Sends each value to half precision and back, giving what a float becomes once stored in an
    // F16 tensor. Values that are already exact halves come back unchanged, so it can be applied
    // to results from either source type.
    static std::vector<float> asHalfValues (const std::vector<float>& values)
    {
        std::vector<float> rounded;
        for (float v : values)
            rounded.push_back (ggml_table_f32_f16[ggml_compute_fp32_to_fp16 (v)]);
        return rounded;
    }

    // Quantized results are compared as raw bytes, which also covers the scale stored in each
    // block. The copy spans the whole storage, so it suits tensors without gaps.
    static std::vector<uint8_t> bytesOf (const ggml_tensor* t)
    {
        const auto* p = static_cast<const uint8_t*> (t->data);
        return std::vector<uint8_t> (p, p + ggml_nbytes (t));
    }
};

// One thread is the plain serial case, three gives uneven shares, and eight exceeds the row count
// of the small tensors below, so some threads find no rows to do.
const int threadCounts[] = { 1, 2, 3, 4, 8 };
} // namespace

// ---- Planning ----

TEST_F (GgmlComputeTest, PlanGivesTasksAndWorkSizePerOperation)
{
    // One node with the task count and scratch bytes the planner should give it when four threads
    // are requested.
    struct Case
    {
        const char* what;
        ggml_tensor* node;
        int tasks;
        size_t work; // before the per-thread cache lines
    };
    // Rows of 64 hold a whole number of 32-element blocks, as the quantized types need.
    ggml_tensor* a = f32 (64, 2);
    ggml_tensor* q = ggml_new_tensor_2d (ctx, GGML_TYPE_Q4_0, 64, 2);
    auto unary = [&] (ggml_unary_op op)
    {
        ggml_tensor* t = makeNode (f32 (64, 2), GGML_OP_UNARY, a);
        // The planner looks at the particular unary function, not just at GGML_OP_UNARY: negation
        // stays on one task while tanh and silu are split.
        t->op_params[0] = op;
        return t;
    };
    auto custom = [&] (int requested)
    {
        ggml_tensor* t = makeNode (f32 (64, 2), GGML_OP_MAP_CUSTOM1, a);
        // The third op parameter carries the task count wanted by the custom function: -1 asks for
        // all threads, and a count above the thread count is cut down to it, so 7 becomes 4.
        t->op_params[2] = requested;
        return t;
    };
    // Work sizes are written as factors. A copy to Q8_0 needs one float row per task: 4 tasks * 64
    // values * 4 bytes = 1024. The accumulate case is sized by its 32-wide second operand, hence
    // 512. The Q4_0 product converts its second operand to Q8_0, at 34 bytes per block, 2 blocks
    // per row and 8 rows. Cross entropy takes 10 values and one sum per task, 4 * 4 * 11 = 176
    // bytes.
    const Case cases[] = {
        { "dup f32", makeNode (f32 (64, 2), GGML_OP_DUP, a), 4, 0 },
        { "cpy to q8_0", makeNode (ggml_new_tensor_2d (ctx, GGML_TYPE_Q8_0, 64, 2), GGML_OP_CPY, a), 4, 4 * 64 * 4 },
        { "add f32", makeNode (f32 (64, 2), GGML_OP_ADD, a, a), 4, 0 },
        { "add q4_0", makeNode (ggml_dup_tensor (ctx, q), GGML_OP_ADD, q, a), 4, 4 * 64 * 4 },
        { "acc q4_0", makeNode (ggml_dup_tensor (ctx, q), GGML_OP_ACC, q, f32 (32, 2)), 4, 4 * 32 * 4 },
        { "cont", makeNode (f32 (64, 2), GGML_OP_CONT, a), 1, 0 },
        { "sub", makeNode (f32 (64, 2), GGML_OP_SUB, a, a), 1, 0 },
        { "mul", makeNode (f32 (64, 2), GGML_OP_MUL, a, a), 4, 0 },
        { "neg", unary (GGML_UNARY_OP_NEG), 1, 0 },
        { "tanh", unary (GGML_UNARY_OP_TANH), 4, 0 },
        { "silu", unary (GGML_UNARY_OP_SILU), 4, 0 },
        { "mul_mat f16 x f32 off blas",
          makeNode (f32 (16, 64), GGML_OP_MUL_MAT, ggml_new_tensor_2d (ctx, GGML_TYPE_F16, 64, 16), f32 (64, 64)), 4,
          2 * 64 * 64 },
        { "mul_mat f16 x f32 on blas",
          makeNode (f32 (64, 64), GGML_OP_MUL_MAT, ggml_new_tensor_2d (ctx, GGML_TYPE_F16, 64, 64), f32 (64, 64)), 1,
          4 * 64 * 64 },
        { "mul_mat f32 on blas", makeNode (f32 (64, 64), GGML_OP_MUL_MAT, f32 (64, 64), f32 (64, 64)), 1, 0 },
        { "mul_mat q4_0 x f32", makeNode (f32 (2, 8), GGML_OP_MUL_MAT, q, f32 (64, 8)), 4, 34 * 2 * 8 },
        { "custom 2 tasks", custom (2), 2, 0 },
        { "custom all", custom (-1), 4, 0 },
        { "custom beyond", custom (7), 4, 0 },
        { "cross entropy", makeNode (f32 (1), GGML_OP_CROSS_ENTROPY_LOSS, f32 (10, 3), f32 (10, 3)), 4, 4 * 4 * 11 },
        { "conv_1d f16",
          makeNode (f32 (6, 4), GGML_OP_CONV_1D, ggml_new_tensor_3d (ctx, GGML_TYPE_F16, 3, 2, 4), f32 (8, 2)), 4,
          2 * 3 * 2 * 6 * 4 },
        { "conv_1d f32", makeNode (f32 (6, 4), GGML_OP_CONV_1D, f32 (3, 2, 4), f32 (8, 2)), 4, 4 * 3 * 2 * 6 * 4 },
        { "conv_transpose_1d", makeNode (f32 (10, 4), GGML_OP_CONV_TRANSPOSE_1D, f32 (3, 4, 2), f32 (8, 2)), 4,
          4 * (3 * 4 * 2 + 8 * 2) },
        { "conv_2d f16",
          makeNode (f32 (6, 5, 4, 1), GGML_OP_CONV_2D, ggml_new_tensor_4d (ctx, GGML_TYPE_F16, 3, 3, 2, 4),
                    f32 (8, 7, 2)),
          4, 2 * 3 * 3 * 2 * 6 * 5 * 1 },
        { "conv_2d f32", makeNode (f32 (6, 5, 4, 1), GGML_OP_CONV_2D, f32 (3, 3, 2, 4), f32 (8, 7, 2)), 4,
          4 * 8 * 7 * 2 },
        { "conv_transpose_2d", makeNode (f32 (10, 9, 4), GGML_OP_CONV_TRANSPOSE_2D, f32 (3, 3, 4, 2), f32 (8, 7, 2)), 4,
          2 * (3 * 3 * 4 * 2 + 8 * 7 * 2) },
        { "flash feed-forward", makeNode (f32 (8, 8), GGML_OP_FLASH_FF, f32 (8, 8), f32 (8, 6)), 4, 8 * 6 * 4 },
        { "flash attention back", makeNode (f32 (8, 8), GGML_OP_FLASH_ATTN_BACK, f32 (12, 8), f32 (8, 6)), 4,
          16 * 12 * 4 },
        { "flash attention of integers",
          makeNode (f32 (8, 8), GGML_OP_FLASH_ATTN, f32 (8, 8), ggml_new_tensor_2d (ctx, GGML_TYPE_I32, 8, 6)), 4, 0 },
        { "flash attention", makeNode (f32 (8, 8), GGML_OP_FLASH_ATTN, f32 (8, 8), f32 (8, 6)), 4, 8 * 8 * 4 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The node array is embedded in the graph struct, so the struct is kept on the heap.
        // Filling in the node and the count by hand is enough, as planning never runs the kernels.
        auto graph = std::make_unique<ggml_cgraph>();
        std::memset (graph.get(), 0, sizeof (ggml_cgraph));
        graph->nodes[0] = c.node;
        graph->n_nodes = 1;
        const ggml_cplan plan = ggml_graph_plan (graph.get(), 4);
        EXPECT_EQ (plan.n_threads, 4);
        EXPECT_EQ (plan.n_tasks[0], c.tasks);
        // The padding is one 64-byte line for each thread after the first and is added only when
        // some work is needed. It follows the thread count, not the task count: the single-task
        // F16 product on BLAS still gets 4 * 64 * 64 + 192 = 16576 bytes.
        EXPECT_EQ (plan.work_size, c.work == 0 ? 0 : c.work + 64 * 3);
        // The planner only reports the size. The caller has to provide the buffer before
        // computing.
        EXPECT_EQ (plan.work_data, nullptr);
    }
}

TEST_F (GgmlComputeTest, PlanTakesTheLargestNodeAndFourThreadsWhenGivenNone)
{
    ggml_tensor* a = f32 (64, 2);
    // Nodes run one after another and share one buffer, so the plan needs the maximum, not the
    // sum. At four threads this node wants 4 * 32 * 4 = 512 bytes and the next one 1024.
    ggml_tensor* small = makeNode (ggml_new_tensor_2d (ctx, GGML_TYPE_Q8_0, 32, 2), GGML_OP_CPY, f32 (32, 2));
    ggml_tensor* large = makeNode (ggml_new_tensor_2d (ctx, GGML_TYPE_Q8_0, 64, 2), GGML_OP_CPY, a);
    auto graph = std::make_unique<ggml_cgraph>();
    std::memset (graph.get(), 0, sizeof (ggml_cgraph));
    graph->nodes[0] = small;
    graph->nodes[1] = large;
    graph->n_nodes = 2;
    for (int requested : { 0, -3 })
    {
        const ggml_cplan plan = ggml_graph_plan (graph.get(), requested);
        // Zero and negative requests both fall back to the default. The size expected below is
        // spelled out for four threads, so changing that constant means changing this line too.
        EXPECT_EQ (plan.n_threads, GGML_DEFAULT_N_THREADS);
        EXPECT_EQ (plan.work_size, 4u * 64 * 4 + 64 * 3);
    }
    // With two threads the larger node needs 4 * 64 * 2 = 512 bytes plus one cache line, 576 in
    // all.
    EXPECT_EQ (ggml_graph_plan (graph.get(), 2).work_size, 4u * 64 * 2 + 64);

    // An I8 kernel has no convolution path, so the planner itself stops on a plain false assertion
    // before anything is computed.
    graph->nodes[0] = makeNode (f32 (4), GGML_OP_CONV_1D, ggml_new_tensor_2d (ctx, GGML_TYPE_I8, 4, 1), f32 (4));
    EXPECT_EQ (failedCondition ([&] { ggml_graph_plan (graph.get(), 2); }), "false");
}

// ---- Execution ----

TEST_F (GgmlComputeTest, ParametersAloneComputeNothingButCountTheRun)
{
    ggml_tensor* p = f32 (4);
    ggml_set_param (ctx, p);
    for (int threads : { 1, 4 })
    {
        // The graph is rebuilt for each thread count and so counts one run, while the parameter is
        // shared by both graphs and ends with two.
        auto graph = graphOf (p);
        const ggml_cplan plan = compute (graph.get(), threads);
        EXPECT_EQ (plan.work_size, 0u);
        EXPECT_EQ (graph->perf_runs, 1);
    }
    EXPECT_EQ (p->perf_runs, 2);
}

TEST_F (GgmlComputeTest, ChainsOfDependentNodesMeetAtTheBarrier)
{
    // Multi-task additions and single-task copies alternate; each needs the one before complete.
    for (int threads : threadCounts)
    {
        ggml_tensor* x = f32 (37, 5);
        ggml_set_f32 (x, 1.0f);
        ggml_tensor* t = x;
        // Of the 60 steps, every third is a copy, which leaves 40 additions of one: 1 + 40 = 41.
        // Whole numbers this small are exact in float, so a node that started before its input was
        // complete shows up as another value.
        for (int i = 0; i < 60; ++i)
            t = i % 3 == 2 ? ggml_cont (ctx, t) : ggml_add (ctx, t, x);
        auto graph = graphOf (t);
        compute (graph.get(), threads);
        for (float v : rowOrder (t))
            ASSERT_EQ (v, 41.0f) << threads << " threads";
        // A node counts one run however many threads worked on it.
        for (int i = 0; i < graph->n_nodes; ++i)
            EXPECT_EQ (graph->nodes[i]->perf_runs, 1);
    }
}

TEST_F (GgmlComputeTest, AbortTestStopsTheRemainingNodes)
{
    ggml_tensor* x = f32 (8);
    ggml_set_f32 (x, 1.0f);
    ggml_tensor* sum = ggml_add (ctx, x, x);
    // The marker shows whether the kernel ran: had the addition been computed, the element would
    // be 2 rather than -5.
    ggml_set_f32 (sum, -5.0f);
    auto graph = graphOf (sum);
    for (int threads : { 1, 3 })
    {
        ggml_cplan plan = ggml_graph_plan (graph.get(), threads);
        // The callback asks to stop the first time it is consulted. No work buffer is set because
        // a plain F32 addition needs none.
        plan.abort_callback = [] (void*) { return true; };
        ggml_graph_compute (graph.get(), &plan);
        EXPECT_EQ (ggml_get_f32_1d (sum, 0), -5.0f);
    }
    // An aborted computation still counts as a run of the graph, once for each thread count.
    EXPECT_EQ (graph->perf_runs, 2);
}

TEST_F (GgmlComputeTest, ComputationChecksItsPlan)
{
    // Quantized addition is chosen because it needs scratch memory. With a work size of zero, the
    // missing buffer tested below would be legitimate.
    ggml_tensor* q = ggml_new_tensor_1d (ctx, GGML_TYPE_Q8_0, 64);
    ggml_tensor* node = makeNode (ggml_dup_tensor (ctx, q), GGML_OP_ADD, q, f32 (64));
    auto graph = graphOf (node);
    ggml_cplan plan = ggml_graph_plan (graph.get(), 2);
    EXPECT_EQ (failedCondition ([&] { ggml_graph_compute (graph.get(), nullptr); }), "cplan");
    EXPECT_EQ (failedCondition ([&] { ggml_graph_compute (graph.get(), &plan); }), "cplan->work_data");
    // The plan holds only a raw pointer to this buffer, so the vector has to outlive the calls
    // that use the plan.
    std::vector<uint8_t> work (plan.work_size);
    plan.work_data = work.data();
    plan.n_tasks[0] = 0;
    EXPECT_EQ (failedCondition ([&] { ggml_graph_compute (graph.get(), &plan); }), "cplan->n_tasks[i] > 0");
    // The task count is still zero here, yet the thread count is what gets reported, which also
    // fixes the order of the two checks.
    plan.n_threads = 0;
    EXPECT_EQ (failedCondition ([&] { ggml_graph_compute (graph.get(), &plan); }), "cplan->n_threads > 0");

    // These parameters describe the compute phase as thread 0 of 1 with no work buffer, enough to
    // call a kernel directly without planning or starting threads.
    ggml_compute_params params { GGML_TASK_COMPUTE, 0, 1, 0, nullptr };
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward (nullptr, node); }), "params");
    // GGML_OP_COUNT is the end marker of the enumeration, so no kernel matches it and the
    // dispatcher reaches its default.
    ggml_tensor* unknown = makeNode (f32 (4), GGML_OP_COUNT, f32 (4));
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward (&params, unknown); }), "false");
    // A kernel's own refusal (clamping takes single precision only) reaches the caller the same way.
    ggml_tensor* refused = makeNode (f32 (4), GGML_OP_CLAMP, ggml_new_tensor_1d (ctx, GGML_TYPE_F16, 4));
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward (&params, refused); }), "false");
}

TEST_F (GgmlComputeTest, FailureInsideAComputationStopsTheProcessEvenWithAHandler)
{
    // This style runs the test again in a fresh child process instead of continuing from a bare
    // fork, which matters because the statement starts threads of its own.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    ggml_tensor* refused = makeNode (f32 (4), GGML_OP_CLAMP, ggml_new_tensor_1d (ctx, GGML_TYPE_F16, 4));
    auto graph = graphOf (refused);
    // The handler is installed inside the statement, so it takes effect only in the child. The
    // process has to die there with the assertion message on stderr; an exception reaching the
    // caller would fail the test.
    EXPECT_DEATH (
        {
            ggml_set_assert_handler (throwAssertion);
            compute (graph.get(), 2);
        },
        assertionLine ("false"));
}

// ---- Copy ----

TEST_F (GgmlComputeTest, CopyPlacesEveryElementInRowOrder)
{
    // Source and destination are factories, not tensors, so that each run can write into a new
    // destination and no earlier result can pass for a new one.
    struct Case
    {
        const char* what;
        std::function<ggml_tensor*()> source;
        std::function<ggml_tensor*()> destination;
    };
    // Sources: contiguous with spare row elements, a strided row view, a transposed view; in F32 and F16.
    auto padded = [this] (ggml_type type)
    {
        ggml_tensor* t = ggml_new_tensor_2d (ctx, type, 5, 3);
        fillCounting (t);
        return t;
    };
    auto rowView = [this] (ggml_type type)
    {
        ggml_tensor* wide = ggml_new_tensor_2d (ctx, type, 12, 3);
        fillCounting (wide);
        // The view starts two elements into each 12-wide row and takes five, elements 2 to 6,
        // while keeping the wide tensor's row stride. Rows are contiguous inside but have gaps
        // between them.
        return ggml_view_4d (ctx, wide, 5, 3, 1, 1, wide->nb[1], wide->nb[2], wide->nb[3], 2 * ggml_type_size (type));
    };
    auto transposed = [this] (ggml_type type)
    {
        ggml_tensor* t = ggml_new_tensor_2d (ctx, type, 3, 5);
        fillCounting (t);
        // Transposing swaps the strides without moving data, so neighbours within a row are now a
        // former row stride apart and cannot be copied as a block.
        return ggml_transpose (ctx, t);
    };
    // Here it is the destination whose elements are strided, so the kernel must step through it by
    // its own element stride.
    auto dstTransposed = [this] (ggml_type type) { return ggml_transpose (ctx, ggml_new_tensor_2d (ctx, type, 3, 5)); };
    const Case cases[] = {
        { "same type, same rows", [&] { return padded (GGML_TYPE_F32); }, [&] { return f32 (5, 3); } },
        { "same type, one row", [&] { return padded (GGML_TYPE_F32); }, [&] { return f32 (15); } },
        { "same type, other rows", [&] { return padded (GGML_TYPE_F16); },
          [&] { return ggml_new_tensor_2d (ctx, GGML_TYPE_F16, 3, 5); } },
        { "f32 row view whole rows", [&] { return rowView (GGML_TYPE_F32); }, [&] { return f32 (5, 3); } },
        { "f32 rows to one row", [&] { return rowView (GGML_TYPE_F32); }, [&] { return f32 (15); } },
        { "f32 to f16", [&] { return padded (GGML_TYPE_F32); },
          [&] { return ggml_new_tensor_2d (ctx, GGML_TYPE_F16, 5, 3); } },
        { "f32 to f16 other rows", [&] { return padded (GGML_TYPE_F32); },
          [&] { return ggml_new_tensor_2d (ctx, GGML_TYPE_F16, 3, 5); } },
        { "f32 strided to f32", [&] { return transposed (GGML_TYPE_F32); }, [&] { return f32 (5, 3); } },
        { "f32 strided to f16", [&] { return transposed (GGML_TYPE_F32); },
          [&] { return ggml_new_tensor_1d (ctx, GGML_TYPE_F16, 15); } },
        { "f32 into a transposed f32", [&] { return padded (GGML_TYPE_F32); },
          [&] { return dstTransposed (GGML_TYPE_F32); } },
        { "f32 strided into a transposed f16", [&] { return transposed (GGML_TYPE_F32); },
          [&] { return dstTransposed (GGML_TYPE_F16); } },
        { "f16 row view whole rows", [&] { return rowView (GGML_TYPE_F16); },
          [&] { return ggml_new_tensor_2d (ctx, GGML_TYPE_F16, 5, 3); } },
        { "f16 to f32", [&] { return padded (GGML_TYPE_F16); }, [&] { return f32 (3, 5); } },
        { "f16 row view to f16 one row", [&] { return rowView (GGML_TYPE_F16); },
          [&] { return ggml_new_tensor_1d (ctx, GGML_TYPE_F16, 15); } },
        { "f16 strided to f32", [&] { return transposed (GGML_TYPE_F16); }, [&] { return f32 (15); } },
        { "f16 strided to f16", [&] { return transposed (GGML_TYPE_F16); },
          [&] { return ggml_new_tensor_2d (ctx, GGML_TYPE_F16, 5, 3); } },
        { "f16 into a transposed f16", [&] { return rowView (GGML_TYPE_F16); },
          [&] { return dstTransposed (GGML_TYPE_F16); } },
        { "f16 into a transposed f32", [&] { return padded (GGML_TYPE_F16); },
          [&] { return dstTransposed (GGML_TYPE_F32); } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.what);
        ggml_tensor* src = c.source();
        // This destination is made only to learn its type and is never written.
        const bool halfResult = c.destination()->type == GGML_TYPE_F16;
        // A copy keeps the sequence of elements while the shape may change, so the source read row
        // by row is the expectation for 5 by 3, 3 by 5 and 15 alike. An F16 destination
        // additionally rounds each value.
        const std::vector<float> expected = halfResult ? asHalfValues (rowOrder (src)) : rowOrder (src);
        for (int threads : threadCounts)
        {
            // All three operations must give the same result for the same pair of tensors.
            for (ggml_op op : { GGML_OP_DUP, GGML_OP_CPY, GGML_OP_CONT })
            {
                ggml_tensor* dst = makeNode (c.destination(), op, src);
                compute (dst, threads);
                ASSERT_EQ (rowOrder (dst), expected) << threads << " threads, op " << op;
            }
        }
    }
}

TEST_F (GgmlComputeTest, CopyIntoBlocksQuantizesEachRow)
{
    std::mt19937 random (31);
    std::uniform_real_distribution<float> uniform (-2.0f, 2.0f);
    ggml_tensor* floats = f32 (64, 3);
    ggml_tensor* halves = ggml_new_tensor_2d (ctx, GGML_TYPE_F16, 64, 3);
    for (int r = 0; r < 3; ++r)
        for (int i = 0; i < 64; ++i)
        {
            // Both tensors receive the same value, but the F16 one rounds it when storing.
            const float v = uniform (random);
            ggml_set_f32_nd (floats, i, r, 0, 0, v);
            ggml_set_f32_nd (halves, i, r, 0, 0, v);
        }

    for (ggml_type type : { GGML_TYPE_Q8_0, GGML_TYPE_Q4_1, GGML_TYPE_Q5_0 })
    {
        SCOPED_TRACE (ggml_type_name (type));
        const auto traits = ggml_internal_get_type_traits (type);
        for (ggml_tensor* src : { floats, halves })
        {
            // Each of the 3 rows of 64 values takes 2 blocks, so row 1 starts 2 block sizes into
            // the buffer.
            std::vector<uint8_t> expected (3 * 2 * traits.type_size);
            for (int r = 0; r < 3; ++r)
            {
                // The reference reads the row back from the source, so for F16 it quantizes the
                // rounded values, as the kernel does, and not the random numbers drawn above.
                float row[64];
                for (int i = 0; i < 64; ++i)
                    row[i] = ggml_get_f32_nd (src, i, r, 0, 0);
                traits.from_float (row, expected.data() + size_t (r) * 2 * traits.type_size, 64);
            }
            for (int threads : threadCounts)
            {
                // Each row is quantized on its own, so the bytes must not depend on how rows are
                // shared among threads.
                ggml_tensor* dst = makeNode (ggml_new_tensor_2d (ctx, type, 64, 3), GGML_OP_CPY, src);
                compute (dst, threads);
                ASSERT_EQ (bytesOf (dst), expected) << threads << " threads";
            }
        }
    }
}

TEST_F (GgmlComputeTest, CopyRefusesTypesItCannotConvert)
{
    // The kernel is called directly because a failure inside a running graph ends the process,
    // whereas here the condition can be caught and compared.
    ggml_compute_params params { GGML_TASK_COMPUTE, 0, 1, 0, nullptr };
    ggml_tensor* bytes = ggml_new_tensor_2d (ctx, GGML_TYPE_I8, 5, 3);
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_dup (&params, bytes, f32 (5, 3)); }), "false");
    EXPECT_EQ (failedCondition (
                   [&]
                   { ggml_compute_forward_dup (&params, f32 (5, 3), ggml_new_tensor_2d (ctx, GGML_TYPE_I32, 5, 3)); }),
               "false");
    // Shapes may differ between source and destination, but the element counts may not: 15 against
    // 12 is refused.
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_dup (&params, f32 (5, 3), f32 (4, 3)); }),
               "ggml_nelements(dst) == ggml_nelements(src0)");
}

// ---- Addition ----

TEST_F (GgmlComputeTest, AdditionTilesTheSecondOperand)
{
    // Shape of the second operand, ne10 wide and ne11 high, which is repeated over the 8 by 4
    // first operand. The last field asks for the same shape with strided elements.
    struct Case
    {
        const char* what;
        int64_t ne10, ne11;
        bool stridedOperand;
    };
    const Case cases[] = {
        { "one row over every row", 8, 1, false },
        { "one row, strided elements", 8, 1, true },
        { "one value per row", 1, 4, false },
        { "pairs along every row", 2, 4, false },
        { "same shape", 8, 4, false },
        { "two rows over four", 8, 2, false },
    };
    ggml_tensor* a = f32 (8, 4);
    fillCounting (a);
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.what);
        ggml_tensor* b;
        if (c.stridedOperand)
        {
            // The dimensions are given swapped so that the transpose ends up ne10 by ne11: a 1 by
            // 8 column becomes an 8 by 1 row whose elements are not adjacent.
            ggml_tensor* column = f32 (c.ne11, c.ne10);
            fillCounting (column, 100.0f);
            b = ggml_transpose (ctx, column);
        }
        else
        {
            b = f32 (c.ne10, c.ne11);
            fillCounting (b, 100.0f);
        }
        // The second operand repeats by taking indices modulo its size. With pairs along the row,
        // element 5 uses 5 % 2 = 1, and with two rows over four, row 3 uses 3 % 2 = 1. Each
        // expected value is a single float addition, so exact comparison holds.
        std::vector<float> expected;
        for (int i1 = 0; i1 < 4; ++i1)
            for (int i0 = 0; i0 < 8; ++i0)
                expected.push_back (ggml_get_f32_nd (a, i0, i1, 0, 0)
                                    + ggml_get_f32_nd (b, int (i0 % c.ne10), int (i1 % c.ne11), 0, 0));
        for (int threads : threadCounts)
        {
            ggml_tensor* sum = ggml_add (ctx, a, b);
            compute (sum, threads);
            ASSERT_EQ (rowOrder (sum), expected) << threads << " threads";
        }
    }
}

TEST_F (GgmlComputeTest, HalfAdditionNeedsEqualShapes)
{
    ggml_tensor* a = ggml_new_tensor_2d (ctx, GGML_TYPE_F16, 5, 3);
    fillCounting (a);
    // The result is F16 for both types of second operand.
    for (ggml_type otherType : { GGML_TYPE_F32, GGML_TYPE_F16 })
    {
        ggml_tensor* b = ggml_new_tensor_2d (ctx, otherType, 5, 3);
        fillCounting (b, -3.0f);
        // The sum is formed in single precision and rounded to half only once, at the comparison
        // below. Rounding an F32 operand first could give a different last bit.
        std::vector<float> expected;
        for (int i1 = 0; i1 < 3; ++i1)
            for (int i0 = 0; i0 < 5; ++i0)
                expected.push_back (ggml_get_f32_nd (a, i0, i1, 0, 0) + ggml_get_f32_nd (b, i0, i1, 0, 0));
        for (int threads : threadCounts)
        {
            ggml_tensor* sum = ggml_add (ctx, a, b);
            compute (sum, threads);
            ASSERT_EQ (rowOrder (sum), asHalfValues (expected)) << threads << " threads";
        }
    }

    ggml_compute_params params { GGML_TASK_COMPUTE, 0, 1, 0, nullptr };
    // Unlike F32 addition, the half-precision kernels do not tile, so even one row over three is
    // refused.
    ggml_tensor* row = ggml_new_tensor_2d (ctx, GGML_TYPE_F16, 5, 1);
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_add (&params, a, row, ggml_dup_tensor (ctx, a)); }),
               "ggml_are_same_shape(src0, src1) && ggml_are_same_shape(src0, dst)");
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_add (&params, a, a, f32 (5, 3)); }),
               "dst->type == GGML_TYPE_F16");
    ggml_tensor* bytes = ggml_new_tensor_2d (ctx, GGML_TYPE_I8, 5, 3);
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_add (&params, a, bytes, ggml_dup_tensor (ctx, a)); }),
               "false");
    // An I8 first operand is turned away by the dispatch on type, before shapes or the destination
    // matter.
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_add (&params, bytes, bytes, bytes); }), "false");
}

TEST_F (GgmlComputeTest, QuantizedAdditionGoesThroughFloatRows)
{
    std::mt19937 random (37);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
    std::vector<float> values (128), addend (128);
    for (size_t i = 0; i < values.size(); ++i)
    {
        values[i] = uniform (random);
        addend[i] = uniform (random);
    }
    ggml_tensor* a = ggml_new_tensor_2d (ctx, GGML_TYPE_Q8_0, 64, 2);
    // Both rows are quantized in one call. This matches row-by-row work because blocks of 32
    // values are independent and a 64-wide row ends on a block boundary.
    quantize_row_q8_0 (values.data(), a->data, 128);
    ggml_tensor* b = f32 (64, 2);
    std::memcpy (b->data, addend.data(), sizeof (float) * 128);

    // The reference starts from the dequantized values, not the original random ones, because the
    // kernel sees only what quantization left of them. It then adds and quantizes again, as the
    // kernel does for each row.
    std::vector<float> sum (128);
    dequantize_row_q8_0 (static_cast<const block_q8_0*> (a->data), sum.data(), 128);
    for (size_t i = 0; i < sum.size(); ++i)
        sum[i] += addend[i];
    // 128 values at 32 per block make 4 blocks.
    std::vector<uint8_t> expected (4 * sizeof (block_q8_0));
    quantize_row_q8_0 (sum.data(), expected.data(), 128);

    for (int threads : threadCounts)
    {
        ggml_tensor* result = makeNode (ggml_dup_tensor (ctx, a), GGML_OP_ADD, a, b);
        compute (result, threads);
        ASSERT_EQ (bytesOf (result), expected) << threads << " threads";
    }

    ggml_compute_params params { GGML_TASK_COMPUTE, 0, 1, 0, nullptr };
    // The second operand must consist of adjacent floats. A Q8_0 tensor has a block-sized element
    // stride, so the check on nb10 rejects it.
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_add (&params, a, a, ggml_dup_tensor (ctx, a)); }),
               "nb10 == sizeof(float)");
}

// ---- Matrix products ----

TEST_F (GgmlComputeTest, MatrixProductsRunOnTheCallingThreadsSideBySide)
{
    // BLAS must not start threads of its own: the library's workers, like the threads below, are
    // meant to do each product on the thread that calls it.
    EXPECT_EQ (openblas_get_num_threads(), 1);

    const int n = 64;
    std::vector<float> a (size_t (n * n)), b (size_t (n * n));
    std::mt19937 random (41);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
    for (float& v : a)
        v = uniform (random);
    for (float& v : b)
        v = uniform (random);
    // A plain triple loop in double precision gives a reference whose own error is negligible
    // beside that of the float products.
    std::vector<double> expected (size_t (n * n), 0.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k)
                expected[size_t (i * n + j)] += double (a[size_t (i * n + k)]) * double (b[size_t (k * n + j)]);

    // Each thread writes to its own matrix while all of them read the same two inputs. The outer
    // vector must keep its size while they run, since the threads hold references to its elements.
    std::vector<std::vector<float>> results (4, std::vector<float> (size_t (n * n)));
    std::vector<std::thread> threads;
    for (auto& c : results)
        threads.emplace_back (
            [&]
            {
                // Repeating makes it likely that the calls overlap. A beta of zero overwrites the
                // output, so each repeat leaves the same product instead of adding to it.
                for (int repeat = 0; repeat < 50; ++repeat)
                    cblas_sgemm (CblasRowMajor, CblasNoTrans, CblasNoTrans, n, n, n, 1.0f, a.data(), n, b.data(), n,
                                 0.0f, c.data(), n);
            });
    // Joining comes before any assertion because a failed one returns from the test at once, and
    // destroying a thread that was not joined terminates the process.
    for (auto& thread : threads)
        thread.join();
    // Each element sums 64 products of magnitude at most 1. The tolerance allows for float
    // rounding and for the order in which BLAS adds them, so exact equality is not expected here.
    for (const auto& c : results)
        for (size_t i = 0; i < c.size(); ++i)
            ASSERT_NEAR (c[i], expected[i], 1e-4) << i;
}
