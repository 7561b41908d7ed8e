/*
 * Checks the type table, the layout of tensors in memory, element access, names, shape predicates
 * and the life of a context. Fixture tests create their tensors in the ctx they inherit, while the
 * GgmlContext tests make and free contexts of their own. Contexts come from a fixed number of
 * slots shared by the whole process, so a context left alive by one test would upset those that
 * fill all the slots. Failing conditions are mostly caught through failedCondition, and one death
 * test covers the default behaviour.
 */
#include "GgmlTestSupport.h"

#include "tensor/ggml.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

using namespace ggml_test;

namespace
{
// One expected entry of the type table. blck is the number of elements in a block and size the
// bytes of that block, so q4_0 packs 32 values into 18 bytes. The three routine flags tell whether
// the table holds a pointer. vecDotType is compared even where vecDot is false: q8_1 names itself,
// while the integer types hold GGML_TYPE_COUNT.
struct TypeRow
{
    ggml_type type;
    const char* name;
    int blck;
    size_t size;
    bool quantized;
    bool toFloat, fromFloat, vecDot;
    ggml_type vecDotType;
};

const TypeRow typeRows[] = {
    { GGML_TYPE_F32, "f32", 1, 4, false, false, false, true, GGML_TYPE_F32 },
    { GGML_TYPE_F16, "f16", 1, 2, false, true, true, true, GGML_TYPE_F16 },
    { GGML_TYPE_Q4_0, "q4_0", 32, 18, true, true, true, true, GGML_TYPE_Q8_0 },
    { GGML_TYPE_Q4_1, "q4_1", 32, 20, true, true, true, true, GGML_TYPE_Q8_1 },
    { GGML_TYPE_Q5_0, "q5_0", 32, 22, true, true, true, true, GGML_TYPE_Q8_0 },
    { GGML_TYPE_Q5_1, "q5_1", 32, 24, true, true, true, true, GGML_TYPE_Q8_1 },
    { GGML_TYPE_Q8_0, "q8_0", 32, 34, true, true, true, true, GGML_TYPE_Q8_0 },
    { GGML_TYPE_Q8_1, "q8_1", 32, 40, true, false, true, false, GGML_TYPE_Q8_1 },
    { GGML_TYPE_I8, "i8", 1, 1, false, false, false, false, GGML_TYPE_COUNT },
    { GGML_TYPE_I16, "i16", 1, 2, false, false, false, false, GGML_TYPE_COUNT },
    { GGML_TYPE_I32, "i32", 1, 4, false, false, false, false, GGML_TYPE_COUNT },
};
} // namespace

TEST (GgmlTypeTable, RowsHoldTheirSizesAndRoutines)
{
    ggml_context* ctx = ggml_init ({ 1024, nullptr, true }); // the half tables
    // 64 values make two whole blocks of 32 for the block types; a row must consist of whole
    // blocks to be converted.
    std::vector<float> values (64);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = std::sin (float (i)) * 3.0f;
    for (const TypeRow& row : typeRows)
    {
        SCOPED_TRACE (row.name);
        const ggml_type_traits_t traits = ggml_internal_get_type_traits (row.type);
        EXPECT_STREQ (traits.type_name, row.name);
        EXPECT_EQ (traits.blck_size, row.blck);
        EXPECT_EQ (traits.type_size, row.size);
        EXPECT_EQ (traits.is_quantized, row.quantized);
        EXPECT_EQ (traits.to_float != nullptr, row.toFloat);
        EXPECT_EQ (traits.from_float != nullptr, row.fromFloat);
        EXPECT_EQ (traits.from_float_reference != nullptr, row.fromFloat);
        EXPECT_EQ (traits.vec_dot != nullptr, row.vecDot);
        EXPECT_EQ (traits.vec_dot_type, row.vecDotType);

        if (row.fromFloat)
        {
            // The table's conversions and product agree with each other on a row.
            std::vector<uint8_t> stored (64 / size_t (row.blck) * row.size), reference (stored.size());
            traits.from_float (values.data(), stored.data(), 64);
            traits.from_float_reference (values.data(), reference.data(), 64);
            // The two encoders must agree byte for byte, not just within a tolerance.
            EXPECT_EQ (stored, reference);
            // q8_1 can be encoded but has no decoder, so its check ends with the byte comparison.
            if (row.toFloat)
            {
                std::vector<float> decoded (64);
                traits.to_float (stored.data(), decoded.data(), 64);
                // The bound has to suit the coarsest types: 16 levels spread over values from
                // about -3 to 3 lie roughly 0.4 apart.
                for (size_t i = 0; i < values.size(); ++i)
                    EXPECT_NEAR (decoded[i], values[i], 0.5) << i;
            }
        }
        // Multiplies a stored row by itself and compares with the sum of squares. Block types are
        // left out because q4_0, for example, is multiplied with a q8_0 row, so one stored row
        // could not serve as both operands.
        if (row.vecDot && ! row.quantized)
        {
            std::vector<uint8_t> stored (64 * row.size);
            // The table has no from_float for f32, as its rows already are floats, so the bytes
            // are copied.
            if (row.type == GGML_TYPE_F32)
                std::memcpy (stored.data(), values.data(), stored.size());
            else
                traits.from_float (values.data(), stored.data(), 64);
            float s = 0.0f;
            traits.vec_dot (64, &s, stored.data(), stored.data());
            double expected = 0.0;
            for (float v : values)
                expected += double (v) * v;
            EXPECT_NEAR (s, expected, 0.01 * expected);
        }
    }
    ggml_free (ctx);
    // These numbers have a table entry but no type: an empty name and zero sizes. Code that
    // divides by blck_size must not be given one of them.
    for (int unassigned : { 4, 5, 10, 11, 12, 13, 14, 15 })
    {
        const ggml_type_traits_t traits = ggml_internal_get_type_traits (ggml_type (unassigned));
        EXPECT_STREQ (traits.type_name, "");
        EXPECT_EQ (traits.blck_size, 0);
        EXPECT_EQ (traits.type_size, 0u);
        EXPECT_EQ (traits.from_float, nullptr);
    }
}

class GgmlTensorTest : public ContextTest
{
};

TEST_F (GgmlTensorTest, CreatedTensorsHaveRoundedRowsAndTheirDataBehindTheRecord)
{
    struct Case
    {
        ggml_type type;
        int n_dims;
        std::array<int64_t, 4> ne;
        std::array<size_t, 4> nb;
        size_t nbytes;
    };
    // nb[0] is the size of an element or block and nb[1] the rounded row: 5 floats take 20 bytes
    // but get 32, and 9 halves take 18 but also get 32. Rows of block types are not rounded, so
    // three q8_0 rows of 34 bytes take 102. The higher strides are products of the lower ones.
    const Case cases[] = {
        { GGML_TYPE_F32, 2, { 5, 3, 1, 1 }, { 4, 32, 96, 96 }, 96 },
        { GGML_TYPE_F16, 1, { 9, 1, 1, 1 }, { 2, 32, 32, 32 }, 32 },
        { GGML_TYPE_F16, 1, { 8, 1, 1, 1 }, { 2, 16, 16, 16 }, 16 },
        { GGML_TYPE_F32, 1, { 1, 1, 1, 1 }, { 4, 16, 16, 16 }, 16 },
        { GGML_TYPE_I8, 1, { 5, 1, 1, 1 }, { 1, 8, 8, 8 }, 8 },
        { GGML_TYPE_I32, 3, { 3, 2, 2, 1 }, { 4, 16, 32, 64 }, 64 },
        { GGML_TYPE_Q4_0, 1, { 64, 1, 1, 1 }, { 18, 36, 36, 36 }, 36 },
        { GGML_TYPE_Q8_0, 2, { 32, 3, 1, 1 }, { 34, 34, 102, 102 }, 102 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << ggml_type_name (c.type) << " ne0 " << c.ne[0]);
        ggml_tensor* t = ggml_new_tensor (ctx, c.type, c.n_dims, c.ne.data());
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (t->nb[i], c.nb[i]) << "dimension " << i;
        EXPECT_EQ (ggml_nbytes (t), c.nbytes);
        EXPECT_EQ (ggml_row_size (c.type, c.ne[0]), c.nb[1]);
        // Rounded rows still count as contiguous, because the stride of the next dimension
        // includes the spare bytes.
        EXPECT_TRUE (ggml_is_contiguous (t));
        EXPECT_EQ (t->n_dims, c.n_dims);
        EXPECT_EQ (t->op, GGML_OP_NONE);
        // The data begins where the record ends, so its alignment depends on the size of
        // ggml_tensor as well as on where the record lies.
        EXPECT_EQ (t->data, static_cast<void*> (t + 1));
        EXPECT_EQ (reinterpret_cast<uintptr_t> (t->data) % GGML_MEM_ALIGN, 0u);
        // The pool reserves the record and exactly the data size (rounded to the alignment).
        EXPECT_EQ (ctx->objects_end->size, (sizeof (ggml_tensor) + c.nbytes + 15) / 16 * 16);
    }
}

TEST_F (GgmlTensorTest, ViewsPointIntoTheirBaseTensor)
{
    ggml_tensor* base = f32 (8, 4);
    ggml_tensor* first = ggml_new_tensor_impl (ctx, GGML_TYPE_F32, 1, base->ne, base, 32);
    // A view of a view is tied to the base tensor and the offsets add up: 32 + 16 = 48. The range
    // is checked against the 128 bytes of the base, so this view may end at byte 80 although the
    // first one ends at 64.
    ggml_tensor* second = ggml_new_tensor_impl (ctx, GGML_TYPE_F32, 1, base->ne, first, 16);
    EXPECT_EQ (second->view_src, base);
    EXPECT_EQ (second->view_offs, 48u);
    EXPECT_EQ (second->data, static_cast<char*> (base->data) + 48);
    EXPECT_TRUE (ggml_is_view (second));

    ggml_set_name (base, "weights");
    ggml_tensor* view = ggml_view_tensor (ctx, base);
    EXPECT_STREQ (view->name, "weights (view)");
    EXPECT_EQ (view->data, base->data);

    // 32 floats need all 128 bytes of the base. At offset 16 they would end at 144 and are
    // refused; at offset 0 they just fit, and the empty text means that no condition failed.
    const int64_t tooLong[1] = { 32 };
    EXPECT_EQ (failedCondition ([&] { ggml_new_tensor_impl (ctx, GGML_TYPE_F32, 1, tooLong, base, 16); }),
               "view_src == NULL || data_size + view_offs <= ggml_nbytes(view_src)");
    EXPECT_EQ (failedCondition ([&] { ggml_new_tensor_impl (ctx, GGML_TYPE_F32, 1, tooLong, base, 0); }), "");
}

TEST_F (GgmlTensorTest, ElementWritesConvertToTheElementType)
{
    ggml_tensor* bytes = ggml_new_tensor_1d (ctx, GGML_TYPE_I8, 5);
    // Covers the whole rounded row of 8 bytes, so the three behind the five elements can be
    // checked afterwards.
    std::memset (bytes->data, 0x55, 8);
    ggml_set_f32 (bytes, 300.7f);
    // 300.7 is cut to 300, and the low eight bits of that are 300 - 256 = 44.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (static_cast<int8_t*> (bytes->data)[i], 44);
    EXPECT_EQ (static_cast<int8_t*> (bytes->data)[5], 0x55) << "spare elements stay untouched";

    ggml_tensor* shorts = ggml_new_tensor_1d (ctx, GGML_TYPE_I16, 3);
    ggml_set_f32 (shorts, -70000.9f);
    // The fraction is cut towards zero, then the low 16 bits are kept: -70000 + 65536 = -4464.
    EXPECT_EQ (static_cast<int16_t*> (shorts->data)[2], int16_t (-70000 & 0xFFFF));

    ggml_tensor* halves = ggml_new_tensor_1d (ctx, GGML_TYPE_F16, 3);
    const auto half = [&] (float value)
    {
        ggml_set_f32 (halves, value);
        return static_cast<ggml_fp16_t*> (halves->data)[1];
    };
    // 65504 is the largest finite half. 65520 lies midway between it and 65536 and rounds up to
    // infinity. The sign of a NaN survives the conversion.
    EXPECT_EQ (half (65520.0f), 0x7C00);
    EXPECT_EQ (half (65504.0f), 0x7BFF);
    EXPECT_EQ (half (std::nanf ("")), 0x7E00);
    EXPECT_EQ (half (-std::nanf ("")), 0xFE00);

    ggml_tensor* floats = f32 (5, 2);
    std::vector<float> spare (8, -1.0f);
    ggml_set_f32 (floats, 2.5f);
    // Rows are 8 slots apart, so slot 9 is element 1 of row 1.
    EXPECT_EQ (static_cast<float*> (floats->data)[9], 2.5f) << "row 1 starts at the rounded stride";
    ggml_set_f32_nd (floats, 4, 1, 0, 0, 7.0f);
    EXPECT_EQ (ggml_get_f32_nd (floats, 4, 1, 0, 0), 7.0f);
    // Element 4 of row 1 is slot 8 + 4 = 12 in memory, but index 5 + 4 = 9 in the row order used
    // by the _1d accessors.
    EXPECT_EQ (static_cast<float*> (floats->data)[12], 7.0f);
    ggml_set_f32_1d (floats, 0, -3.0f);
    EXPECT_EQ (ggml_get_f32_1d (floats, 0), -3.0f);
    EXPECT_EQ (ggml_get_f32_1d (floats, 9), 7.0f) << "row order skips the spare elements";
}

TEST_F (GgmlTensorTest, ElementAccessRefusesBlockTypes)
{
    // The 32 values share one block, so a single element has no place of its own to read or write.
    ggml_tensor* blocks = ggml_new_tensor_1d (ctx, GGML_TYPE_Q8_0, 32);
    EXPECT_EQ (failedCondition ([&] { ggml_set_f32 (blocks, 1.0f); }), "false");
    EXPECT_EQ (failedCondition ([&] { ggml_get_f32_1d (blocks, 0); }), "false");
}

TEST_F (GgmlTensorTest, NamesKeepAtMost63Characters)
{
    ggml_tensor* t = f32 (4);
    const std::string longName (80, 'n');
    ggml_set_name (t, longName.c_str());
    EXPECT_EQ (std::string (t->name), longName.substr (0, 63));
    // The formatted text is cut at the same length, so the "-7" at its end is lost.
    ggml_format_name (t, "%s-%d", longName.c_str(), 7);
    EXPECT_EQ (std::string (t->name), longName.substr (0, 63));
    ggml_format_name (t, "layer %d", 12);
    EXPECT_STREQ (ggml_get_name (t), "layer 12");
}

TEST_F (GgmlTensorTest, ParameterGetsOneGradientOfItsShape)
{
    ggml_tensor* t = ggml_new_tensor_2d (ctx, GGML_TYPE_F16, 6, 2);
    ggml_set_param (ctx, t);
    ASSERT_NE (t->grad, nullptr);
    EXPECT_TRUE (t->is_param);
    EXPECT_EQ (t->grad->type, GGML_TYPE_F16);
    EXPECT_TRUE (ggml_are_same_shape (t, t->grad));
    // A second call is refused, so a gradient that is already attached is not replaced.
    EXPECT_EQ (failedCondition ([&] { ggml_set_param (ctx, t); }), "tensor->grad == NULL");
}

TEST_F (GgmlTensorTest, ShapePredicates)
{
    ggml_tensor* a = f32 (4, 3);
    ggml_tensor* row = f32 (4, 1);
    ggml_tensor* tiles = f32 (2, 3);
    ggml_tensor* cube = f32 (4, 3, 2);
    // Repeating needs each size of the target to be a multiple of the source's: 4 x 1 and 2 x 3
    // both fill 4 x 3, but 4 x 3 does not fit into 4 x 1. The _rows variant also needs equal row
    // lengths, which rules out the tiles of 2.
    EXPECT_TRUE (ggml_can_repeat (row, a));
    EXPECT_TRUE (ggml_can_repeat (tiles, a));
    EXPECT_FALSE (ggml_can_repeat (a, row));
    EXPECT_TRUE (ggml_can_repeat_rows (row, a));
    EXPECT_FALSE (ggml_can_repeat_rows (tiles, a));
    EXPECT_TRUE (ggml_can_mul_mat (a, cube));
    EXPECT_TRUE (ggml_is_matrix (a));
    EXPECT_FALSE (ggml_is_matrix (cube));
    EXPECT_TRUE (ggml_is_vector (row));
    EXPECT_TRUE (ggml_is_scalar (f32 (1)));
    EXPECT_EQ (ggml_nrows (cube), 6);
    EXPECT_EQ (ggml_nelements (cube), 24);

    // The strides of the first two dimensions change places, so neighbouring elements are now 16
    // bytes apart instead of 4.
    ggml_tensor* t = ggml_transpose (ctx, a);
    EXPECT_TRUE (ggml_is_transposed (t));
    EXPECT_FALSE (ggml_is_contiguous (t));
    EXPECT_FALSE (ggml_is_padded_1d (t));
    EXPECT_TRUE (ggml_is_padded_1d (a));
}

TEST (GgmlContext, NoAllocContextGivesTensorsNoData)
{
    ggml_context* ctx = ggml_init ({ 1 << 20, nullptr, true });
    ASSERT_NE (ctx, nullptr);
    ggml_tensor* t = ggml_new_tensor_2d (ctx, GGML_TYPE_F32, 100, 100);
    EXPECT_EQ (t->data, nullptr);
    // The pool object covers the record alone, while ggml_nbytes still reports the size the data
    // would need.
    EXPECT_EQ (ctx->objects_end->size, sizeof (ggml_tensor));
    EXPECT_EQ (ggml_view_tensor (ctx, t)->data, nullptr);
    EXPECT_EQ (ggml_nbytes (t), 40000u);
    ggml_free (ctx);
}

TEST (GgmlContext, SixtyFourContextsAtATimeAndFreedSlotsAreReused)
{
    std::vector<ggml_context*> contexts;
    for (int i = 0; i < GGML_MAX_CONTEXTS; ++i)
    {
        contexts.push_back (ggml_init ({ 4096, nullptr, false }));
        ASSERT_NE (contexts.back(), nullptr);
    }
    // With all slots taken, ggml_init returns null instead of stopping the process.
    EXPECT_EQ (ggml_init ({ 4096, nullptr, false }), nullptr);

    ggml_free (contexts[17]);
    ggml_context* again = ggml_init ({ 4096, nullptr, false });
    EXPECT_EQ (again, contexts[17]);
    contexts[17] = again;

    // The address belongs to no slot. The following ggml_init must still find the table full,
    // which shows that the call released nothing.
    ggml_free (reinterpret_cast<ggml_context*> (&contexts)); // no slot: nothing changes
    EXPECT_EQ (ggml_init ({ 4096, nullptr, false }), nullptr);
    for (ggml_context* ctx : contexts)
        ggml_free (ctx);
}

TEST (GgmlContext, ConcurrentCreationAndReleaseKeepTheSlotsConsistent)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back (
            []
            {
                for (int i = 0; i < 200; ++i)
                {
                    ggml_context* ctx = ggml_init ({ 1024, nullptr, true });
                    // At most eight of these contexts are alive at once, so a null result means
                    // that a slot was lost or counted twice.
                    ASSERT_NE (ctx, nullptr);
                    ggml_new_tensor_1d (ctx, GGML_TYPE_F32, 4);
                    ggml_free (ctx);
                }
            });
    for (auto& thread : threads)
        thread.join();

    // Filling all the slots once the threads are done finds any slot that was not given back, and
    // the object counts show that reused slots start out empty.
    std::vector<ggml_context*> contexts;
    for (int i = 0; i < GGML_MAX_CONTEXTS; ++i)
        contexts.push_back (ggml_init ({ 1024, nullptr, true }));
    for (ggml_context* ctx : contexts)
    {
        EXPECT_NE (ctx, nullptr);
        EXPECT_EQ (ctx->n_objects, 0);
        ggml_free (ctx);
    }
}

TEST (GgmlContext, CallerBufferIsUsedAndNotReleased)
{
    // Static storage lets the lambda further down name the buffer without capturing it. The
    // alignment is required, as the misaligned buffer + 4 shows.
    alignas (16) static char buffer[4096];
    ggml_context* ctx = ggml_init ({ sizeof (buffer), buffer, false });
    ASSERT_NE (ctx, nullptr);
    EXPECT_EQ (ctx->mem_buffer, buffer);
    EXPECT_FALSE (ctx->mem_buffer_owned);
    ggml_tensor* t = ggml_new_tensor_1d (ctx, GGML_TYPE_F32, 4);
    // The first record lies directly behind its object header at the start of the buffer.
    EXPECT_EQ (reinterpret_cast<char*> (t), buffer + GGML_OBJECT_SIZE);
    ggml_free (ctx);

    EXPECT_EQ (failedCondition (
                   [] {
                       ggml_init ({ 64, buffer + 4, false });
                   }),
               "((uintptr_t) (ctx->mem_buffer))%GGML_MEM_ALIGN == 0");
}

TEST (GgmlContext, FailedPoolAllocationIsReportedAndLeavesTheSlotFree)
{
    ::testing::internal::CaptureStdout();
    // 2^62 bytes are 2^42 MB, the 4398046511104.00 in the message.
    const std::string condition = failedCondition ([] { ggml_init ({ size_t (1) << 62, nullptr, false }); });
    const std::string output = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ (condition, "ctx->mem_buffer != NULL");
    EXPECT_EQ (output, "ggml_aligned_malloc: insufficient memory (attempted to allocate 4398046511104.00 MB)\n");

    std::vector<ggml_context*> contexts;
    // Had the failed call kept its slot, one of these calls would return null.
    for (int i = 0; i < GGML_MAX_CONTEXTS; ++i)
        contexts.push_back (ggml_init ({ 1024, nullptr, true }));
    EXPECT_EQ (std::count (contexts.begin(), contexts.end(), nullptr), 0);
    for (ggml_context* ctx : contexts)
        ggml_free (ctx);
}

TEST (GgmlContext, FullPoolStopsWithItsMessageAndLeavesTheContextAsItWas)
{
    ggml_context* ctx = ggml_init ({ 1024, nullptr, false });
    ggml_new_tensor_1d (ctx, GGML_TYPE_F32, 4);
    // A copy of the context's fields, taken while it is still valid to compare the object count
    // and the end of the list with them later.
    const ggml_context before = *ctx;

    ::testing::internal::CaptureStdout();
    const std::string condition = failedCondition ([&] { ggml_new_tensor_1d (ctx, GGML_TYPE_F32, 1000); });
    const std::string output = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ (condition, "cur_end + size_needed + GGML_OBJECT_SIZE <= ctx->mem_size");
    // The end of the last object plus the new record and its 4000 data bytes, already a multiple
    // of 16. The condition adds GGML_OBJECT_SIZE on top, but the number in the message leaves it
    // out.
    const size_t needed = before.objects_end->offs + before.objects_end->size + (sizeof (ggml_tensor) + 4000);
    EXPECT_EQ (output, "ggml_new_object: not enough space in the context's memory pool (needed "
                           + std::to_string (needed) + ", available 1024)\n");
    EXPECT_EQ (ctx->n_objects, before.n_objects);
    EXPECT_EQ (ctx->objects_end, before.objects_end);
    // The refused object must not be linked into the list, or a later walk over the objects would
    // reach it.
    EXPECT_EQ (ctx->objects_end->next, nullptr);
    ggml_free (ctx);
}

TEST (GgmlContext, ScratchAreaHoldsDataUntilFull)
{
    ggml_context* ctx = ggml_init ({ 1 << 16, nullptr, false });
    alignas (16) static char scratch[256];
    // The fields are the used bytes, the size and the address. While an area is set, tensor data
    // comes from it and the pool holds just the record.
    ctx->scratch = { 0, sizeof (scratch), scratch };
    ggml_tensor* a = ggml_new_tensor_1d (ctx, GGML_TYPE_F32, 32);
    EXPECT_EQ (a->data, scratch);
    EXPECT_EQ (ctx->scratch.offs, 128u);
    EXPECT_EQ (ctx->objects_end->size, sizeof (ggml_tensor));

    ::testing::internal::CaptureStdout();
    const int objects = ctx->n_objects;
    // 128 bytes are in use and 64 floats need 256 more, 384 in all. A full scratch area gives a
    // null tensor and a message instead of a failed assertion, and leaves the object count and the
    // offset alone.
    EXPECT_EQ (ggml_new_tensor_1d (ctx, GGML_TYPE_F32, 64), nullptr);
    EXPECT_EQ (::testing::internal::GetCapturedStdout(),
               "ggml_new_tensor_impl: not enough space in the scratch memory pool (needed 384, available 256)\n");
    EXPECT_EQ (ctx->n_objects, objects);
    EXPECT_EQ (ctx->scratch.offs, 128u);
    ggml_free (ctx);
}

TEST (GgmlContextDeathTest, FailedAssertionStopsTheProcessByDefault)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    // Nothing intercepts the assertion here, so the second ggml_set_param ends the child process.
    // The context is created inside the statement and goes away with that process.
    EXPECT_DEATH (
        {
            ggml_context* ctx = ggml_init ({ 1 << 16, nullptr, false });
            ggml_tensor* t = ggml_new_tensor_1d (ctx, GGML_TYPE_F32, 4);
            ggml_set_param (ctx, t);
            ggml_set_param (ctx, t);
        },
        assertionLine ("tensor->grad == NULL"));
}
