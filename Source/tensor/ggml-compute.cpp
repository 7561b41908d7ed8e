// Graph planning and threaded execution on the processor: tasks and work size per node, a fixed set of
// threads per computation meeting at a two-atomic barrier after every multi-task node, and the dispatch
// from operation number to kernel. A thread waiting at the barrier spins briefly, then sleeps on a
// condition until the last thread to arrive publishes the next node: with the cores shared (a host playing
// while the trainer runs) waiting threads give their core away instead of yielding it again and again.

#include "tensor/ggml-impl.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

// Runs a tensor graph in two steps: ggml_graph_plan fixes the task count of each node and one
// work-buffer size for the graph, then ggml_graph_compute executes the nodes in array order. The
// caller supplies the buffer between the two calls. The threads share one ComputeStateShared;
// whichever reaches the barrier last finalizes the finished node, prepares the next one and
// releases the others. Kernels are reached through ggml_compute_forward, which hands them the
// phase and the thread's index in params. The two tables here decide which operations get INIT and
// FINALIZE passes, so they must be filled before a computation starts.
bool GGML_OP_HAS_INIT[GGML_OP_COUNT];
// Indexed by operation number, like the table above. Both hold false until
// ggml_setup_op_has_task_pass has run, and with false the extra passes are skipped without any
// error.
bool GGML_OP_HAS_FINALIZE[GGML_OP_COUNT];

// Clears both tables before setting the listed entries, so a repeated call ends in the same state.
// ggml_init calls it inside its critical section on the first call; afterwards the computing
// threads only read the tables, which is why plain bools are enough.
void ggml_setup_op_has_task_pass()
{
    for (int op = 0; op < GGML_OP_COUNT; ++op)
    {
        GGML_OP_HAS_INIT[op] = false;
        GGML_OP_HAS_FINALIZE[op] = false;
    }
    // A kernel that prepares its work buffer or its destination in the INIT phase must be listed
    // here. If it is missing, computeThread goes straight to COMPUTE and the kernel reads whatever
    // an earlier node left in the shared buffer.
    const ggml_op withInit[] = { GGML_OP_ACC,
                                 GGML_OP_MUL_MAT,
                                 GGML_OP_OUT_PROD,
                                 GGML_OP_SET,
                                 GGML_OP_GET_ROWS_BACK,
                                 GGML_OP_DIAG_MASK_INF,
                                 GGML_OP_DIAG_MASK_ZERO,
                                 GGML_OP_CONV_1D,
                                 GGML_OP_CONV_1D_STAGE_0,
                                 GGML_OP_CONV_1D_STAGE_1,
                                 GGML_OP_CONV_TRANSPOSE_1D,
                                 GGML_OP_CONV_2D,
                                 GGML_OP_CONV_2D_STAGE_0,
                                 GGML_OP_CONV_2D_STAGE_1,
                                 GGML_OP_CONV_TRANSPOSE_2D,
                                 GGML_OP_FLASH_ATTN_BACK,
                                 GGML_OP_ADD_REL_POS,
                                 GGML_OP_CROSS_ENTROPY_LOSS };
    for (ggml_op op : withInit)
        GGML_OP_HAS_INIT[op] = true;
    GGML_OP_HAS_FINALIZE[GGML_OP_CROSS_ENTROPY_LOSS] = true;
}

// Asks for 32 or more in both result dimensions and in src1's row length, so a matrix times a
// single vector (dst->ne[1] == 1) stays on the threaded path. Element types are not looked at:
// planNode adds room for a float copy when src0 is not F32. The plan's task count depends on this
// answer, so a kernel that decides differently would run with the wrong number of tasks.
bool ggml_compute_forward_mul_mat_use_blas (const ggml_tensor* src0, const ggml_tensor* src1, const ggml_tensor* dst)
{
    return ggml_is_contiguous (src0) && ggml_is_contiguous (src1) && dst->ne[0] >= 32 && dst->ne[1] >= 32
           && src1->ne[0] >= 32;
}

// ---- Planning ----

namespace
{
// One row of floats per thread when the type is quantized, otherwise nothing. A quantized row of
// 4096 elements with 8 threads takes 4 * 4096 * 8 = 131072 bytes.
size_t quantizedRowWork (ggml_type type, int64_t ne0, int n)
{
    return ggml_is_quantized (type) ? sizeof (float) * size_t (ne0) * size_t (n) : 0;
}

// Meant for values that are not negative: 5 gives (5 + 3) / 4 * 4 = 8, and 8 stays 8.
int64_t roundUpTo4 (int64_t value)
{
    return (value + 3) / 4 * 4;
}

// Tasks of one node and the work-buffer bytes it needs, with n threads.
size_t planNode (const ggml_tensor* node, int n, int& n_tasks)
{
    const ggml_tensor* src0 = node->src[0];
    const ggml_tensor* src1 = node->src[1];
    // The default is one task per thread. Cases that return without touching n_tasks are therefore
    // multi-threaded, and a case for a single-threaded kernel has to set 1 itself.
    n_tasks = n;
    switch (node->op)
    {
        case GGML_OP_DUP:
        // The test is on the destination's type and row length, since it is the node itself that
        // may be quantized here; the additions below test src0 instead.
        case GGML_OP_CPY: return quantizedRowWork (node->type, node->ne[0], n);
        case GGML_OP_ADD:
        case GGML_OP_ADD_AND_TRIM:
        case GGML_OP_ADD1:
        case GGML_OP_OUT_PROD: return quantizedRowWork (src0->type, src0->ne[0], n);
        case GGML_OP_ACC: return quantizedRowWork (src0->type, src1->ne[0], n);
        case GGML_OP_MUL:
        case GGML_OP_SILU_BACK:
        case GGML_OP_NORM:
        case GGML_OP_RMS_NORM:
        case GGML_OP_RMS_NORM_BACK:
        case GGML_OP_GROUP_NORM:
        case GGML_OP_DIAG_MASK_INF:
        case GGML_OP_DIAG_MASK_ZERO:
        case GGML_OP_SOFT_MAX:
        case GGML_OP_SOFT_MAX_BACK:
        case GGML_OP_ROPE:
        case GGML_OP_ROPE_BACK:
        case GGML_OP_CONV_1D_STAGE_0:
        case GGML_OP_CONV_1D_STAGE_1:
        case GGML_OP_CONV_1D_SMALL_KERN:
        case GGML_OP_CONV_1D_SMALL_KERN_BACK_INPUT:
        case GGML_OP_CONV_1D_SMALL_KERN_BACK_FILTER:
        case GGML_OP_CONV_1D_SMALL_KERN_BACK_BIAS:
        case GGML_OP_CONV_1D_SMALL_KERN_REBUILD_INJECT:
        case GGML_OP_CONV_2D_STAGE_0:
        case GGML_OP_CONV_2D_STAGE_1:
        case GGML_OP_ADD_AND_TANH:
        case GGML_OP_ADD_AND_TANH_BACK:
        case GGML_OP_UPSCALE:
        case GGML_OP_ADD_REL_POS:
        case GGML_OP_CROSS_ENTROPY_LOSS_BACK: return 0;
        case GGML_OP_CONCAT:
        case GGML_OP_MUL_MAT:
        {
            if (ggml_compute_forward_mul_mat_use_blas (src0, src1, node))
            {
                // The library call handles the whole product, so one task is enough. The buffer
                // holds a single float matrix of ne[0] * ne[1] elements whatever the outer
                // dimensions are: a 64 x 32 src0 in F16 needs 4 * 64 * 32 = 8192 bytes.
                n_tasks = 1;
                return src0->type != GGML_TYPE_F32 ? sizeof (float) * size_t (src0->ne[0] * src0->ne[1]) : 0;
            }
            // The dot product of src0's type expects its second operand in vec_dot_type. Nothing
            // has to be reserved when src1 already has that type, or when src0's type has no dot
            // product, which the type table marks with GGML_TYPE_COUNT.
            const ggml_type vecDotType = ggml_internal_get_type_traits (src0->type).vec_dot_type;
            if (src1->type == vecDotType || vecDotType == GGML_TYPE_COUNT)
                return 0;
            // Room for one converted copy of the whole of src1, shared by the threads, hence no
            // factor n. With src0 in F16 and src1 holding 1000 F32 elements this is 2 * 1000 / 1 =
            // 2000 bytes. Multiplying before dividing keeps the block arithmetic exact.
            return ggml_type_size (vecDotType) * size_t (ggml_nelements (src1)) / size_t (ggml_blck_size (vecDotType));
        }
        case GGML_OP_CONV_1D:
        case GGML_OP_CONV_TRANSPOSE_1D:
        {
            GGML_ASSERT(node->src[0]->ne[3] == 1);
            GGML_ASSERT(node->src[1]->ne[2] == 1);
            GGML_ASSERT(node->src[1]->ne[3] == 1);
            // The element size follows the kernel tensor's type, src0, because the input is F32 in
            // both accepted pairs. Any other pair of types fails here, at planning, before a
            // thread is started.
            size_t elementSize = 0;
            if (src0->type == GGML_TYPE_F16 && src1->type == GGML_TYPE_F32)
                elementSize = sizeof (ggml_fp16_t);
            else if (src0->type == GGML_TYPE_F32 && src1->type == GGML_TYPE_F32)
                elementSize = sizeof (float);
            else
                GGML_ASSERT(false);
            if (node->op == GGML_OP_CONV_1D)
                return elementSize * size_t (src0->ne[0] * src0->ne[1] * node->ne[0] * node->ne[1]);
            // The transposed form keeps two areas one after the other, one the size of the kernel
            // and one the size of the input, so the sizes are added rather than multiplied.
            return elementSize * size_t (src0->ne[0] * src0->ne[1] * src0->ne[2] + src1->ne[0] * src1->ne[1]);
        }
        case GGML_OP_CONV_2D:
        {
            if (src0->type == GGML_TYPE_F16 && src1->type == GGML_TYPE_F32)
                return sizeof (ggml_fp16_t)
                       * size_t (src0->ne[0] * src0->ne[1] * src0->ne[2] * node->ne[0] * node->ne[1] * node->ne[3]);
            if (src0->type == GGML_TYPE_F32 && src1->type == GGML_TYPE_F32)
                return sizeof (float) * size_t (src1->ne[0] * src1->ne[1] * src1->ne[2]);
            GGML_ASSERT(false);
        }
        case GGML_OP_CONV_TRANSPOSE_2D:
            return sizeof (ggml_fp16_t)
                   * size_t (src0->ne[0] * src0->ne[1] * src0->ne[2] * src0->ne[3]
                             + src1->ne[0] * src1->ne[1] * src1->ne[2]);
        case GGML_OP_FLASH_ATTN:
        case GGML_OP_FLASH_ATTN_BACK:
        {
            if (src1->type != GGML_TYPE_F32 && src1->type != GGML_TYPE_F16)
                return 0;
            // Rows are counted in whole groups of 4 floats. With src1->ne[1] = 10 and 4 threads, r
            // is 12 and the forward form takes 4 * 2 * 12 * 4 = 384 bytes.
            const int64_t r = roundUpTo4 (src1->ne[1]);
            if (node->op == GGML_OP_FLASH_ATTN)
                return sizeof (float) * 2 * size_t (r) * size_t (n);
            // Thread ith's two score rows start at 2·ith·(X + 16) floats, so the last area ends at
            // 2·n·(X + 16) − 16; with the 16·(n − 1) floats added to the plan's largest size, narrow heads
            // (X below 8) need more than 4·X·n of their own.
            const size_t x = size_t (src0->ne[0] > r ? src0->ne[0] : r);
            // With X = 4 and n = 2 the first term gives 32 floats and the second 48. The 16 floats
            // added by ggml_graph_plan make 64, exactly where the last area ends (2 * 2 * 20 -
            // 16). At X = 8 both terms give 64, and above that the first one wins.
            return sizeof (float) * std::max (4 * x * size_t (n), 2 * x * size_t (n) + 16 * size_t (n));
        }
        case GGML_OP_FLASH_FF:
            if (src1->type != GGML_TYPE_F32 && src1->type != GGML_TYPE_F16)
                return 0;
            return sizeof (float) * 2 * size_t (src1->ne[1]) * size_t (n);
        case GGML_OP_UNARY:
        {
            // The unary function is kept in op_params[0], because all of them share one operation
            // number. The four named here are split over the threads; the others run as a single
            // task.
            const auto unary = ggml_unary_op (node->op_params[0]);
            const bool threaded = unary == GGML_UNARY_OP_TANH || unary == GGML_UNARY_OP_GELU
                                  || unary == GGML_UNARY_OP_GELU_QUICK || unary == GGML_UNARY_OP_SILU;
            n_tasks = threaded ? n : 1;
            return 0;
        }
        case GGML_OP_MAP_CUSTOM1:
        case GGML_OP_MAP_CUSTOM2:
        case GGML_OP_MAP_CUSTOM3:
        {
            // The node may ask for a number of tasks, with -1 meaning as many as there are
            // threads. With 4 threads, a request of 2 gives 2, while -1 and 8 both give 4.
            const int32_t requested = node->op_params[2];
            n_tasks = requested != -1 && requested < n ? requested : n;
            return 0;
        }
        // Each thread gets one row of src0 plus one extra element. With 4 threads, a float node
        // and rows of 999 elements that is 4 * 4 * 1000 = 16000 bytes.
        case GGML_OP_CROSS_ENTROPY_LOSS: return ggml_type_size (node->type) * size_t (n) * size_t (src0->ne[0] + 1);
        case GGML_OP_COUNT: GGML_ASSERT(false);
        // Operations not named above run on one thread without a work buffer. A kernel that is
        // made multi-threaded, or that starts to use params' work data, needs a case of its own
        // here.
        default: n_tasks = 1; return 0;
    }
}
} // namespace

// Looks only at shapes, types and parameters, so it can run before the tensors hold their values.
// The plan fits this graph and this thread count; changing either one calls for a new plan. A
// count of zero or less selects GGML_DEFAULT_N_THREADS.
ggml_cplan ggml_graph_plan (const ggml_cgraph* cgraph, int n_threads)
{
    ggml_cplan cplan {};
    if (n_threads <= 0)
        n_threads = GGML_DEFAULT_N_THREADS;

    size_t work_size = 0;
    for (int i = 0; i < cgraph->n_nodes; ++i)
    {
        int n_tasks = 0;
        const size_t cur = planNode (cgraph->nodes[i], n_threads, n_tasks);
        cplan.n_tasks[i] = n_tasks;
        // The largest need is kept, not the sum: nodes run one after another and reuse the same
        // buffer, so nothing in it survives from one node to the next.
        if (cur > work_size)
            work_size = cur;
    }
    // Spare cache lines let kernels space their per-thread areas apart, so that threads do not
    // write to the same line. Four threads add three lines; a plan that needs no buffer stays at
    // zero.
    if (work_size > 0)
        work_size += CACHE_LINE_SIZE * size_t (n_threads - 1);

    cplan.n_threads = n_threads;
    cplan.work_size = work_size;
    // The caller owns the buffer. When work_size is above zero it must store a pointer to at least
    // that many bytes here before calling ggml_graph_compute, which neither allocates nor frees
    // it.
    cplan.work_data = nullptr;
    return cplan;
}

// ---- Dispatch ----

void ggml_compute_forward (ggml_compute_params* params, ggml_tensor* tensor)
{
    // The phase is not examined here: INIT, COMPUTE and FINALIZE all take the same route, and the
    // kernel tells them apart by params->type. An operation needs a case in this switch as well as
    // its entries in planNode and the pass tables.
    GGML_ASSERT(params);
    const ggml_tensor* s0 = tensor->src[0];
    const ggml_tensor* s1 = tensor->src[1];
    switch (tensor->op)
    {
        // These nodes have nothing to calculate. They are leaves or other ways of looking at data
        // that already exists, so their tensor is valid as soon as its source is.
        case GGML_OP_NONE:
        case GGML_OP_RESHAPE:
        case GGML_OP_VIEW:
        case GGML_OP_PERMUTE:
        case GGML_OP_TRANSPOSE: break;
        case GGML_OP_DUP:
        case GGML_OP_CPY:
        case GGML_OP_CONT: ggml_compute_forward_dup (params, tensor->src[0], tensor); break;
        case GGML_OP_ADD: ggml_compute_forward_add (params, tensor->src[0], tensor->src[1], tensor); break;
        case GGML_OP_ADD1: ggml_compute_forward_add1 (params, s0, s1, tensor); break;
        case GGML_OP_ADD_AND_TRIM: ggml_compute_forward_add_and_trim (params, s0, s1, tensor); break;
        case GGML_OP_ADD_AND_TANH: ggml_compute_forward_add_and_tanh (params, s0, s1, tensor); break;
        case GGML_OP_ADD_AND_TANH_BACK: ggml_compute_forward_add_and_tanh_back (params, s0, s1, tensor); break;
        case GGML_OP_CONV_1D_SMALL_KERN:
            ggml_compute_forward_conv_1d_small_kern (params, s0, s1, tensor->src[2], tensor->src[3], tensor);
            break;
        case GGML_OP_CONV_1D_SMALL_KERN_BACK_INPUT:
            ggml_compute_forward_conv_1d_small_kern_back_input (params, s0, s1, tensor->src[2], tensor);
            break;
        case GGML_OP_CONV_1D_SMALL_KERN_BACK_FILTER:
            ggml_compute_forward_conv_1d_small_kern_back_filter (params, s0, s1, tensor);
            break;
        case GGML_OP_CONV_1D_SMALL_KERN_BACK_BIAS:
            ggml_compute_forward_conv_1d_small_kern_back_bias (params, s0, tensor);
            break;
        case GGML_OP_CONV_1D_SMALL_KERN_REBUILD_INJECT:
            ggml_compute_forward_conv_1d_small_kern_rebuild_inject (params, tensor->src, tensor);
            break;
        case GGML_OP_SPECIAL_ADAM_STEP:
            ggml_compute_forward_special_adam_step (params, s0, s1, tensor->src[2], tensor->src[3], tensor);
            break;
        case GGML_OP_ACC: ggml_compute_forward_acc (params, s0, s1, tensor); break;
        case GGML_OP_SUB: ggml_compute_forward_sub (params, s0, s1, tensor); break;
        case GGML_OP_MUL: ggml_compute_forward_mul (params, s0, s1, tensor); break;
        case GGML_OP_DIV: ggml_compute_forward_div (params, s0, s1, tensor); break;
        case GGML_OP_SQR: ggml_compute_forward_sqr (params, s0, tensor); break;
        case GGML_OP_SQRT: ggml_compute_forward_sqrt (params, s0, tensor); break;
        case GGML_OP_LOG: ggml_compute_forward_log (params, s0, tensor); break;
        case GGML_OP_SUM: ggml_compute_forward_sum (params, s0, tensor); break;
        case GGML_OP_SUM_ROWS: ggml_compute_forward_sum_rows (params, s0, tensor); break;
        case GGML_OP_MEAN: ggml_compute_forward_mean (params, s0, tensor); break;
        case GGML_OP_ARGMAX: ggml_compute_forward_argmax (params, s0, tensor); break;
        case GGML_OP_REPEAT: ggml_compute_forward_repeat (params, s0, tensor); break;
        case GGML_OP_REPEAT_BACK: ggml_compute_forward_repeat_back (params, s0, tensor); break;
        case GGML_OP_CONCAT: ggml_compute_forward_concat (params, s0, s1, tensor); break;
        case GGML_OP_SILU_BACK: ggml_compute_forward_silu_back (params, s0, s1, tensor); break;
        case GGML_OP_NORM: ggml_compute_forward_norm (params, s0, tensor); break;
        case GGML_OP_RMS_NORM: ggml_compute_forward_rms_norm (params, s0, tensor); break;
        case GGML_OP_RMS_NORM_BACK: ggml_compute_forward_rms_norm_back (params, s0, s1, tensor); break;
        case GGML_OP_GROUP_NORM: ggml_compute_forward_group_norm (params, s0, tensor); break;
        case GGML_OP_MUL_MAT: ggml_compute_forward_mul_mat (params, s0, s1, tensor); break;
        case GGML_OP_OUT_PROD: ggml_compute_forward_out_prod (params, s0, s1, tensor); break;
        case GGML_OP_CLAMP: ggml_compute_forward_clamp (params, s0, tensor); break;
        case GGML_OP_ROPE: ggml_compute_forward_rope (params, s0, s1, tensor); break;
        case GGML_OP_ROPE_BACK: ggml_compute_forward_rope_back (params, s0, s1, tensor); break;
        case GGML_OP_ALIBI: ggml_compute_forward_alibi (params, s0, tensor); break;
        case GGML_OP_CONV_1D: ggml_compute_forward_conv_1d (params, s0, s1, tensor); break;
        case GGML_OP_CONV_1D_STAGE_0: ggml_compute_forward_conv_1d_stage_0 (params, s0, s1, tensor); break;
        case GGML_OP_CONV_1D_STAGE_1: ggml_compute_forward_conv_1d_stage_1 (params, s0, s1, tensor); break;
        case GGML_OP_CONV_TRANSPOSE_1D: ggml_compute_forward_conv_transpose_1d (params, s0, s1, tensor); break;
        case GGML_OP_CONV_2D: ggml_compute_forward_conv_2d (params, s0, s1, tensor); break;
        case GGML_OP_CONV_2D_STAGE_0: ggml_compute_forward_conv_2d_stage_0 (params, s0, s1, tensor); break;
        case GGML_OP_CONV_2D_STAGE_1: ggml_compute_forward_conv_2d_stage_1 (params, s0, s1, tensor); break;
        case GGML_OP_CONV_TRANSPOSE_2D: ggml_compute_forward_conv_transpose_2d (params, s0, s1, tensor); break;
        case GGML_OP_POOL_1D: ggml_compute_forward_pool_1d (params, s0, tensor); break;
        case GGML_OP_POOL_2D: ggml_compute_forward_pool_2d (params, s0, tensor); break;
        case GGML_OP_UPSCALE: ggml_compute_forward_upscale (params, s0, tensor); break;
        case GGML_OP_FLASH_ATTN:
        case GGML_OP_FLASH_ATTN_BACK:
        {
            const int32_t t = tensor->op_params[0];
            // The flag travels as an integer in op_params. Any value other than 0 or 1 means the
            // parameters were not set for this operation, so it is refused rather than taken as
            // true.
            GGML_ASSERT(t == 0 || t == 1);
            if (tensor->op == GGML_OP_FLASH_ATTN)
                ggml_compute_forward_flash_attn (params, s0, s1, tensor->src[2], t != 0, tensor);
            else
                ggml_compute_forward_flash_attn_back (params, s0, s1, tensor->src[2], tensor->src[3], t != 0, tensor);
            break;
        }
        case GGML_OP_FLASH_FF:
            ggml_compute_forward_flash_ff (params, s0, s1, tensor->src[2], tensor->src[3], tensor->src[4], tensor);
            break;
        case GGML_OP_WIN_PART: ggml_compute_forward_win_part (params, s0, tensor); break;
        case GGML_OP_WIN_UNPART: ggml_compute_forward_win_unpart (params, s0, tensor); break;
        case GGML_OP_SCALE: ggml_compute_forward_scale (params, s0, s1, tensor); break;
        case GGML_OP_SET: ggml_compute_forward_set (params, s0, s1, tensor); break;
        case GGML_OP_GET_ROWS: ggml_compute_forward_get_rows (params, s0, s1, tensor); break;
        case GGML_OP_GET_ROWS_BACK: ggml_compute_forward_get_rows_back (params, s0, s1, tensor); break;
        case GGML_OP_DIAG: ggml_compute_forward_diag (params, s0, tensor); break;
        case GGML_OP_DIAG_MASK_INF: ggml_compute_forward_diag_mask_inf (params, s0, tensor); break;
        case GGML_OP_DIAG_MASK_ZERO: ggml_compute_forward_diag_mask_zero (params, s0, tensor); break;
        case GGML_OP_SOFT_MAX: ggml_compute_forward_soft_max (params, s0, tensor); break;
        case GGML_OP_SOFT_MAX_BACK: ggml_compute_forward_soft_max_back (params, s0, s1, tensor); break;
        case GGML_OP_GET_REL_POS: ggml_compute_forward_get_rel_pos (params, s0, tensor); break;
        case GGML_OP_ADD_REL_POS: ggml_compute_forward_add_rel_pos (params, s0, s1, tensor->src[2], tensor); break;
        case GGML_OP_UNARY: ggml_compute_forward_unary (params, s0, tensor); break;
        case GGML_OP_MAP_UNARY:
        {
            ggml_unary_op_f32_t fun;
            // The function pointer is stored as raw bytes in the integer array op_params. Copying
            // it out avoids reading the array through a pointer of another type. The function must
            // still exist when the graph is computed, not just when it is built.
            std::memcpy (&fun, tensor->op_params, sizeof (fun));
            ggml_compute_forward_map_unary (params, s0, tensor, fun);
            break;
        }
        case GGML_OP_MAP_BINARY:
        {
            ggml_binary_op_f32_t fun;
            std::memcpy (&fun, tensor->op_params, sizeof (fun));
            ggml_compute_forward_map_binary (params, s0, s1, tensor, fun);
            break;
        }
        // The six custom forms share one kernel that gets only the tensor, so their function and
        // sources have to be found through it. For the _F32 forms planNode falls to its default
        // and gives one task; the other three may ask for more.
        case GGML_OP_MAP_CUSTOM1_F32:
        case GGML_OP_MAP_CUSTOM2_F32:
        case GGML_OP_MAP_CUSTOM3_F32:
        case GGML_OP_MAP_CUSTOM1:
        case GGML_OP_MAP_CUSTOM2:
        case GGML_OP_MAP_CUSTOM3: ggml_compute_forward_map_custom (params, tensor); break;
        case GGML_OP_CROSS_ENTROPY_LOSS: ggml_compute_forward_cross_entropy_loss (params, s0, s1, tensor); break;
        case GGML_OP_CROSS_ENTROPY_LOSS_BACK:
            ggml_compute_forward_cross_entropy_loss_back (params, s0, s1, tensor->src[2], tensor);
            break;
        // The kernels of the other operations are not part of this library yet.
        default: GGML_ASSERT(false);
    }
}

// ---- Execution ----

namespace
{
struct ComputeStateShared
{
    // Borrowed pointers, as is cplan below. They stay valid for the workers because
    // ggml_graph_compute joins every thread before it returns.
    const ggml_cgraph* cgraph;
    const ggml_cplan* cplan;
    int64_t perf_node_start_cycles;
    int64_t perf_node_start_time_us;
    int32_t n_threads;
    // Threads that have not yet reached the barrier. It counts down from n_threads to 0 and is
    // refilled by the last thread before the next node is published.
    std::atomic<int32_t> n_active;
    // Index of the published node: -1 before the first one, n_nodes or more once the graph is
    // finished.
    std::atomic<int32_t> node_n;
    // Threads asleep (or about to sleep) on `published`; the publisher takes `sleep_lock` only when there are.
    std::atomic<int32_t> n_sleeping;
    // Guards the step from checking node_n to sleeping, not node_n itself, which is atomic and is
    // written without this lock.
    std::mutex sleep_lock;
    std::condition_variable published;
};

// Short waits (the threads of a balanced node arrive close together) are spun; this many polls before the
// thread sleeps: where a pause takes some 140 cycles, about 280,000 cycles (near a tenth of a millisecond
// at 3 GHz).
constexpr int spinPolls = 2000;

// Tells the processor that this is a waiting loop, which saves power and leaves more of a shared
// core to its other hardware thread. On other architectures the body is empty and the loop simply
// polls.
inline void relaxCpu()
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#elif defined(__aarch64__)
    __asm__ __volatile__("yield");
#endif
}

// Waits until node_n differs from `seen` and returns it.
int32_t waitForNextNode (ComputeStateShared& shared, int32_t seen)
{
    for (int i = 0; i < spinPolls; ++i)
    {
        // In normal running a waiter cannot miss a node: the next one is published only after all
        // n_threads have arrived, and this thread is among them.
        const int32_t now = shared.node_n.load();
        if (now != seen)
            return now;
        relaxCpu();
    }
    // Held from before the sleeper is counted until wait() releases it. A publisher that sees the
    // count and takes the same lock thus gets through only when this thread is asleep or has left.
    std::unique_lock<std::mutex> guard (shared.sleep_lock);
    // Counted before node_n is read again (both sequentially consistent): a publisher that stores node_n
    // and then finds no sleeper is one whose value this read sees.
    shared.n_sleeping.fetch_add (1);
    int32_t now = shared.node_n.load();
    // A condition variable can wake without a notification, so the node number decides, not the
    // wake-up.
    while (now == seen)
    {
        shared.published.wait (guard);
        now = shared.node_n.load();
    }
    shared.n_sleeping.fetch_sub (1);
    return now;
}

// Called after every change of node_n.
void wakeSleepers (ComputeStateShared& shared)
{
    // The usual case for balanced nodes: everyone is still spinning, and publishing costs one
    // atomic read instead of a lock and a system call.
    if (shared.n_sleeping.load() == 0)
        return;
    {
        // Taking the lock orders the store before a sleeper's wait: one that counted itself is either
        // waiting already or has not yet read node_n.
        const std::lock_guard<std::mutex> guard (shared.sleep_lock);
    }
    // Notified after the lock is released, so woken threads do not run straight into it. Every
    // sleeper has to wake, since each must take part in the next barrier.
    shared.published.notify_all();
}

// What one thread is started with. Its address is passed to pthread_create, so the vector holding
// these records must not grow or move while threads run.
struct ComputeState
{
    pthread_t thrd;
    int32_t ith;
    ComputeStateShared* shared;
};

// Each thread asks at the top of its loop, so a callback can be entered by several threads at once
// and must allow that. A plan without a callback is never aborted.
bool abortRequested (const ggml_cplan* cplan)
{
    return cplan->abort_callback != nullptr && cplan->abort_callback (cplan->abort_callback_data);
}

// Changes only the phase; nth and the other fields stay as the caller left them and must already
// fit this node.
void runPhase (ggml_compute_params& params, ggml_task_type type, ggml_tensor* node)
{
    params.type = type;
    ggml_compute_forward (&params, node);
}

// The loop of every thread, the caller's included: arrive at the barrier, get the next multi-task
// node, compute this thread's share, arrive again. Each thread keeps its own node_n to tell a new
// node from the one it has just left.
int computeThread (ComputeState* state)
{
    ComputeStateShared* const shared = state->shared;
    const ggml_cgraph* const cgraph = shared->cgraph;
    const ggml_cplan* const cplan = shared->cplan;
    const int n_threads = shared->n_threads;
    int node_n = -1;

    while (true)
    {
        if (abortRequested (cplan))
        {
            shared->node_n.fetch_add (1);
            wakeSleepers (*shared);
            return 1;
        }

        // fetch_sub returns the value before the subtraction. With four threads the arrivals see
        // 4, 3, 2 and 1, so exactly one of them takes this branch, whichever is slowest.
        if (shared->n_active.fetch_sub (1) == 1)
        {
            // The last thread to arrive completes the previous node and runs every single-task node up to
            // the next multi-task one.
            ggml_compute_params params { GGML_TASK_FINALIZE, 0, 0, cplan->work_size, cplan->work_data };
            // At the first meeting no node has been computed yet, and -1 is not a valid index.
            // From then on, reaching this point means that all shares of the node are done, which
            // FINALIZE relies on.
            if (node_n != -1)
            {
                ggml_tensor* node = cgraph->nodes[node_n];
                if (GGML_OP_HAS_FINALIZE[node->op])
                {
                    params.nth = cplan->n_tasks[node_n];
                    runPhase (params, GGML_TASK_FINALIZE, node);
                }
                // An ordinary increment is enough, because the other threads are waiting at the
                // barrier while this one works.
                node->perf_runs++;
            }

            // With task counts 1, 1, 4 this thread computes nodes 0 and 1 alone, runs INIT for
            // node 2 if it has one, and leaves the loop with node_n = 2. Single-task nodes thus
            // cost no barrier, and with one thread the whole graph can run inside this loop.
            while (++node_n < cgraph->n_nodes)
            {
                ggml_tensor* node = cgraph->nodes[node_n];
                const int n_tasks = cplan->n_tasks[node_n];
                params.nth = n_tasks;
                if (GGML_OP_HAS_INIT[node->op])
                    runPhase (params, GGML_TASK_INIT, node);
                // INIT has finished before the node is published, so no thread can start COMPUTE
                // on a half-prepared work buffer.
                if (n_tasks != 1)
                    break;
                runPhase (params, GGML_TASK_COMPUTE, node);
                if (GGML_OP_HAS_FINALIZE[node->op])
                    runPhase (params, GGML_TASK_FINALIZE, node);
                node->perf_runs++;
                if (abortRequested (cplan))
                    break;
            }

            // The order matters: a released thread may come back to the barrier at once. Were
            // node_n published first, it could decrement the old count of 0, and the refill would
            // then wipe out its arrival.
            shared->n_active.exchange (n_threads);
            shared->node_n.exchange (node_n);
            wakeSleepers (*shared);
        }
        else
            node_n = waitForNextNode (*shared, node_n);

        // Also ends a graph without nodes, where the first step takes node_n from -1 to 0.
        if (node_n >= cgraph->n_nodes)
            return 0;

        ggml_tensor* node = cgraph->nodes[node_n];
        const int n_tasks = cplan->n_tasks[node_n];
        // All threads receive the same work buffer. Kernels keep out of each other's way by
        // deriving their areas from ith and nth.
        ggml_compute_params params { GGML_TASK_COMPUTE, state->ith, n_tasks, cplan->work_size, cplan->work_data };
        // A node may have fewer tasks than there are threads. The surplus ones skip the work but
        // still go back to the barrier, whose count includes them.
        if (state->ith < n_tasks)
            ggml_compute_forward (&params, node);
    }
}

void* computeThreadEntry (void* data)
{
    computeThread (static_cast<ComputeState*> (data));
    return nullptr;
}
} // namespace

// Blocks until the graph is done. The plan must have been made for this graph, as its task counts
// are matched to the nodes by index alone.
void ggml_graph_compute (ggml_cgraph* cgraph, ggml_cplan* cplan)
{
    GGML_ASSERT(cplan);
    GGML_ASSERT(cplan->n_threads > 0);
    if (cplan->work_size > 0)
        GGML_ASSERT(cplan->work_data);
    // A task count of zero would let every thread skip the node and leave its result unwritten.
    // Leaves are exempt because they have nothing to compute.
    for (int i = 0; i < cgraph->n_nodes; ++i)
        if (cgraph->nodes[i]->op != GGML_OP_NONE)
            GGML_ASSERT(cplan->n_tasks[i] > 0);

    // Worker threads cannot be unwound: a failure inside the computation stops the process.
    ggml_no_unwind_scope noUnwind;

    const int n_threads = cplan->n_threads;
    ComputeStateShared shared;
    shared.cgraph = cgraph;
    shared.cplan = cplan;
    shared.perf_node_start_cycles = 0;
    shared.perf_node_start_time_us = 0;
    shared.n_threads = n_threads;
    // All shared fields are set before the first pthread_create, which makes them visible to the
    // new threads. The -1 matches the node number each thread starts from.
    shared.n_active.store (n_threads);
    shared.node_n.store (-1);
    shared.n_sleeping.store (0);

    // One record per thread; a computation never has more threads than its plan, which is sized by the caller.
    std::vector<ComputeState> workers (static_cast<size_t> (n_threads));
    for (int j = 0; j < n_threads; ++j)
        workers[size_t (j)] = ComputeState { pthread_t {}, j, &shared };

    // Starts at 1 because the calling thread serves as worker 0; with one thread nothing is
    // created.
    for (int j = 1; j < n_threads; ++j)
    {
        const int rc = pthread_create (&workers[size_t (j)].thrd, nullptr, computeThreadEntry, &workers[size_t (j)]);
        // The barrier counts on every planned thread, so carrying on with one missing would leave
        // the others waiting forever.
        GGML_ASSERT(rc == 0);
    }
    computeThread (&workers[0]);
    // The workers use `shared` and `workers`, both local to this call, so every one of them must
    // have ended before it returns.
    for (int j = 1; j < n_threads; ++j)
    {
        const int rc = pthread_join (workers[size_t (j)].thrd, nullptr);
        GGML_ASSERT(rc == 0);
    }

    cgraph->perf_runs++;
}
