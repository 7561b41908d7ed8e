// The tensor library's context and types: failed preconditions, the type table, the half tables, the
// context's memory and the tensors made in it. The operations, graphs and kernels have files of their
// own beside it (ggml-ops.cpp, ggml-graph.cpp, ggml-forward-*.cpp).

#include "tensor/ggml-impl.h"
#include "tensor/ggml-quants.h"

#include <atomic>
#include <cblas.h>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <sched.h>
#include <unistd.h>

// OpenBLAS's own: ends its worker threads (the fork handler it registers uses it too) and joins them.
extern "C" int blas_thread_shutdown_ (void);

// ---- Failed preconditions ----

namespace
{
// One handler per thread, null at first. Worker threads started by ggml_graph_compute do not
// inherit the caller's handler, so a failed check inside one of them ends the process.
thread_local ggml_assert_handler_t assertHandler = nullptr;
thread_local bool unwindingForbidden = false;

// Never returns. The handler is expected to leave by unwinding, for instance by throwing; if it
// returns normally, or may not be used, the process is aborted. Code after a failed check can
// therefore rely on not being reached.
[[noreturn]] void runAssertHandler (const char* file, int line, const char* condition)
{
    if (assertHandler != nullptr && ! unwindingForbidden)
        assertHandler (file, line, condition);
    std::abort();
}
} // namespace

void ggml_assert_failed (const char* file, int line, const char* condition)
{
    std::fprintf (stderr, "GGML_ASSERT: %s:%d: %s\n", file, line, condition);
    // abort() need not flush open streams, so the message is pushed out before the handler is
    // called.
    std::fflush (stderr);
    runAssertHandler (file, line, condition);
}

// Same outcome as ggml_assert_failed without the printed line, for callers such as newObject that
// have already written a message of their own.
void ggml_fail_silently (const char* file, int line, const char* condition)
{
    runAssertHandler (file, line, condition);
}

// Sets the handler for the calling thread only. The previous one is returned so that the caller
// can put it back afterwards; null restores plain aborting.
ggml_assert_handler_t ggml_set_assert_handler (ggml_assert_handler_t handler)
{
    const ggml_assert_handler_t previous = assertHandler;
    assertHandler = handler;
    return previous;
}

// Remembers the earlier state instead of assuming false, so scopes can be nested: when an inner
// one ends, unwinding stays forbidden until the outer one ends too.
ggml_no_unwind_scope::ggml_no_unwind_scope() : previous (unwindingForbidden)
{
    unwindingForbidden = true;
}

ggml_no_unwind_scope::~ggml_no_unwind_scope()
{
    unwindingForbidden = previous;
}

// ---- Element types ----

namespace
{
// The next few functions fit typed row functions to the void pointer signatures of the type table.
// Wrapping them avoids calling a function through a pointer of a different type, which the
// language leaves undefined.
void f16ToFloat (const void* x, float* y, int k)
{
    ggml_fp16_to_fp32_row (static_cast<const ggml_fp16_t*> (x), y, k);
}
void floatToF16 (const float* x, void* y, int k)
{
    ggml_fp32_to_fp16_row (x, static_cast<ggml_fp16_t*> (y), k);
}
void dotF32 (int n, float* s, const void* x, const void* y)
{
    ggml_vec_dot_f32 (n, s, static_cast<const float*> (x), static_cast<const float*> (y));
}
void dotF16 (int n, float* s, const void* x, const void* y)
{
    ggml_vec_dot_f16 (n, s, static_cast<const ggml_fp16_t*> (x), static_cast<const ggml_fp16_t*> (y));
}

// The row function is a template argument, so each instantiation is an ordinary function with the
// table's signature and calls its target directly.
template <typename Block, void (*dequantize) (const Block*, float*, int)>
void toFloat (const void* x, float* y, int k)
{
    dequantize (static_cast<const Block*> (x), y, k);
}

template <typename Block, void (*quantize) (const float*, Block*, int)>
void fromFloatReference (const float* x, void* y, int k)
{
    quantize (x, static_cast<Block*> (y), k);
}

// Describes a type that does not exist: no name, no functions, and zero for both sizes. The zero
// block size is what ggml_new_tensor_impl tests to refuse such types, and code that divides by it
// has to check first.
ggml_type_traits_t makeEmptyTraits()
{
    return { "", 0, 0, false, nullptr, nullptr, nullptr, nullptr, GGML_TYPE_COUNT };
}

// One row of properties per element type, indexed by the type's number. The initializers are
// positional: name, elements per block, bytes per block, quantized or not, then the conversions to
// float, from float and from float by the reference method, the dot product and the type of its
// second operand.
struct TypeTable
{
    ggml_type_traits_t rows[GGML_TYPE_COUNT];

    TypeTable()
    {
        // Numbers in the enumeration that get no row below keep the empty one, so looking them up
        // is harmless and creating tensors of them fails.
        for (auto& row : rows)
            row = makeEmptyTraits();
        // F32 has no conversions because it already is the float format; users of the table have
        // to test these pointers for null.
        rows[GGML_TYPE_F32] = { "f32", 1, sizeof (float), false, nullptr, nullptr, nullptr, dotF32, GGML_TYPE_F32 };
        // Both entries for converting from float name the same function, as F16 has no separate
        // reference version.
        rows[GGML_TYPE_F16] = { "f16",      1,      sizeof (ggml_fp16_t), false, f16ToFloat, floatToF16,
                                floatToF16, dotF16, GGML_TYPE_F16 };
        // The dot product pairs q4_0 rows with q8_0 rows. A matrix product with a q4_0 src0
        // therefore needs src1 in q8_0, which is where planNode's conversion buffer comes from.
        rows[GGML_TYPE_Q4_0] = { "q4_0",
                                 QK4_0,
                                 sizeof (block_q4_0),
                                 true,
                                 toFloat<block_q4_0, dequantize_row_q4_0>,
                                 quantize_row_q4_0,
                                 fromFloatReference<block_q4_0, quantize_row_q4_0_reference>,
                                 ggml_vec_dot_q4_0_q8_0,
                                 GGML_TYPE_Q8_0 };
        rows[GGML_TYPE_Q4_1] = { "q4_1",
                                 QK4_1,
                                 sizeof (block_q4_1),
                                 true,
                                 toFloat<block_q4_1, dequantize_row_q4_1>,
                                 quantize_row_q4_1,
                                 fromFloatReference<block_q4_1, quantize_row_q4_1_reference>,
                                 ggml_vec_dot_q4_1_q8_1,
                                 GGML_TYPE_Q8_1 };
        rows[GGML_TYPE_Q5_0] = { "q5_0",
                                 QK5_0,
                                 sizeof (block_q5_0),
                                 true,
                                 toFloat<block_q5_0, dequantize_row_q5_0>,
                                 quantize_row_q5_0,
                                 fromFloatReference<block_q5_0, quantize_row_q5_0_reference>,
                                 ggml_vec_dot_q5_0_q8_0,
                                 GGML_TYPE_Q8_0 };
        rows[GGML_TYPE_Q5_1] = { "q5_1",
                                 QK5_1,
                                 sizeof (block_q5_1),
                                 true,
                                 toFloat<block_q5_1, dequantize_row_q5_1>,
                                 quantize_row_q5_1,
                                 fromFloatReference<block_q5_1, quantize_row_q5_1_reference>,
                                 ggml_vec_dot_q5_1_q8_1,
                                 GGML_TYPE_Q8_1 };
        rows[GGML_TYPE_Q8_0] = { "q8_0",
                                 QK8_0,
                                 sizeof (block_q8_0),
                                 true,
                                 toFloat<block_q8_0, dequantize_row_q8_0>,
                                 quantize_row_q8_0,
                                 fromFloatReference<block_q8_0, quantize_row_q8_0_reference>,
                                 ggml_vec_dot_q8_0_q8_0,
                                 GGML_TYPE_Q8_0 };
        // Serves as the second operand of the q4_1 and q5_1 dot products. It has neither a dot
        // product of its own nor a conversion back to float, so both entries are null.
        rows[GGML_TYPE_Q8_1] = { "q8_1",
                                 QK8_1,
                                 sizeof (block_q8_1),
                                 true,
                                 nullptr,
                                 quantize_row_q8_1,
                                 fromFloatReference<block_q8_1, quantize_row_q8_1_reference>,
                                 nullptr,
                                 GGML_TYPE_Q8_1 };
        // The integer types are for storage only. GGML_TYPE_COUNT as dot type says there is no dot
        // product, and planNode then reserves no conversion buffer.
        rows[GGML_TYPE_I8] = { "i8", 1, sizeof (int8_t), false, nullptr, nullptr, nullptr, nullptr, GGML_TYPE_COUNT };
        rows[GGML_TYPE_I16] = {
            "i16", 1, sizeof (int16_t), false, nullptr, nullptr, nullptr, nullptr, GGML_TYPE_COUNT
        };
        rows[GGML_TYPE_I32] = {
            "i32", 1, sizeof (int32_t), false, nullptr, nullptr, nullptr, nullptr, GGML_TYPE_COUNT
        };
    }
};

// Filled while the program's static objects are constructed. The order between source files is not
// defined, so static initializers elsewhere should not ask for type properties.
const TypeTable typeTable;

// Every type query below goes through this range check. A number outside the table gets the empty
// row, so callers see an empty name and zero sizes instead of memory beyond the array.
const ggml_type_traits_t& traitsOf (ggml_type type)
{
    static const ggml_type_traits_t none = makeEmptyTraits();
    return type >= 0 && type < GGML_TYPE_COUNT ? typeTable.rows[type] : none;
}
} // namespace

// Returns a copy of the row, so a caller cannot change the table through it.
ggml_type_traits_t ggml_internal_get_type_traits (ggml_type type)
{
    return traitsOf (type);
}

const char* ggml_type_name (ggml_type type)
{
    return traitsOf (type).type_name;
}

// Bytes of one block, not of one element; for unquantized types the two are the same because a
// block is one element.
size_t ggml_type_size (ggml_type type)
{
    return traitsOf (type).type_size;
}

int ggml_blck_size (ggml_type type)
{
    return traitsOf (type).blck_size;
}

bool ggml_is_quantized (ggml_type type)
{
    return traitsOf (type).is_quantized;
}

namespace
{
// Elements a row of ne0 occupies: 4-element units, 8 for F16.
int64_t roundedRowLength (ggml_type type, int64_t ne0)
{
    // Ten F32 elements give (10 + 3) / 4 * 4 = 12, and ten F16 elements (10 + 7) / 8 * 8 = 16.
    const int64_t unit = type == GGML_TYPE_F16 ? 8 : 4;
    return (ne0 + unit - 1) / unit * unit;
}
} // namespace

// Bytes from one row to the next, padding included: 12 * 4 = 48 for ten F32 elements, 16 * 2 = 32
// for ten F16 ones. Quantized rows are not padded, and ne0 should be a multiple of the block size
// because the division drops any remainder.
size_t ggml_row_size (ggml_type type, int64_t ne0)
{
    const auto& traits = traitsOf (type);
    if (traits.is_quantized)
        return size_t (ne0 * int64_t (traits.type_size) / traits.blck_size);
    // Only the empty row gets here, with a block size of 0; an unknown type thus has rows of zero
    // bytes.
    if (traits.blck_size != 1)
        return 0;
    return size_t (roundedRowLength (type, ne0)) * traits.type_size;
}

// ---- Half tables and the process state ----

float ggml_table_f32_f16[1 << 16];
// This table and the three after it are indexed by the 16 bits of a half-precision input and hold
// the function's result, again as a half. They contain zeros until the first ggml_init, so kernels
// must not run before it.
ggml_fp16_t ggml_table_gelu_f16[1 << 16];
ggml_fp16_t ggml_table_gelu_quick_f16[1 << 16];
ggml_fp16_t ggml_table_silu_f16[1 << 16];
ggml_fp16_t ggml_table_exp_f16[1 << 16];

namespace
{
// The context lives inside the slot, so the pointer handed out by ggml_init stays the same until
// ggml_free. Whether the slot is taken is recorded beside it, because the context itself is
// overwritten on reuse.
struct ContextSlot
{
    bool used;
    ggml_context context;
};

struct ProcessState
{
    ContextSlot contexts[GGML_MAX_CONTEXTS];
};

ProcessState processState;
// An ordinary bool, read and written only inside the critical section.
bool isFirstCall = true;
// 0 when nobody is inside. Waiting threads raise it for a moment, so a value above 1 does not mean
// that several are in.
std::atomic<int32_t> criticalSectionCounter { 0 };

// The process-wide critical section of context creation and release; a scope object so that a
// throwing assert handler leaves it too.
class CriticalSection
{
public:
    // The thread whose increment finds 0 enters; one that finds more takes its increment back,
    // yields and tries again. The section is not recursive: entering it twice on one thread would
    // spin forever.
    CriticalSection()
    {
        while (criticalSectionCounter.fetch_add (1) > 0)
        {
            criticalSectionCounter.fetch_sub (1);
            sched_yield();
        }
    }
    ~CriticalSection() { criticalSectionCounter.fetch_sub (1); }
    CriticalSection (const CriticalSection&) = delete;
    CriticalSection& operator= (const CriticalSection&) = delete;
};

// Constants of the usual tanh approximation of GELU: the cubic coefficient and the square root of
// 2 / pi. The quick form is x times a sigmoid, and its factor is negative because it goes straight
// into expf.
const float geluCoefA = 0.044715f;
const float geluSqrt2OverPi = 0.7978845608f;
const float geluQuickCoef = -1.702f;

// Visits all 65536 bit patterns, infinities and NaNs included. For the pattern of 1.0 it stores
// about 0.841 for GELU and 0.731 for SiLU, rounded to half precision. The direct conversion
// functions are used, since the lookup table is only being built here.
void fillHalfTables()
{
    for (uint32_t i = 0; i < (1u << 16); ++i)
    {
        const auto h = ggml_fp16_t (i);
        const float x = ggml_compute_fp16_to_fp32 (h);
        ggml_table_f32_f16[i] = x;
        ggml_table_gelu_f16[i] = ggml_compute_fp32_to_fp16 (
            (tanhf ((geluCoefA * x * x + 1.0f) * (geluSqrt2OverPi * x)) + 1.0f) * (0.5f * x));
        ggml_table_gelu_quick_f16[i] = ggml_compute_fp32_to_fp16 ((1.0f / (expf (geluQuickCoef * x) + 1.0f)) * x);
        ggml_table_silu_f16[i] = ggml_compute_fp32_to_fp16 (x / (expf (-x) + 1.0f));
        ggml_table_exp_f16[i] = ggml_compute_fp32_to_fp16 (expf (x));
    }
}
} // namespace

// ---- Contexts ----

void* ggml_aligned_malloc (size_t size)
{
    void* aligned = nullptr;
    const long pageSize = sysconf (_SC_PAGESIZE);
    // posix_memalign returns its error code and does not set errno, hence the tests on result. If
    // the page size cannot be read, GGML_MEM_ALIGN is used. The block is released with std::free.
    const int result = posix_memalign (&aligned, size_t (pageSize > 0 ? pageSize : GGML_MEM_ALIGN), size);
    if (result != 0)
    {
        const char* reason = "unknown allocation error";
        if (result == ENOMEM)
            reason = "insufficient memory";
        else if (result == EINVAL)
            reason = "invalid alignment value";
        std::printf ("%s: %s (attempted to allocate %6.2f MB)\n", "ggml_aligned_malloc", reason,
                     double (size) / (1024.0 * 1024.0));
        return nullptr;
    }
    return aligned;
}

// Takes the first free slot and ties a memory pool to it. Returns null when all GGML_MAX_CONTEXTS
// slots are taken, which callers have to check; a missing or misaligned pool goes to the assert
// handler instead.
ggml_context* ggml_init (ggml_init_params params)
{
    // Still held while a failed check below runs the assert handler, so the handler must not call
    // ggml_init or ggml_free itself.
    CriticalSection lock;

    // One-time setup for the whole process. It is placed before the search for a slot, so it takes
    // place even if this call goes on to fail.
    if (isFirstCall)
    {
        fillHalfTables();
        for (auto& slot : processState.contexts)
            slot.used = false;
        ggml_setup_op_has_task_pass();
        // The computation's own threads call the matrix product side by side: each call runs on its caller.
        openblas_set_num_threads (1);
        // So the library's own worker threads (one per core, started when it loads and again after a fork)
        // never work: they are asked to end and joined, and a single-threaded call never restarts them.
        blas_thread_shutdown_();
        isFirstCall = false;
    }

    ContextSlot* slot = nullptr;
    for (auto& candidate : processState.contexts)
    {
        if (! candidate.used)
        {
            slot = &candidate;
            break;
        }
    }
    if (slot == nullptr)
        return nullptr;

    ggml_context* ctx = &slot->context;
    *ctx = ggml_context {};
    ctx->mem_size = params.mem_size;
    ctx->mem_buffer = params.mem_buffer != nullptr ? params.mem_buffer : ggml_aligned_malloc (params.mem_size);
    // Decides who frees the pool: one allocated here goes with the context, while a buffer passed
    // in remains the caller's and must outlive the context.
    ctx->mem_buffer_owned = params.mem_buffer == nullptr;
    ctx->no_alloc = params.no_alloc;
    ctx->no_alloc_save = params.no_alloc;

    // A failed check leaves the slot free and releases the pool, so that a handler that returns the
    // failure to the caller leaves no half-made context behind.
    if (ctx->mem_buffer == nullptr)
    {
        *ctx = ggml_context {};
        ggml_assert_failed (GGML_FAMILY_PATH, __LINE__, "ctx->mem_buffer != NULL");
    }
    // Mainly guards buffers passed in by the caller. Objects are placed at aligned offsets from
    // this address, so a misaligned start would misalign every tensor.
    if (((uintptr_t) (ctx->mem_buffer)) % GGML_MEM_ALIGN != 0)
    {
        if (ctx->mem_buffer_owned)
            std::free (ctx->mem_buffer);
        *ctx = ggml_context {};
        ggml_assert_failed (GGML_FAMILY_PATH, __LINE__, "((uintptr_t) (ctx->mem_buffer))%GGML_MEM_ALIGN == 0");
    }
    // Set last, once nothing can fail any more, so a slot marked as used always has a valid pool.
    slot->used = true;
    return ctx;
}

// Finds the slot by address. A null pointer, or a context already freed and not handed out again,
// matches no used slot and is ignored. All tensors of the context live in its pool, so every
// pointer to them becomes invalid here.
void ggml_free (ggml_context* ctx)
{
    CriticalSection lock;
    for (auto& slot : processState.contexts)
    {
        if (slot.used && &slot.context == ctx)
        {
            if (ctx->mem_buffer_owned)
                std::free (ctx->mem_buffer);
            slot.used = false;
            break;
        }
    }
}

// ---- Tensors ----

namespace
{
// With an alignment of 16, for example, a size of 50 becomes 64 and 64 stays as it is.
size_t roundUpToAlignment (size_t size)
{
    return (size + GGML_MEM_ALIGN - 1) / GGML_MEM_ALIGN * GGML_MEM_ALIGN;
}

// Hands out pool memory strictly upwards: a header, then the payload, directly behind the previous
// object. Single objects cannot be released; the memory comes back only with the whole context.
// The payload starts at the returned object's offs.
ggml_object* newObject (ggml_context* ctx, size_t size)
{
    ggml_object* const last = ctx->objects_end;
    const size_t curEnd = last == nullptr ? 0 : last->offs + last->size;
    const size_t sizeNeeded = roundUpToAlignment (size);
    char* const memBuffer = static_cast<char*> (ctx->mem_buffer);

    // Counts the new header as well as the payload, so both fit before anything is written.
    if (curEnd + sizeNeeded + GGML_OBJECT_SIZE > ctx->mem_size)
    {
        std::printf ("%s: not enough space in the context's memory pool (needed %zu, available %zu)\n",
                     "ggml_new_object", curEnd + sizeNeeded, ctx->mem_size);
        std::fflush (stdout);
        // Does not return, so the header below is never written past the end of the pool.
        ggml_fail_silently (GGML_FAMILY_PATH, __LINE__, "cur_end + size_needed + GGML_OBJECT_SIZE <= ctx->mem_size");
    }

    auto* const obj_new = reinterpret_cast<ggml_object*> (memBuffer + curEnd);
    *obj_new = ggml_object { curEnd + GGML_OBJECT_SIZE, sizeNeeded, nullptr, 0, {} };
    auto* const mem_buffer = memBuffer;
    // Holds as long as the pool is aligned and GGML_OBJECT_SIZE is a multiple of the alignment,
    // since payload sizes are rounded up.
    GGML_ASSERT(((uintptr_t) (mem_buffer + obj_new->offs))%GGML_MEM_ALIGN == 0);

    // Objects form a singly linked list in order of creation; the first one also becomes the
    // context's starting point.
    if (last != nullptr)
        last->next = obj_new;
    else
        ctx->objects_begin = obj_new;
    ctx->objects_end = obj_new;
    return obj_new;
}
} // namespace

// All tensors are made here. The tensor's structure always goes into the context's pool, while its
// data comes from one of four places: the viewed tensor, nowhere (no_alloc), the scratch buffer,
// or the pool directly behind the structure.
ggml_tensor* ggml_new_tensor_impl (ggml_context* ctx, ggml_type type, int n_dims, const int64_t* ne,
                                   ggml_tensor* view_src, size_t view_offs)
{
    GGML_ASSERT(n_dims >= 1 && n_dims <= GGML_MAX_DIMS);
    GGML_ASSERT(ggml_blck_size(type) > 0);

    // A view of a view is tied to the tensor at the root. Offset 64 into a view that itself starts
    // at 128 becomes offset 192 into the root, so a single step is enough to find the owner of the
    // data.
    if (view_src != nullptr && view_src->view_src != nullptr)
    {
        view_offs += view_src->view_offs;
        view_src = view_src->view_src;
    }

    size_t data_size = ggml_row_size (type, ne[0]);
    for (int i = 1; i < n_dims; ++i)
        data_size *= size_t (ne[i]);

    void* data = nullptr;
    if (view_src != nullptr)
    {
        GGML_ASSERT(view_src == NULL || data_size + view_offs <= ggml_nbytes(view_src));
        // A source without data yet gives a view without data; view_offs still records where it
        // belongs once memory is assigned.
        if (view_src->data != nullptr)
            data = static_cast<char*> (view_src->data) + view_offs;
        // From here on data_size means the bytes to take from the pool after the structure, and a
        // view needs none.
        data_size = 0;
    }
    else if (ctx->no_alloc)
    {
        data_size = 0;
    }
    else if (ctx->scratch.data != nullptr)
    {
        const size_t needed = ctx->scratch.offs + data_size;
        if (needed > ctx->scratch.size)
        {
            std::printf ("%s: not enough space in the scratch memory pool (needed %zu, available %zu)\n",
                         "ggml_new_tensor_impl", needed, ctx->scratch.size);
            // A full scratch buffer yields null, whereas a full pool goes through the assert
            // handler. Callers that use scratch memory have to check the result.
            return nullptr;
        }
        data = static_cast<char*> (ctx->scratch.data) + ctx->scratch.offs;
        ctx->scratch.offs = needed;
        data_size = 0;
    }

    ggml_object* const obj = newObject (ctx, sizeof (ggml_tensor) + data_size);
    auto* const result = reinterpret_cast<ggml_tensor*> (static_cast<char*> (ctx->mem_buffer) + obj->offs);
    *result = ggml_tensor {};
    result->type = type;
    result->n_dims = n_dims;
    // Unused dimensions are set to 1, so code can multiply and loop over all four without looking
    // at n_dims.
    for (int i = 0; i < GGML_MAX_DIMS; ++i)
        result->ne[i] = i < n_dims ? ne[i] : 1;
    result->op = GGML_OP_NONE;
    result->view_src = view_src;
    result->view_offs = view_offs;
    // The data follows the structure when it came from the pool. A tensor with a zero dimension
    // has data_size 0 and so ends up with a null pointer here.
    result->data = data_size > 0 ? static_cast<void*> (result + 1) : data;

    // Strides in bytes for densely stacked, padded rows. An F32 tensor of 10 x 3 gets 4, 48, 144
    // and 144. A view starts with these as well, and its maker replaces them if the source is laid
    // out differently.
    result->nb[0] = ggml_type_size (type);
    result->nb[1] = ggml_row_size (type, result->ne[0]);
    result->nb[2] = result->nb[1] * size_t (result->ne[1]);
    result->nb[3] = result->nb[2] * size_t (result->ne[2]);

    ctx->n_objects++;
    return result;
}

ggml_tensor* ggml_new_tensor (ggml_context* ctx, ggml_type type, int n_dims, const int64_t* ne)
{
    return ggml_new_tensor_impl (ctx, type, n_dims, ne, nullptr, 0);
}

// The sizes are copied into the tensor, so passing the address of a parameter, or of a local array
// as below, is fine.
ggml_tensor* ggml_new_tensor_1d (ggml_context* ctx, ggml_type type, int64_t ne0)
{
    return ggml_new_tensor (ctx, type, 1, &ne0);
}

ggml_tensor* ggml_new_tensor_2d (ggml_context* ctx, ggml_type type, int64_t ne0, int64_t ne1)
{
    const int64_t ne[2] = { ne0, ne1 };
    return ggml_new_tensor (ctx, type, 2, ne);
}

ggml_tensor* ggml_new_tensor_3d (ggml_context* ctx, ggml_type type, int64_t ne0, int64_t ne1, int64_t ne2)
{
    const int64_t ne[3] = { ne0, ne1, ne2 };
    return ggml_new_tensor (ctx, type, 3, ne);
}

ggml_tensor* ggml_new_tensor_4d (ggml_context* ctx, ggml_type type, int64_t ne0, int64_t ne1, int64_t ne2, int64_t ne3)
{
    const int64_t ne[4] = { ne0, ne1, ne2, ne3 };
    return ggml_new_tensor (ctx, type, 4, ne);
}

// Copies type and shape, not the values. The new tensor gets fresh strides, so duplicating a
// permuted tensor gives one with dense rows.
ggml_tensor* ggml_dup_tensor (ggml_context* ctx, const ggml_tensor* src)
{
    return ggml_new_tensor_impl (ctx, src->type, src->n_dims, src->ne, nullptr, 0);
}

ggml_tensor* ggml_view_tensor (ggml_context* ctx, ggml_tensor* src)
{
    ggml_tensor* result = ggml_new_tensor_impl (ctx, src->type, src->n_dims, src->ne, src, 0);
    ggml_format_name (result, "%s (view)", src->name);
    // Replaces the dense strides just computed, so that a view of a permuted or strided tensor
    // addresses the same elements as its source.
    for (int i = 0; i < GGML_MAX_DIMS; ++i)
        result->nb[i] = src->nb[i];
    return result;
}

void ggml_set_param (ggml_context* ctx, ggml_tensor* tensor)
{
    tensor->is_param = true;
    // A parameter gets its gradient tensor once; a second call on the same tensor fails here.
    GGML_ASSERT(tensor->grad == NULL);
    tensor->grad = ggml_dup_tensor (ctx, tensor);
}

const char* ggml_get_name (const ggml_tensor* tensor)
{
    return tensor->name;
}

ggml_tensor* ggml_set_name (ggml_tensor* tensor, const char* name)
{
    std::strncpy (tensor->name, name, sizeof (tensor->name) - 1);
    // strncpy leaves out the terminator when the name fills the space, so long names are cut off
    // and closed by hand.
    tensor->name[sizeof (tensor->name) - 1] = '\0';
    return tensor;
}

ggml_tensor* ggml_format_name (ggml_tensor* tensor, const char* fmt, ...)
{
    // Formatted aside first: the arguments may name the tensor's own name.
    char formatted[GGML_MAX_NAME];
    va_list args;
    va_start (args, fmt);
    // Overlong results are truncated but always terminated. The copy that follows writes all
    // GGML_MAX_NAME bytes, so the tensor's name field has to be that large.
    std::vsnprintf (formatted, sizeof (formatted), fmt, args);
    va_end (args);
    std::memcpy (tensor->name, formatted, sizeof (formatted));
    return tensor;
}

// ---- Sizes and predicates ----

size_t ggml_element_size (const ggml_tensor* tensor)
{
    return ggml_type_size (tensor->type);
}

// Counts real elements without row padding: 30 for an F32 tensor of 10 x 3, although it occupies
// 144 bytes.
int64_t ggml_nelements (const ggml_tensor* tensor)
{
    return tensor->ne[0] * tensor->ne[1] * tensor->ne[2] * tensor->ne[3];
}

int64_t ggml_nrows (const ggml_tensor* tensor)
{
    return tensor->ne[1] * tensor->ne[2] * tensor->ne[3];
}

// Distance from the first byte to the end of the last row, worked out from the strides, so it also
// holds for permuted tensors and views. For F32 of 10 x 3: 4 + 11 * 4 = 48 for one row, plus 2 *
// 48 for the others, gives 144.
size_t ggml_nbytes (const ggml_tensor* tensor)
{
    const int blck = ggml_blck_size (tensor->type);
    int64_t nbytes;
    if (blck == 1)
    {
        const int64_t padded = roundedRowLength (tensor->type, tensor->ne[0]);
        nbytes = int64_t (ggml_type_size (tensor->type)) + (padded - 1) * int64_t (tensor->nb[0]);
    }
    else
    {
        // A type without a table row has block size 0 and is kept away from the division.
        nbytes = blck == 0 ? 0 : tensor->ne[0] * int64_t (tensor->nb[0]) / blck;
    }
    for (int i = 1; i < GGML_MAX_DIMS; ++i)
        nbytes += (tensor->ne[i] - 1) * int64_t (tensor->nb[i]);
    return size_t (nbytes);
}

bool ggml_is_scalar (const ggml_tensor* t)
{
    return t->ne[0] == 1 && t->ne[1] == 1 && t->ne[2] == 1 && t->ne[3] == 1;
}

bool ggml_is_vector (const ggml_tensor* t)
{
    return t->ne[1] == 1 && t->ne[2] == 1 && t->ne[3] == 1;
}

bool ggml_is_matrix (const ggml_tensor* t)
{
    return t->ne[2] == 1 && t->ne[3] == 1;
}

// Contiguous here includes the padding of ggml_row_size: F32 rows of 10 elements count although 8
// unused bytes follow each. Code that treats such data as one flat array of ggml_nelements values
// would go wrong.
bool ggml_is_contiguous (const ggml_tensor* t)
{
    return t->nb[0] == ggml_type_size (t->type) && t->nb[1] == ggml_row_size (t->type, t->ne[0])
           && t->nb[2] == t->nb[1] * size_t (t->ne[1]) && t->nb[3] == t->nb[2] * size_t (t->ne[2]);
}

// The same test without the condition on nb[1], so rows may lie further apart than their length
// requires.
bool ggml_is_padded_1d (const ggml_tensor* t)
{
    return t->nb[0] == ggml_type_size (t->type) && t->nb[2] == t->nb[1] * size_t (t->ne[1])
           && t->nb[3] == t->nb[2] * size_t (t->ne[2]);
}

bool ggml_is_contiguous_except_dim_1 (const ggml_tensor* t)
{
    return ggml_is_padded_1d (t);
}

bool ggml_is_transposed (const ggml_tensor* t)
{
    return t->nb[0] > t->nb[1];
}

bool ggml_is_view (const ggml_tensor* t)
{
    return t->view_src != nullptr;
}

bool ggml_are_same_shape (const ggml_tensor* a, const ggml_tensor* b)
{
    return a->ne[0] == b->ne[0] && a->ne[1] == b->ne[1] && a->ne[2] == b->ne[2] && a->ne[3] == b->ne[3];
}

// Whether a, repeated a whole number of times in each dimension, fills b. A size of 1 or 4 repeats
// into 8, 3 does not. A size of 0 matches only 0, which also keeps the remainder from dividing by
// zero.
bool ggml_can_repeat (const ggml_tensor* a, const ggml_tensor* b)
{
    for (int i = 0; i < GGML_MAX_DIMS; ++i)
        if (a->ne[i] == 0 ? b->ne[i] != 0 : b->ne[i] % a->ne[i] != 0)
            return false;
    return true;
}

bool ggml_can_repeat_rows (const ggml_tensor* a, const ggml_tensor* b)
{
    return a->ne[0] == b->ne[0] && ggml_can_repeat (a, b);
}

namespace
{
bool isMultiple (int64_t value, int64_t of)
{
    return of == 0 ? value == 0 : value % of == 0;
}
} // namespace

bool ggml_can_out_prod (const ggml_tensor* a, const ggml_tensor* b)
{
    return a->ne[1] == b->ne[1] && isMultiple (b->ne[2], a->ne[2]) && isMultiple (b->ne[3], a->ne[3]);
}

// Both operands need the same row length, ne[0]. In the two outer dimensions a may be smaller and
// is then reused: 2 matrices in a fit 6 in b, but not 5. ggml_can_out_prod asks for equal ne[1]
// instead.
bool ggml_can_mul_mat (const ggml_tensor* a, const ggml_tensor* b)
{
    return a->ne[0] == b->ne[0] && isMultiple (b->ne[2], a->ne[2]) && isMultiple (b->ne[3], a->ne[3]);
}

// ---- Element reads and writes ----

namespace
{
// Truncation toward zero; values no 32-bit integer holds (and NaN) give the processor's out-of-range value.
int32_t truncateToInt32 (float value)
{
    // Written as a negated range so that NaN, for which both comparisons are false, is caught too.
    // The upper bound is exclusive because 2147483648 is the first value past the 32-bit range;
    // converting it would be undefined.
    if (! (value >= -2147483648.0f && value < 2147483648.0f))
        return INT32_MIN;
    return int32_t (value);
}

void storeElement (ggml_type type, void* p, float value)
{
    switch (type)
    {
        case GGML_TYPE_F32: *static_cast<float*> (p) = value; break;
        case GGML_TYPE_F16: *static_cast<ggml_fp16_t*> (p) = ggml_compute_fp32_to_fp16 (value); break;
        case GGML_TYPE_I32: *static_cast<int32_t*> (p) = truncateToInt32 (value); break;
        // The narrower integers are cut down from 32 bits, not clamped: 300.7 becomes 300 and is
        // stored in an I8 as 300 - 256 = 44.
        case GGML_TYPE_I16: *static_cast<int16_t*> (p) = int16_t (truncateToInt32 (value)); break;
        case GGML_TYPE_I8: *static_cast<int8_t*> (p) = int8_t (truncateToInt32 (value)); break;
        default: GGML_ASSERT(false);
    }
}

float loadElement (ggml_type type, const void* p)
{
    switch (type)
    {
        case GGML_TYPE_F32: return *static_cast<const float*> (p);
        case GGML_TYPE_F16: return GGML_FP16_TO_FP32 (*static_cast<const ggml_fp16_t*> (p));
        // A float represents integers exactly only up to 2^24 in magnitude, so larger I32 values
        // come back rounded.
        case GGML_TYPE_I32: return float (*static_cast<const int32_t*> (p));
        case GGML_TYPE_I16: return float (*static_cast<const int16_t*> (p));
        case GGML_TYPE_I8: return float (*static_cast<const int8_t*> (p));
        default: GGML_ASSERT(false);
    }
}

// The stride test of the contiguous 1-D access, with its condition text per type.
void checkElementStride (const ggml_tensor* tensor)
{
    switch (tensor->type)
    {
        case GGML_TYPE_F32: GGML_ASSERT(tensor->nb[0] == sizeof(float)); break;
        case GGML_TYPE_F16: GGML_ASSERT(tensor->nb[0] == sizeof(ggml_fp16_t)); break;
        case GGML_TYPE_I8: GGML_ASSERT(tensor->nb[0] == sizeof(int8_t)); break;
        case GGML_TYPE_I16: GGML_ASSERT(tensor->nb[0] == sizeof(int16_t)); break;
        case GGML_TYPE_I32: GGML_ASSERT(tensor->nb[0] == sizeof(int32_t)); break;
        default: GGML_ASSERT(false);
    }
}

// Uses the strides only, so it works for views and permuted tensors. The indices are not checked
// against the shape.
void* elementAddress (const ggml_tensor* t, int64_t i0, int64_t i1, int64_t i2, int64_t i3)
{
    return static_cast<char*> (t->data) + i0 * int64_t (t->nb[0]) + i1 * int64_t (t->nb[1]) + i2 * int64_t (t->nb[2])
           + i3 * int64_t (t->nb[3]);
}

// Element i in row order (rows may be padded, so i is decomposed over ne).
void* rowOrderAddress (const ggml_tensor* t, int64_t i)
{
    // In an F32 tensor of 10 x 3, element 25 is column 5 of row 2, at byte 2 * 48 + 5 * 4 = 116; a
    // flat index would give 100, inside the padding's shift. The dimensions must not be zero.
    const int64_t i0 = i % t->ne[0];
    i /= t->ne[0];
    const int64_t i1 = i % t->ne[1];
    i /= t->ne[1];
    const int64_t i2 = i % t->ne[2];
    return elementAddress (t, i0, i1, i2, i / t->ne[2]);
}
} // namespace

ggml_tensor* ggml_set_f32 (ggml_tensor* tensor, float value)
{
    const int64_t nrows = ggml_nrows (tensor);
    const size_t elementSize = ggml_element_size (tensor);
    // Unsupported types are refused before the loops, so the failure does not depend on whether
    // the tensor has any elements.
    switch (tensor->type)
    {
        case GGML_TYPE_F32:
        case GGML_TYPE_F16:
        case GGML_TYPE_I8:
        case GGML_TYPE_I16:
        case GGML_TYPE_I32: break;
        default: GGML_ASSERT(false);
    }
    // Walks all rows of the outer dimensions with the one stride nb[1] and steps by the element
    // size within a row. This expects outer dimensions stacked without gaps and elements lying
    // side by side; padding is left untouched.
    for (int64_t r = 0; r < nrows; ++r)
    {
        char* const row = static_cast<char*> (tensor->data) + r * int64_t (tensor->nb[1]);
        for (int64_t i = 0; i < tensor->ne[0]; ++i)
            storeElement (tensor->type, row + i * int64_t (elementSize), value);
    }
    return tensor;
}

// Quantized tensors cannot be read this way, as loadElement accepts only the plain types. The
// index counts real elements in row order and is not checked against the tensor's size.
float ggml_get_f32_1d (const ggml_tensor* tensor, int i)
{
    if (ggml_is_contiguous (tensor))
        checkElementStride (tensor);
    return loadElement (tensor->type, rowOrderAddress (tensor, i));
}

void ggml_set_f32_1d (ggml_tensor* tensor, int i, float value)
{
    if (ggml_is_contiguous (tensor))
        checkElementStride (tensor);
    storeElement (tensor->type, rowOrderAddress (tensor, i), value);
}

float ggml_get_f32_nd (const ggml_tensor* tensor, int i0, int i1, int i2, int i3)
{
    // The four indices are applied to the strides directly, so neither contiguity nor row padding
    // matters here.
    return loadElement (tensor->type, elementAddress (tensor, i0, i1, i2, i3));
}

void ggml_set_f32_nd (ggml_tensor* tensor, int i0, int i1, int i2, int i3, float value)
{
    storeElement (tensor->type, elementAddress (tensor, i0, i1, i2, i3), value);
}
