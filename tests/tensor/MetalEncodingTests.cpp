// How the Metal back-end encodes nodes: kernel, bindings, record or scalars, threadgroup memory and grid
// per operation family, the node record's layout and the conditions that stop the program, all seen
// through a recording encoder.

#include "GgmlTestSupport.h"
#include "tensor/ggml-metal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using ggml_test::failedConditionIn;

const std::string metalPath = "Source/tensor/ggml-metal";

struct NoCopyBuffer
{
    void* data;
};

// Hands out a handle that only remembers the host pointer and, unlike a real device, never
// refuses.
void* wrapInPlace (void*, void* data, size_t)
{
    return new NoCopyBuffer { data };
}

void releaseWrapped (void* buffer)
{
    delete static_cast<NoCopyBuffer*> (buffer);
}

void* wrappedContents (void* buffer)
{
    return static_cast<NoCopyBuffer*> (buffer)->data;
}

// The compute and context-release entries stay null because this file makes no back-end: the tests
// call the encoding functions directly, and the fixture owns the context.
const ggml_metal_device_i inPlaceDevice { nullptr, nullptr, wrapInPlace, releaseWrapped, wrappedContents };

// Only the address matters. It stands in the context as the scratch buffer, and the recorder
// recognises it by comparing pointers.
int scratchMarker = 0;

// Writes every call as a short word: "P:kernel", "B<index>:<tensor name>", "R<index>" (the node record),
// "S<index>:<value>", "M<index>:<bytes>", "T:<grid>/<group>" and "G:<groups>*<group>".
class RecordingEncoder : public ggml_metal_encoder
{
public:
    // The context is kept by reference and must outlive the recorder, while the list of tensors is
    // the recorder's own. A tensor created later is therefore not recognised.
    RecordingEncoder (const ggml_metal_context& context, std::vector<const ggml_tensor*> known)
        : ctx (context), tensors (std::move (known))
    {
    }

    void set_pipeline (const char* kernel) override { add (std::string ("P:") + kernel); }

    // Turns a buffer and offset back into a tensor name by asking the registry where each known
    // tensor lies. The first match wins, so of two tensors at the same place the one made earlier
    // is named. A null buffer, or a place that belongs to no known tensor, is written as "-".
    void set_buffer (int index, void* buffer, size_t offset) override
    {
        std::string name = "-";
        if (buffer == &scratchMarker)
            name = offset == 0 ? "scratch" : "scratch+";
        else if (buffer != nullptr)
            for (const ggml_tensor* tensor : tensors)
            {
                const ggml_metal_binding binding = ggml_metal_get_buffer (&ctx, tensor);
                if (binding.buffer == buffer && binding.offset == offset)
                {
                    name = tensor->name;
                    break;
                }
            }
        add ("B" + std::to_string (index) + ":" + name);
    }

    void set_bytes (int index, const void* bytes, size_t length) override
    {
        // The length alone tells the node record from a scalar, which works as long as no scalar
        // is as large as the record. A later record replaces the one kept before.
        if (length == sizeof (ggml_metal_node_params))
        {
            record.assign (static_cast<const char*> (bytes), static_cast<const char*> (bytes) + length);
            add ("R" + std::to_string (index));
            return;
        }
        // Eight bytes are read as a 64-bit integer, any other length through its first four bytes
        // as a signed 32-bit one. A float therefore shows up as its bit pattern, and the tests
        // compare it with bitsOf.
        int64_t value = 0;
        if (length == 8)
            std::memcpy (&value, bytes, 8);
        else
        {
            int32_t word = 0;
            std::memcpy (&word, bytes, 4);
            value = word;
        }
        scalars.push_back (value);
        add ("S" + std::to_string (index) + ":" + std::to_string (value) + (length == 4 ? "w" : ""));
    }

    void set_threadgroup_memory (int index, size_t length) override
    {
        add ("M" + std::to_string (index) + ":" + std::to_string (length));
    }

    // The grid counts threads here, whereas dispatch_threadgroups counts groups. The letters T and
    // G keep the two apart, so an expected string also pins which of the two calls was made.
    void dispatch_threads (ggml_metal_size grid, ggml_metal_size group) override
    {
        add ("T:" + text (grid) + "/" + text (group));
    }

    void dispatch_threadgroups (ggml_metal_size groups, ggml_metal_size group) override
    {
        add ("G:" + text (groups) + "*" + text (group));
    }

    // The calls without the scalars.
    std::string calls;
    // Values in the order they were set. The index and width of each are not kept here, so a test
    // checks position and value only.
    std::vector<int64_t> scalars;
    std::vector<char> record;

private:
    static std::string text (ggml_metal_size size)
    {
        return std::to_string (size.x) + "," + std::to_string (size.y) + "," + std::to_string (size.z);
    }

    // Joins words with single spaces and drops those starting with "S". The expected strings
    // therefore stay short, and scalar values are checked through the separate list.
    void add (const std::string& word)
    {
        if (word[0] == 'S')
            return;
        calls += (calls.empty() ? "" : " ") + word;
    }

    const ggml_metal_context& ctx;
    std::vector<const ggml_tensor*> tensors;
};

// Places the tensors in one ggml memory pool and registers that whole pool as a single range. Each
// tensor then has its own offset in the same buffer, which is what lets the recorder name
// bindings.
class MetalEncodingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ctx = ggml_init ({ 16 * 1024 * 1024, nullptr, false });
        ASSERT_NE (ctx, nullptr);
        metal = std::make_unique<ggml_metal_context>();
        metal->n_cb = 4;
        metal->page_size = 4096;
        // The limit of 4 GiB is far above the 16 MiB pool, so the pool becomes one buffer and is
        // not split into views.
        metal->max_buffer_length = size_t (1) << 32;
        metal->device_iface = &inPlaceDevice;
        metal->scratch_buffer = &scratchMarker;
        ASSERT_TRUE (ggml_metal_add_buffer (metal.get(), "pool", ctx->mem_buffer, ctx->mem_size, 1 << 20));
    }

    // The wraps are small heap objects that the context does not own, so they are released by hand
    // while the table still exists. The context itself goes with its unique_ptr.
    void TearDown() override
    {
        for (int i = 0; i < metal->n_buffers; ++i)
            releaseWrapped (metal->buffers[i].metal);
        ggml_free (ctx);
    }

    // Each tensor whose name should appear in a recorded string has to be entered in the known
    // list, otherwise its binding reads "-".
    ggml_tensor* tensor (ggml_type type, std::initializer_list<int64_t> shape, const char* name)
    {
        std::vector<int64_t> ne (shape);
        ggml_tensor* t = ggml_new_tensor (ctx, type, int (ne.size()), ne.data());
        ggml_set_name (t, name);
        known.push_back (t);
        return t;
    }

    ggml_tensor* f32 (std::initializer_list<int64_t> shape, const char* name)
    {
        return tensor (GGML_TYPE_F32, shape, name);
    }

    // A node of the operation over the sources, named "dst".
    ggml_tensor* node (ggml_op op, ggml_type type, std::initializer_list<int64_t> shape,
                       std::initializer_list<ggml_tensor*> sources, std::initializer_list<int32_t> params = {})
    {
        // Operation, sources and parameter words are filled in by hand, so ggml's own builder
        // checks do not run. The tests for stopping conditions rely on this to make nodes of unfit
        // shapes or types. A null source is allowed and leaves its slot empty.
        ggml_tensor* result = tensor (type, shape, "dst");
        result->op = op;
        int i = 0;
        for (ggml_tensor* source : sources)
            result->src[i++] = source;
        i = 0;
        for (int32_t word : params)
            result->op_params[i++] = word;
        return result;
    }

    // Goes through the library's own builder, so the parameter words are laid out as in a real
    // graph. An outputLen of 0 leaves the output length to be derived from the signal.
    ggml_tensor* convolution (int64_t oc, int64_t ic, int64_t k, int64_t length, int64_t batch, int32_t dilation,
                              bool withBiasAndInjection = false, bool tanh = false, int32_t outputLen = 0)
    {
        ggml_tensor* filter = f32 ({ oc, ic, k }, "filter");
        ggml_tensor* signal = f32 ({ length, ic, batch }, "signal");
        ggml_tensor* bias = withBiasAndInjection ? f32 ({ 1, oc }, "bias") : nullptr;
        // Without padding the filter spans dilation x (k - 1) further samples, so 20 samples with
        // k = 3 and dilation 2 leave 20 - 4 = 16. The injected signal has to have this length.
        const int64_t ol = outputLen > 0 ? outputLen : length - dilation * (k - 1);
        ggml_tensor* inject = withBiasAndInjection ? f32 ({ ol, oc, batch }, "inject") : nullptr;
        ggml_tensor* result = ggml_conv_1d_small_kern (ctx, filter, signal, bias, inject, tanh, dilation, outputLen);
        // The builder's result does not pass through tensor(), so it is named and made known here.
        ggml_set_name (result, "dst");
        known.push_back (result);
        return result;
    }

    // Sets the Apple7 flag on each call, so no case inherits it from the one before. The recorder
    // comes back by value and refers to the fixture's context, so it is good for the length of the
    // test.
    RecordingEncoder encode (ggml_tensor* n, bool apple7)
    {
        metal->supports_apple7 = apple7;
        RecordingEncoder encoder (*metal, known);
        ggml_metal_encode_node (metal.get(), n, encoder);
        return encoder;
    }

    // Returns the text of the condition that stopped the encoding, or an empty string if the node
    // was encoded.
    std::string failure (ggml_tensor* n, bool apple7)
    {
        return failedConditionIn (metalPath, [&] { encode (n, apple7); });
    }

    ggml_context* ctx = nullptr;
    std::unique_ptr<ggml_metal_context> metal;
    std::vector<const ggml_tensor*> known;
};

struct EncodingCase
{
    const char* what;
    // The node is built only when its case runs. Sources of different cases share names such as
    // "a", but they lie at different places in the pool and so are not confused.
    std::function<ggml_tensor*()> build;
    bool apple7;
    const char* calls;
};

void expectCalls (const std::vector<EncodingCase>& cases,
                  const std::function<RecordingEncoder (ggml_tensor*, bool)>& run)
{
    for (const EncodingCase& c : cases)
        EXPECT_EQ (run (c.build(), c.apple7).calls, c.calls) << c.what;
}

// expectCalls is a free function and cannot reach the fixture's protected encode, so each test
// passes it in this lambda.
#define ENCODE [this] (ggml_tensor* n, bool apple7) { return encode (n, apple7); }

// These operations bind their sources and then the result, with the whole node record at the next
// free index: R3 after two sources, R2 after one.
TEST_F (MetalEncodingTest, TheLibrarysOwnOperationsPassTheRecord)
{
    const auto binary = [this] (ggml_op op, ggml_type type, std::initializer_list<int64_t> shape) {
        return node (op, type, shape, { tensor (type, shape, "a"), tensor (type, shape, "b") });
    };
    expectCalls (
        {
            { "add",
              [&] {
                  return binary (GGML_OP_ADD, GGML_TYPE_F32, { 10, 3, 2 });
              },
              false, "P:kernel_new_add B0:a B1:b B2:dst R3 T:10,3,2/256,1,1" },
            { "add in halves",
              [&] {
                  return binary (GGML_OP_ADD, GGML_TYPE_F16, { 10, 3 });
              },
              false, "P:kernel_new_add_f16 B0:a B1:b B2:dst R3 T:10,3,1/256,1,1" },
            { "trim", [&] { return binary (GGML_OP_ADD_AND_TRIM, GGML_TYPE_F32, { 7 }); }, false,
              "P:kernel_add_and_trim B0:a B1:b B2:dst R3 T:7,1,1/256,1,1" },
            { "mul",
              [&] {
                  return binary (GGML_OP_MUL, GGML_TYPE_F16, { 7, 2 });
              },
              false, "P:kernel_mul_f16 B0:a B1:b B2:dst R3 T:7,2,1/256,1,1" },
            { "acc",
              [&] {
                  // Dispatched in whole groups: a row of 600 elements needs 600 / 256 rounded up,
                  // 3 groups, for each of the 2 rows.
                  return binary (GGML_OP_ACC, GGML_TYPE_F32, { 600, 2 });
              },
              false, "P:kernel_acc B0:a B1:b B2:dst R3 G:3,2,1*256,1,1" },
            { "tanh gradient over padded rows",
              [&] {
                  // The grid is flat and counts the padding. Ten floats are 40 bytes, padded to 48
                  // or 12 floats, so three rows hold 36 floats, and at four per thread that makes
                  // 9 threads.
                  return binary (GGML_OP_ADD_AND_TANH_BACK, GGML_TYPE_F32, { 10, 3 });
              },
              false, "P:kernel_add_and_tanh_back B0:a B1:b B2:dst R3 T:9,1,1/256,1,1" },
            { "sum",
              [&] {
                  // The whole sum runs in one group, whose 1024 bytes of shared memory are one
                  // 4-byte float for each of 256 threads.
                  return node (GGML_OP_SUM, GGML_TYPE_F32, { 1 }, { f32 ({ 10, 3 }, "a") });
              },
              false, "P:kernel_sum B0:a B1:dst R2 M0:1024 G:1,1,1*256,1,1" },
            { "repeat",
              [&] {
                  return node (GGML_OP_REPEAT, GGML_TYPE_F16, { 10, 4 }, { tensor (GGML_TYPE_F16, { 10 }, "a") });
              },
              false, "P:kernel_repeat_f16 B0:a B1:dst R2 T:10,4,1/256,1,1" },
            { "bias gradient",
              [&] {
                  // One group for each of the 8 output channels, again with 256 x 4 = 1024 bytes
                  // of group memory.
                  return node (GGML_OP_CONV_1D_SMALL_KERN_BACK_BIAS, GGML_TYPE_F32, { 1, 8 },
                               { f32 ({ 10, 8, 2 }, "g") });
              },
              false, "P:kernel_conv_1d_small_kern_back_bias B0:g B1:dst R2 M0:1024 G:8,1,1*256,1,1" },
        },
        ENCODE);
}

// No record is passed here. The grid treats the tensor as a flat run of memory, padding included,
// and hands four elements to each thread, so it covers rows of any length without a special case
// for the remainder.
TEST_F (MetalEncodingTest, ElementWiseOperationsWorkOnFourElementsPerThread)
{
    expectCalls (
        {
            { "sub",
              [&] {
                  // Six floats are 24 bytes, padded to 32 or 8 floats: 2 rows x 8 / 4 = 4 threads.
                  return node (GGML_OP_SUB, GGML_TYPE_F32, { 6, 2 }, { f32 ({ 6, 2 }, "a"), f32 ({ 6, 2 }, "b") });
              },
              false, "P:kernel_sub B0:a B1:b B2:dst T:4,1,1/256,1,1" },
            { "sqr in halves (rows of 8)",
              [&] {
                  // Six halves are 12 bytes, padded to 16, which is again 8 elements a row and so
                  // the same grid as in single precision.
                  return node (GGML_OP_SQR, GGML_TYPE_F16, { 6, 2 }, { tensor (GGML_TYPE_F16, { 6, 2 }, "a") });
              },
              false, "P:kernel_sqr_f16 B0:a B1:dst T:4,1,1/256,1,1" },
            { "scale by a factor read on the device",
              [&] {
                  // The factor is bound as a buffer and not copied as a scalar while encoding. Ten
                  // floats are padded to 12, which makes 3 threads.
                  return node (GGML_OP_SCALE, GGML_TYPE_F32, { 10 }, { f32 ({ 10 }, "a"), f32 ({ 1 }, "s") });
              },
              false, "P:kernel_scale B0:a B1:s B2:dst T:3,1,1/256,1,1" },
        },
        ENCODE);
}

// The matrix path needs both Apple7 and fitting channel counts, so 24 channels fall back to the
// plain kernels. There, a dilation below 4 takes one output per thread: 26 - 3 x 2 = 20 threads.
// From dilation 4 on, a thread makes four outputs, so 28 - 4 x 2 = 20 outputs need 5 threads. K =
// 1 has a kernel of its own. Missing bias and injected signal are still bound, as null, which
// keeps the result at index 4 and the record at 5.
TEST_F (MetalEncodingTest, ConvolutionsChooseTheirPath)
{
    // Matrix-path tiles: the larger channel count x 256 x 4 bytes.
    expectCalls (
        {
            { "8 x 16 channels on Apple7", [&] { return convolution (8, 16, 3, 20, 2, 2); }, true,
              "P:kernel_conv_1d_small_kern_nx8kx8m_simdgr B0:filter B1:signal B2:- B3:- B4:dst R5 M0:16384 "
              "T:32,1,2/256,1,1" },
            { "K = 1 with tanh on the matrix path", [&] { return convolution (8, 8, 1, 10, 1, 1, false, true); }, true,
              "P:kernel_conv_1d_small_kern_nx8kx8m_simdgr B0:filter B1:signal B2:- B3:- B4:dst R5 M0:8192 "
              "T:32,1,1/256,1,1" },
            { "24 channels on Apple7", [&] { return convolution (24, 16, 3, 20, 2, 2); }, true,
              "P:kernel_conv_1d_small_kern_no_offset_small_dil B0:filter B1:signal B2:- B3:- B4:dst R5 "
              "T:16,24,2/256,1,1" },
            { "dilation 3", [&] { return convolution (4, 2, 3, 26, 1, 3); }, false,
              "P:kernel_conv_1d_small_kern_no_offset_small_dil B0:filter B1:signal B2:- B3:- B4:dst R5 "
              "T:20,4,1/256,1,1" },
            { "dilation 4", [&] { return convolution (4, 2, 3, 28, 1, 4); }, false,
              "P:kernel_conv_1d_small_kern_no_offsets B0:filter B1:signal B2:- B3:- B4:dst R5 T:5,4,1/256,1,1" },
            { "K = 1 with bias and injection", [&] { return convolution (4, 2, 1, 10, 1, 1, true); }, false,
              "P:kernel_conv_1d_small_kern_simpl B0:filter B1:signal B2:bias B3:inject B4:dst R5 T:10,4,1/256,1,1" },
        },
        ENCODE);
}

TEST_F (MetalEncodingTest, ConvolutionGradients)
{
    // The length is that of the result, the gradient for the signal. It must fit the 16 outputs
    // and 3 taps: 16 + 2 x 2 = 20 at dilation 2 and 16 + 4 x 2 = 24 at dilation 4. The dilation is
    // the third parameter word.
    const auto backInput = [&] (int32_t dilation, int64_t length)
    {
        return node (GGML_OP_CONV_1D_SMALL_KERN_BACK_INPUT, GGML_TYPE_F32, { length, 16, 2 },
                     { f32 ({ 8, 16, 3 }, "filter"), f32 ({ 16, 8, 2 }, "grad") }, { 1, 0, dilation });
    };
    const auto backFilter = [&]
    {
        return node (GGML_OP_CONV_1D_SMALL_KERN_BACK_FILTER, GGML_TYPE_F32, { 8, 16, 3 },
                     { f32 ({ 20, 16, 2 }, "signal"), f32 ({ 16, 8, 2 }, "grad") }, { 1, 0, 2 });
    };
    // Off the matrix path, dilation 4 lets each thread handle four samples, 24 / 4 = 6. On it, the
    // filter gradient runs once per batch into the scratch buffer, and a second pass over the
    // filter's 8 x 16 x 3 shape reads the scratch and writes the result. The second kernel depends
    // on the first one's output, so their order matters. Its 24576 bytes of group memory equal (8
    // + 16) x 256 x 4.
    expectCalls (
        {
            { "input, matrix path", [&] { return backInput (2, 20); }, true,
              "P:kernel_conv_1d_small_kern_back_input_simdgr B0:filter B1:grad B2:- B3:dst R4 M0:16384 "
              "T:32,1,2/256,1,1" },
            { "input, dilation 2", [&] { return backInput (2, 20); }, false,
              "P:kernel_conv_1d_small_kern_back_input B0:filter B1:grad B2:- B3:dst R4 T:20,16,2/256,1,1" },
            { "input, dilation 4", [&] { return backInput (4, 24); }, false,
              "P:kernel_conv_1d_small_kern_back_input_large_dil B0:filter B1:grad B2:- B3:dst R4 T:6,16,2/256,1,1" },
            { "filter in two stages through the scratch buffer", backFilter, true,
              "P:kernel_conv_1d_small_kern_back_filter_simdgr B0:signal B1:grad B2:scratch R3 M0:24576 "
              "G:1,1,2*256,1,1 P:kernel_conv_1d_small_kern_back_filter_simdgr_stage2 B0:scratch B1:dst R2 "
              "T:8,16,3/16,1,1" },
            { "filter off the matrix path", backFilter, false,
              "P:kernel_conv_1d_small_kern_back_filter B0:signal B1:grad B2:dst R3 M0:1024 G:3,8,16*256,1,1" },
        },
        ENCODE);
}

// Both forms bind five buffers with the record at index 5, but not the same ones. In half
// precision the parameter itself is not bound and its single-precision copy takes a place after
// the two moments, so the gradient moves up to index 0.
TEST_F (MetalEncodingTest, AdamSteps)
{
    expectCalls (
        {
            { "single precision",
              [&]
              {
                  return node (GGML_OP_SPECIAL_ADAM_STEP, GGML_TYPE_F32, { 10, 3 },
                               { f32 ({ 10, 3 }, "param"), f32 ({ 10, 3 }, "grad"), f32 ({ 10, 3 }, "m"),
                                 f32 ({ 10, 3 }, "v") });
              },
              false, "P:kernel_special_adam_step B0:param B1:grad B2:m B3:v B4:dst R5 T:10,3,1/256,1,1" },
            { "half precision through its copy",
              [&]
              {
                  return node (GGML_OP_SPECIAL_ADAM_STEP, GGML_TYPE_F16, { 10, 3 },
                               { tensor (GGML_TYPE_F16, { 10, 3 }, "param"), tensor (GGML_TYPE_F16, { 10, 3 }, "grad"),
                                 f32 ({ 10, 3 }, "m"), f32 ({ 10, 3 }, "v"), f32 ({ 10, 3 }, "copy") });
              },
              false, "P:kernel_special_adam_step_f16 B0:grad B1:m B2:v B3:copy B4:dst R5 T:10,3,1/256,1,1" },
        },
        ENCODE);
}

TEST_F (MetalEncodingTest, StandardOperations)
{
    // ggml_unary stores the function where the encoder looks for it. Its result is then named and
    // made known by hand, as it did not come from tensor().
    const auto unary = [&] (ggml_unary_op op)
    {
        ggml_tensor* result = ggml_unary (ctx, f32 ({ 6, 2 }, "a"), op);
        ggml_set_name (result, "dst");
        known.push_back (result);
        return result;
    };
    // The table and the result share the type, so this serves the unquantised kernels. A table of
    // blocks yields floats and gets its own node below.
    const auto rows = [&] (ggml_type type)
    {
        return node (GGML_OP_GET_ROWS, type, { 8, 3 },
                     { tensor (type, { 8, 5 }, "table"), tensor (GGML_TYPE_I32, { 3 }, "rows") });
    };
    // Most of these kernels get one threadgroup per row, and the group is as wide as the row up to
    // a limit of the operation. The cases are chosen on both sides of such limits and of the
    // choices between two kernels.
    expectCalls (
        {
            { "copy to halves",
              [&] {
                  return node (GGML_OP_CPY, GGML_TYPE_F16, { 6, 3 }, { f32 ({ 6, 3 }, "a") });
              },
              false, "P:kernel_cpy_f32_f16 B0:a B1:dst G:3,1,1*6,1,1" },
            { "long rows",
              [&] {
                  // One group per row, with the 2000 elements shared by at most 1024 threads.
                  return node (GGML_OP_CONT, GGML_TYPE_F32, { 2000, 2 }, { f32 ({ 2000, 2 }, "a") });
              },
              false, "P:kernel_cpy_f32_f32 B0:a B1:dst G:2,1,1*1024,1,1" },
            { "halves to halves",
              [&] { return node (GGML_OP_DUP, GGML_TYPE_F16, { 6 }, { tensor (GGML_TYPE_F16, { 6 }, "a") }); }, false,
              "P:kernel_cpy_f16_f16 B0:a B1:dst G:1,1,1*6,1,1" },
            { "concat",
              [&] {
                  // Joined along the third dimension, 1 + 2 = 3 planes. The groups run over the 2
                  // rows and 3 planes of the result, not of either source.
                  return node (GGML_OP_CONCAT, GGML_TYPE_F32, { 6, 2, 3 },
                               { f32 ({ 6, 2, 1 }, "a"), f32 ({ 6, 2, 2 }, "b") });
              },
              false, "P:kernel_concat B0:a B1:b B2:dst G:2,3,1*6,1,1" },
            { "norm",
              [&] {
                  // The group stops at 256 threads although the row has 300 elements, and its
                  // memory is 256 x 4 = 1024 bytes.
                  return node (GGML_OP_NORM, GGML_TYPE_F32, { 300, 2 }, { f32 ({ 300, 2 }, "a") });
              },
              false, "P:kernel_norm B0:a B1:dst M0:1024 G:2,1,1*256,1,1" },
            { "rms norm",
              [&] {
                  return node (GGML_OP_RMS_NORM, GGML_TYPE_F32, { 300, 2 }, { f32 ({ 300, 2 }, "a") });
              },
              false, "P:kernel_rms_norm B0:a B1:dst M0:36 G:2,1,1*300,1,1" },
            { "rows of halves", [&] { return rows (GGML_TYPE_F16); }, false,
              "P:kernel_get_rows_f16 B0:table B1:rows B2:dst G:3,1,1*1,1,1" },
            { "rows of blocks",
              [&]
              {
                  // A block table has its own kernel, which writes floats. Each row index takes
                  // one group of a single thread.
                  return node (GGML_OP_GET_ROWS, GGML_TYPE_F32, { 64, 2 },
                               { tensor (GGML_TYPE_Q8_0, { 64, 5 }, "table"), tensor (GGML_TYPE_I32, { 2 }, "rows") });
              },
              false, "P:kernel_get_rows_q8_0 B0:table B1:rows B2:dst G:2,1,1*1,1,1" },
            { "mask by eights",
              [&] {
                  // Eight elements per thread: 16 x 4 x 2 = 128 elements make 16 groups.
                  return node (GGML_OP_DIAG_MASK_INF, GGML_TYPE_F32, { 16, 4, 2 }, { f32 ({ 16, 4, 2 }, "a") }, { 1 });
              },
              false, "P:kernel_diag_mask_inf_8 B0:a B1:dst G:16,1,1*1,1,1" },
            { "mask",
              [&] {
                  // 48 elements would divide by eight as well, but the rows of 6 do not, so the
                  // plain kernel takes one element per group.
                  return node (GGML_OP_DIAG_MASK_INF, GGML_TYPE_F32, { 6, 4, 2 }, { f32 ({ 6, 4, 2 }, "a") }, { 1 });
              },
              false, "P:kernel_diag_mask_inf B0:a B1:dst G:6,4,2*1,1,1" },
            { "soft max of 6",
              [&] {
                  return node (GGML_OP_SOFT_MAX, GGML_TYPE_F32, { 6, 3, 2 }, { f32 ({ 6, 3, 2 }, "a") });
              },
              false, "P:kernel_soft_max B0:a B1:dst G:3,2,1*6,1,1" },
            { "soft max of 64",
              [&] {
                  // A row length divisible by four selects the variant for four elements, and the
                  // group is limited to 32 threads.
                  return node (GGML_OP_SOFT_MAX, GGML_TYPE_F32, { 64, 3 }, { f32 ({ 64, 3 }, "a") });
              },
              false, "P:kernel_soft_max_4 B0:a B1:dst G:3,1,1*32,1,1" },
            { "rope",
              [&]
              {
                  return node (GGML_OP_ROPE, GGML_TYPE_F16, { 8, 4, 3 },
                               { tensor (GGML_TYPE_F16, { 8, 4, 3 }, "a"), tensor (GGML_TYPE_I32, { 3 }, "pos") });
              },
              false, "P:kernel_rope_f16 B0:a B1:pos B2:dst G:4,3,1*8,1,1" },
            { "alibi",
              [&] {
                  return node (GGML_OP_ALIBI, GGML_TYPE_F32, { 8, 4, 3 }, { f32 ({ 8, 4, 3 }, "a") }, { 0, 3 });
              },
              false, "P:kernel_alibi_f32 B0:a B1:dst G:4,3,1*8,1,1" },
            { "relu", [&] { return unary (GGML_UNARY_OP_RELU); }, false, "P:kernel_relu B0:a B1:dst G:12,1,1*1,1,1" },
            { "gelu", [&] { return unary (GGML_UNARY_OP_GELU); }, false, "P:kernel_gelu B0:a B1:dst G:4,1,1*1,1,1" },
            { "silu", [&] { return unary (GGML_UNARY_OP_SILU); }, false, "P:kernel_silu B0:a B1:dst G:4,1,1*1,1,1" },
        },
        ENCODE);
}

TEST_F (MetalEncodingTest, MatrixProductsByTypeAndShape)
{
    // The row length k is common to both operands, and the result has one row entry per row of "a"
    // and one column per row of "b".
    const auto product = [&] (ggml_type type, int64_t k, int64_t rows, int64_t columns)
    {
        return node (GGML_OP_MUL_MAT, GGML_TYPE_F32, { rows, columns },
                     { tensor (type, { k, rows }, "a"), f32 ({ k, columns }, "b") });
    };
    const char* const mvBindings = " B0:a B1:b B2:dst ";
    const auto mv = [&] (const char* kernel, const char* grid)
    { return std::string ("P:") + kernel + mvBindings + grid; };
    struct Case
    {
        const char* what;
        ggml_type type;
        int64_t k, rows, columns;
        bool apple7;
        std::string calls;
    };
    // The matrix-matrix kernel needs Apple7, rows divisible by 32 and more than one column, and
    // each of the three cases after the blocks breaks one of these. Its groups cover 32 columns by
    // 64 rows, so 40 columns and 70 rows make 2 x 2. In the matrix-vector grids, 5 columns count
    // as 2 groups because four are taken together. Block types go by 8 rows instead, 70 / 8
    // rounded up to 9, and count columns singly.
    const Case cases[] = {
        { "matrix-matrix", GGML_TYPE_F32, 64, 70, 5, true,
          "P:kernel_mul_mm_f32_f32 B0:a B1:b B2:dst M0:8192 G:1,2,1*128,1,1" },
        { "matrix-matrix of blocks", GGML_TYPE_Q4_0, 64, 70, 40, true,
          "P:kernel_mul_mm_q4_0_f32 B0:a B1:b B2:dst M0:8192 G:2,2,1*128,1,1" },
        { "one column", GGML_TYPE_F32, 64, 70, 1, true, mv ("kernel_mul_mv_f32_f32", "G:70,1,1*32,1,1") },
        { "rows not of 32", GGML_TYPE_F32, 40, 70, 5, true, mv ("kernel_mul_mv_f32_f32", "G:70,2,1*32,1,1") },
        { "without Apple7", GGML_TYPE_F32, 64, 70, 5, false, mv ("kernel_mul_mv_f32_f32", "G:70,2,1*32,1,1") },
        { "halves, few columns", GGML_TYPE_F16, 64, 70, 2, false,
          mv ("kernel_mul_mv_f16_f32_1row", "G:70,2,1*32,1,1") },
        { "halves, long rows", GGML_TYPE_F16, 128, 8, 5, false, mv ("kernel_mul_mv_f16_f32_l4", "G:8,1,1*32,1,1") },
        { "halves", GGML_TYPE_F16, 64, 8, 5, false, mv ("kernel_mul_mv_f16_f32", "G:8,2,1*32,1,1") },
        { "blocks of 4 bits", GGML_TYPE_Q4_0, 64, 70, 5, false, mv ("kernel_mul_mv_q4_0_f32", "G:9,5,1*8,8,1") },
        { "blocks of 8 bits", GGML_TYPE_Q8_0, 64, 70, 5, false, mv ("kernel_mul_mv_q8_0_f32", "G:9,5,1*8,8,1") },
    };
    for (const Case& c : cases)
        EXPECT_EQ (encode (product (c.type, c.k, c.rows, c.columns), c.apple7).calls, c.calls) << c.what;
}

TEST_F (MetalEncodingTest, ScalarsOfTheStandardOperations)
{
    ggml_tensor* a = f32 ({ 6, 3 }, "a");
    RecordingEncoder copy = encode (node (GGML_OP_CPY, GGML_TYPE_F16, { 6, 3 }, { a }), false);
    // Extents and then byte strides, first of the source and then of the result. Six floats are 24
    // bytes padded to 32, and three rows make 96. Six halves are 12 bytes padded to 16, and three
    // rows make 48.
    EXPECT_EQ (copy.scalars, (std::vector<int64_t> { 6, 3, 1, 1, 4, 32, 96, 96, 6, 3, 1, 1, 2, 16, 48, 48 }));

    ggml_tensor* norm = node (GGML_OP_NORM, GGML_TYPE_F32, { 6, 3 }, { a });
    const float eps = 1e-5f;
    std::memcpy (&norm->op_params[0], &eps, 4);
    // Row length, row stride in bytes and the epsilon, which the recorder shows as the integer
    // with the same bits.
    EXPECT_EQ (encode (norm, false).scalars, (std::vector<int64_t> { 6, 32, int32_t (ggml_test::bitsOf (eps)) }));

    EXPECT_EQ (encode (node (GGML_OP_SOFT_MAX, GGML_TYPE_F32, { 6, 3 }, { a }), false).scalars,
               (std::vector<int64_t> { 6, 3, 1 }));
    // The last value is the node's first parameter word, handed on after the extents.
    EXPECT_EQ (encode (node (GGML_OP_DIAG_MASK_INF, GGML_TYPE_F32, { 6, 3 }, { a }, { 2 }), false).scalars,
               (std::vector<int64_t> { 6, 3, 2 }));

    ggml_tensor* b = f32 ({ 6, 5 }, "b");
    const std::vector<int64_t> concat =
        encode (node (GGML_OP_CONCAT, GGML_TYPE_F32, { 6, 8 }, { a, b }), false).scalars;
    // Extents and strides of three tensors are 3 x 8 = 24 values, followed by one more. The
    // result's part starts at index 16, so index 17 is its row count, 3 + 5 = 8.
    ASSERT_EQ (concat.size(), 25u);
    EXPECT_EQ (concat[8], 6);  // ne10
    EXPECT_EQ (concat[17], 8); // ne1
    EXPECT_EQ (concat[24], 6); // ne00 again

    ggml_tensor* positions = tensor (GGML_TYPE_I32, { 1 }, "pos");
    // The 99 in the fourth parameter word is a marker: it must not turn up among the scalars,
    // which go on from the third word straight to the fifth.
    ggml_tensor* rope = node (GGML_OP_ROPE, GGML_TYPE_F32, { 6, 3 }, { a, positions }, { 5, 4, 2, 99, 0, 0 });
    const float base = 10000.0f, scale = 0.5f;
    // The float parameters live in integer words, so their bits are copied. An assignment would
    // convert the value to an integer instead.
    std::memcpy (&rope->op_params[4], &base, 4);
    std::memcpy (&rope->op_params[5], &scale, 4);
    const std::vector<int64_t> ropeScalars = encode (rope, false).scalars;
    // Sixteen extents and strides of the source and the result, then five parameters.
    ASSERT_EQ (ropeScalars.size(), 21u);
    EXPECT_EQ (
        std::vector<int64_t> (ropeScalars.begin() + 16, ropeScalars.end()),
        (std::vector<int64_t> { 5, 4, 2, int32_t (ggml_test::bitsOf (base)), int32_t (ggml_test::bitsOf (scale)) }));

    // 12 heads: the largest power of two below is 8; bias 8 gives m0 = 2^-1 and m1 = 2^-0.5.
    ggml_tensor* alibi = node (GGML_OP_ALIBI, GGML_TYPE_F32, { 6, 3 }, { a }, { 0, 12 });
    const float maxBias = 8.0f;
    std::memcpy (&alibi->op_params[2], &maxBias, 4);
    const std::vector<int64_t> alibiScalars = encode (alibi, false).scalars;
    ASSERT_EQ (alibiScalars.size(), 19u);
    // One half is exact in binary and is compared bit by bit. The second slope, 2^-0.5, is not, so
    // the line below allows for rounding.
    EXPECT_EQ (alibiScalars[16], int32_t (ggml_test::bitsOf (0.5f)));
    EXPECT_FLOAT_EQ (ggml_test::floatOf (uint32_t (alibiScalars[17])), std::pow (2.0f, -0.5f));
    EXPECT_EQ (alibiScalars[18], 8);

    ggml_tensor* k = f32 ({ 64, 70 }, "k");
    ggml_tensor* q = f32 ({ 64, 5 }, "q");
    const std::vector<int64_t> mm = encode (node (GGML_OP_MUL_MAT, GGML_TYPE_F32, { 70, 5 }, { k, q }), true).scalars;
    // A row of 64 floats is 256 bytes and needs no padding, so a plane takes 256 x 70 bytes in "k"
    // and 256 x 5 in "q". The same product without Apple7, below, takes a longer list that also
    // holds the row counts and element size of both operands.
    EXPECT_EQ (mm, (std::vector<int64_t> { 64, 1, 256, 256 * 70, 1, 4, 256, 256 * 5, 70, 5, 1 }));
    const std::vector<int64_t> mv = encode (node (GGML_OP_MUL_MAT, GGML_TYPE_F32, { 70, 5 }, { k, q }), false).scalars;
    EXPECT_EQ (mv, (std::vector<int64_t> { 64, 70, 1, 4, 256, 256 * 70, 64, 5, 1, 4, 256, 256 * 5, 70, 5, 1 }));
}

// These nodes only describe existing memory in another way, so not even a pipeline may be set. The
// plain tensor "a" at the end of the list stands for a leaf without an operation.
TEST_F (MetalEncodingTest, ViewsAndReshapesEncodeNothing)
{
    ggml_tensor* a = f32 ({ 8, 4 }, "a");
    for (ggml_tensor* n : { ggml_reshape_1d (ctx, a, 32), ggml_view_1d (ctx, a, 4, 0), ggml_transpose (ctx, a),
                            ggml_permute (ctx, a, 1, 0, 2, 3), a })
        EXPECT_EQ (encode (n, true).calls, "") << int (n->op);
}

// Each case compares the exact text of the condition that stops the encoding, so changing the
// wording of a check in the library, and not only its meaning, breaks this test.
TEST_F (MetalEncodingTest, NodesTheLibraryCannotComputeStop)
{
    struct Case
    {
        const char* what;
        std::function<ggml_tensor*()> build;
        bool apple7;
        const char* condition;
    };
    // Everything but the two arguments is valid, so a case can break either the gradient's type or
    // the presence of the copy and meet just that check.
    const auto adam16 = [&] (ggml_type gradient, ggml_tensor* copy)
    {
        return node (GGML_OP_SPECIAL_ADAM_STEP, GGML_TYPE_F16, { 10 },
                     { tensor (GGML_TYPE_F16, { 10 }, "param"), tensor (gradient, { 10 }, "grad"), f32 ({ 10 }, "m"),
                       f32 ({ 10 }, "v"), copy });
    };
    // The signal case asks for 10 outputs with three taps at dilation 2, which takes 10 + 4 = 14
    // samples, while the signal has 20. Several unsupported nodes share the bare condition
    // "false", so those cases show that the node stops but not at which check.
    const Case cases[] = {
        { "K = 1 with tanh off the matrix path", [&] { return convolution (4, 2, 1, 10, 1, 1, false, true); }, false,
          "0 == dst->op_params[3]" },
        { "signal longer than the output needs", [&] { return convolution (4, 2, 3, 20, 1, 2, false, false, 10); },
          false, "real_input_len == dst->src[1]->ne[0]" },
        { "injected signal longer than the output",
          [&]
          {
              // Built with a matching injected signal of 20 - 4 = 16 samples first. The source is
              // then swapped for one of 18, so the mismatch reaches the encoder and not the
              // builder.
              ggml_tensor* result = convolution (4, 2, 3, 20, 1, 2, true);
              result->src[3] = f32 ({ 18, 4, 1 }, "long");
              return result;
          },
          false, "output_len == dst->src[3]->ne[0]" },
        { "single-precision Adam with a copy",
          [&]
          {
              // The copy belongs to half precision alone: here a fifth source is an error, whereas
              // in the half-precision case below its absence is.
              return node (
                  GGML_OP_SPECIAL_ADAM_STEP, GGML_TYPE_F32, { 10 },
                  { f32 ({ 10 }, "p"), f32 ({ 10 }, "g"), f32 ({ 10 }, "m"), f32 ({ 10 }, "v"), f32 ({ 10 }, "c") });
          },
          false, "src4 == NULL" },
        { "half-precision Adam with a single-precision gradient",
          [&] { return adam16 (GGML_TYPE_F32, f32 ({ 10 }, "c")); }, false, "src1->type == GGML_TYPE_F16" },
        { "half-precision Adam without its copy", [&] { return adam16 (GGML_TYPE_F16, nullptr); }, false,
          "src4 != NULL" },
        { "copy from halves to singles",
          [&] { return node (GGML_OP_CPY, GGML_TYPE_F32, { 6 }, { tensor (GGML_TYPE_F16, { 6 }, "a") }); }, false,
          "false && \"cpy_f16_f32 not implemented\"" },
        { "copy into integers", [&] { return node (GGML_OP_CPY, GGML_TYPE_I32, { 6 }, { f32 ({ 6 }, "a") }); }, false,
          "false && \"not implemented\"" },
        { "copy from integers",
          [&] { return node (GGML_OP_CPY, GGML_TYPE_F32, { 6 }, { tensor (GGML_TYPE_I32, { 6 }, "a") }); }, false,
          "false && \"not implemented\"" },
        { "an unlisted operation",
          [&] {
              return node (GGML_OP_DIV, GGML_TYPE_F32, { 6 }, { f32 ({ 6 }, "a"), f32 ({ 6 }, "b") });
          },
          false, "false" },
        { "an integer result",
          [&]
          {
              return node (GGML_OP_ADD, GGML_TYPE_I32, { 6 },
                           { tensor (GGML_TYPE_I32, { 6 }, "a"), tensor (GGML_TYPE_I32, { 6 }, "b") });
          },
          false, "false" },
        { "subtracting a transposed operand",
          [&]
          {
              // Transposing swaps the strides without moving data, so the operand is no longer
              // contiguous. The flat four-element grid could not walk it in the right order.
              return node (GGML_OP_SUB, GGML_TYPE_F32, { 4, 4 },
                           { ggml_transpose (ctx, f32 ({ 4, 4 }, "a")), f32 ({ 4, 4 }, "b") });
          },
          false, "ggml_is_contiguous(src0)" },
        { "product of unequal rows",
          [&] {
              return node (GGML_OP_MUL_MAT, GGML_TYPE_F32, { 4, 2 }, { f32 ({ 8, 4 }, "a"), f32 ({ 6, 2 }, "b") });
          },
          false, "ne00 == ne10" },
        { "block product over planes",
          [&]
          {
              return node (GGML_OP_MUL_MAT, GGML_TYPE_F32, { 4, 2, 2 },
                           { tensor (GGML_TYPE_Q4_0, { 64, 4, 2 }, "a"), f32 ({ 64, 2, 2 }, "b") });
          },
          false, "ne02 == 1" },
        { "matrix-matrix of an unlisted type",
          [&]
          {
              // Rows of 64 and two columns on Apple7 lead to the matrix-matrix path. The next case
              // is the same product without Apple7 and stops in the matrix-vector path, with a
              // different message.
              return node (GGML_OP_MUL_MAT, GGML_TYPE_F32, { 4, 2 },
                           { tensor (GGML_TYPE_Q5_0, { 64, 4 }, "a"), f32 ({ 64, 2 }, "b") });
          },
          true, "false && \"MUL MAT-MAT not implemented\"" },
        { "matrix-vector of an unlisted type",
          [&]
          {
              return node (GGML_OP_MUL_MAT, GGML_TYPE_F32, { 4, 2 },
                           { tensor (GGML_TYPE_Q5_0, { 64, 4 }, "a"), f32 ({ 64, 2 }, "b") });
          },
          false, "false && \"not implemented\"" },
        { "rows of an unlisted type",
          [&]
          {
              return node (GGML_OP_GET_ROWS, GGML_TYPE_F32, { 64, 1 },
                           { tensor (GGML_TYPE_Q5_1, { 64, 4 }, "a"), tensor (GGML_TYPE_I32, { 1 }, "r") });
          },
          false, "false && \"not implemented\"" },
        { "rope with positions of another count",
          [&]
          {
              // One position is needed for each of the 3 planes, and only 2 are given.
              return node (GGML_OP_ROPE, GGML_TYPE_F32, { 8, 4, 3 },
                           { f32 ({ 8, 4, 3 }, "a"), tensor (GGML_TYPE_I32, { 2 }, "pos") });
          },
          false, "ne10 == ne02" },
        { "alibi in halves",
          [&] {
              return node (GGML_OP_ALIBI, GGML_TYPE_F16, { 8, 4 }, { tensor (GGML_TYPE_F16, { 8, 4 }, "a") }, { 0, 4 });
          },
          false, "(src0t == GGML_TYPE_F32)" },
        { "tanh as a unary function",
          [&]
          {
              // The operation itself is one the encoder handles, but this function is not among
              // those it has a kernel for.
              ggml_tensor* result = ggml_unary (ctx, f32 ({ 6 }, "a"), GGML_UNARY_OP_TANH);
              known.push_back (result);
              return result;
          },
          false, "false" },
    };
    // build() runs as an argument, before failure() begins to watch, so a condition that stops the
    // builder is not taken for one of the encoder's.
    for (const Case& c : cases)
        EXPECT_EQ (failure (c.build(), c.apple7), c.condition) << c.what;
}

TEST_F (MetalEncodingTest, FilterGradientPartialsMustFitTheScratchBuffer)
{
    // Shapes only: 2 batches x 8 x 16 x 70000 taps of 4 bytes are more than 64 MiB of partial results.
    ggml_context* shapes = ggml_init ({ 1024 * 1024, nullptr, true });
    ASSERT_NE (shapes, nullptr);
    // The last argument of ggml_init leaves out the tensor data, so these shapes cost only their
    // headers in a pool of 1 MiB. Only the extents matter for the size check.
    ggml_tensor* signal = ggml_new_tensor_3d (shapes, GGML_TYPE_F32, 70000, 16, 2);
    ggml_tensor* gradient = ggml_new_tensor_3d (shapes, GGML_TYPE_F32, 16, 8, 2);
    ggml_tensor* result = ggml_new_tensor_3d (shapes, GGML_TYPE_F32, 8, 16, 70000);
    result->op = GGML_OP_CONV_1D_SMALL_KERN_BACK_FILTER;
    result->src[0] = signal;
    result->src[1] = gradient;
    EXPECT_EQ (failure (result, true),
               "partialBytes <= scratchBytes && \"filter gradient partials exceed the scratch buffer\"");
    // The same node with three taps needs 2 x 8 x 16 x 3 x 4 = 3072 bytes and is encoded without
    // stopping, so it is the size alone that stopped it before.
    result->ne[2] = 3;
    EXPECT_EQ (failure (result, true), "");
    ggml_free (shapes);
}

// The Metal kernels read this record by position, so the test checks fixed byte offsets. Each
// tensor takes 64 bytes, four extents and then four strides. The result follows at 384, which is
// six such places after the first source, and the parameter words follow at 448.
TEST_F (MetalEncodingTest, RecordLayout)
{
    ggml_tensor* a = f32 ({ 5, 3, 2 }, "a");
    ggml_tensor* halves = tensor (GGML_TYPE_F16, { 10, 2 }, "h");
    ggml_tensor* blocks = tensor (GGML_TYPE_Q4_0, { 64, 2 }, "q");
    ggml_tensor* n =
        node (GGML_OP_ADD, GGML_TYPE_F32, { 5, 3, 2 }, { a, halves, nullptr, blocks }, { 7, -1, 3, 4, 5, 6, 7, 8 });
    // The third source is null while the fourth is set, which shows that a gap leaves its place
    // empty and does not move the sources behind it forward.
    const ggml_metal_node_params params = ggml_metal_make_node_params (n);
    const auto bytes = reinterpret_cast<const char*> (&params);
    // Reads four 64-bit values at a byte offset. Copying them out avoids any use of the struct's
    // member names, so the check holds the layout and not just the values.
    const auto quad = [&] (size_t offset)
    {
        std::vector<int64_t> values (4);
        std::memcpy (values.data(), bytes + offset, 32);
        return values;
    };
    using Quad = std::vector<int64_t>;
    EXPECT_EQ (quad (0), (Quad { 5, 3, 2, 1 }));
    // Strides count elements, not bytes: 5 floats are 20 bytes, padded to 32 or 8 floats, then 8 x
    // 3 = 24 and 24 x 2 = 48.
    EXPECT_EQ (quad (32), (Quad { 1, 8, 24, 48 })); // rows padded to 8 floats
    EXPECT_EQ (quad (64), (Quad { 10, 2, 1, 1 }));
    EXPECT_EQ (quad (96), (Quad { 1, 16, 32, 32 })); // in halves, rows padded to 16
    // A missing source is zero throughout, extents included, and so differs from a real tensor,
    // whose unused extents are 1.
    EXPECT_EQ (quad (128), (Quad { 0, 0, 0, 0 }));
    EXPECT_EQ (quad (160), (Quad { 0, 0, 0, 0 }));
    EXPECT_EQ (quad (192), (Quad { 64, 2, 1, 1 }));
    // For block types the unit is the block: a row of 64 elements is 2 blocks, and two rows are 4.
    EXPECT_EQ (quad (224), (Quad { 1, 2, 4, 4 })); // in 18-byte blocks
    EXPECT_EQ (quad (384), (Quad { 5, 3, 2, 1 }));
    int32_t words[8];
    std::memcpy (words, bytes + 448, sizeof (words));
    EXPECT_EQ (std::vector<int32_t> (words, words + 8), (std::vector<int32_t> { 7, -1, 3, 4, 5, 6, 7, 8 }));
    // The parameter words end at 448 + 32 = 480. The rest has to be zero as well, because the
    // comparison below covers the record's full size.
    for (size_t i = 480; i < sizeof (params); ++i)
        ASSERT_EQ (bytes[i], 0) << i;

    // Encoding the node must pass on exactly the bytes that the record function builds.
    const RecordingEncoder encoder = encode (n, false);
    ASSERT_EQ (encoder.record.size(), sizeof (params));
    EXPECT_EQ (std::memcmp (encoder.record.data(), bytes, sizeof (params)), 0);
}

TEST_F (MetalEncodingTest, CommandBuffersEncodeTheirRunOfNodes)
{
    auto graph = std::make_unique<ggml_cgraph>();
    // The row lengths 4 to 8 tell the nodes apart by their group width. Lengths 4 and 8 also
    // divide by four and take the other kernel, so a node in the wrong run or out of order shows
    // in the string.
    for (int i = 0; i < 5; ++i)
    {
        ggml_tensor* a = f32 ({ 4 + i }, "a");
        graph->nodes[graph->n_nodes++] = node (GGML_OP_SOFT_MAX, GGML_TYPE_F32, { 4 + i }, { a });
    }
    const char* const expected[] = {
        "P:kernel_soft_max_4 B0:a B1:dst G:1,1,1*4,1,1 P:kernel_soft_max B0:a B1:dst G:1,1,1*5,1,1",
        "P:kernel_soft_max B0:a B1:dst G:1,1,1*6,1,1 P:kernel_soft_max B0:a B1:dst G:1,1,1*7,1,1",
        "P:kernel_soft_max_4 B0:a B1:dst G:1,1,1*8,1,1", ""
    };
    // Five nodes over four buffers go 2, 2, 1 and 0. The last buffer has no nodes and must encode
    // nothing.
    for (int c = 0; c < 4; ++c)
    {
        RecordingEncoder encoder (*metal, known);
        ggml_metal_encode_command_buffer (metal.get(), graph.get(), c, encoder);
        EXPECT_EQ (encoder.calls, expected[c]) << c;
    }
}
} // namespace
