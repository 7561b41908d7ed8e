#pragma once

// Half precision and the block-quantized element types: conversions, row routines and the row dot
// products the type table points at.

#include "tensor/ggml.h"

#include <cstdint>

#define QK4_0 32
#define QK4_1 32
#define QK5_0 32
#define QK5_1 32
#define QK8_0 32
#define QK8_1 32

#pragma pack(push, 1)
struct block_q4_0
{
    ggml_fp16_t d;
    uint8_t qs[QK4_0 / 2];
};
struct block_q4_1
{
    ggml_fp16_t d;
    ggml_fp16_t m;
    uint8_t qs[QK4_1 / 2];
};
struct block_q5_0
{
    ggml_fp16_t d;
    uint8_t qh[4];
    uint8_t qs[QK5_0 / 2];
};
struct block_q5_1
{
    ggml_fp16_t d;
    ggml_fp16_t m;
    uint8_t qh[4];
    uint8_t qs[QK5_1 / 2];
};
struct block_q8_0
{
    ggml_fp16_t d;
    int8_t qs[QK8_0];
};
struct block_q8_1
{
    float d;
    float s;
    int8_t qs[QK8_1];
};
#pragma pack(pop)

static_assert (sizeof (block_q4_0) == 18);
static_assert (sizeof (block_q4_1) == 20);
static_assert (sizeof (block_q5_0) == 22);
static_assert (sizeof (block_q5_1) == 24);
static_assert (sizeof (block_q8_0) == 34);
static_assert (sizeof (block_q8_1) == 40);

// Round to nearest even; beyond the half range infinity; NaN becomes 0x7E00 with the input's sign.
ggml_fp16_t ggml_compute_fp32_to_fp16 (float f);
// Exact; at run time half values are read through the table instead.
float ggml_compute_fp16_to_fp32 (ggml_fp16_t h);

void ggml_fp16_to_fp32_row (const ggml_fp16_t* x, float* y, int n);
void ggml_fp32_to_fp16_row (const float* x, ggml_fp16_t* y, int n);

void quantize_row_q4_0_reference (const float* x, block_q4_0* y, int k);
void quantize_row_q4_1_reference (const float* x, block_q4_1* y, int k);
void quantize_row_q5_0_reference (const float* x, block_q5_0* y, int k);
void quantize_row_q5_1_reference (const float* x, block_q5_1* y, int k);
void quantize_row_q8_0_reference (const float* x, block_q8_0* y, int k);
void quantize_row_q8_1_reference (const float* x, block_q8_1* y, int k);

void quantize_row_q4_0 (const float* x, void* y, int k);
void quantize_row_q4_1 (const float* x, void* y, int k);
void quantize_row_q5_0 (const float* x, void* y, int k);
void quantize_row_q5_1 (const float* x, void* y, int k);
void quantize_row_q8_0 (const float* x, void* y, int k);
void quantize_row_q8_1 (const float* x, void* y, int k);

void dequantize_row_q4_0 (const block_q4_0* x, float* y, int k);
void dequantize_row_q4_1 (const block_q4_1* x, float* y, int k);
void dequantize_row_q5_0 (const block_q5_0* x, float* y, int k);
void dequantize_row_q5_1 (const block_q5_1* x, float* y, int k);
void dequantize_row_q8_0 (const block_q8_0* x, float* y, int k);

void ggml_vec_dot_f32 (int n, float* s, const float* x, const float* y);
void ggml_vec_dot_f16 (int n, float* s, const ggml_fp16_t* x, const ggml_fp16_t* y);
void ggml_vec_dot_q4_0_q8_0 (int n, float* s, const void* vx, const void* vy);
void ggml_vec_dot_q4_1_q8_1 (int n, float* s, const void* vx, const void* vy);
void ggml_vec_dot_q5_0_q8_0 (int n, float* s, const void* vx, const void* vy);
void ggml_vec_dot_q5_1_q8_1 (int n, float* s, const void* vx, const void* vy);
void ggml_vec_dot_q8_0_q8_0 (int n, float* s, const void* vx, const void* vy);

// The calling thread's share of C (m x n, row length n) = A (m rows of k) times B (n rows of k) transposed.
void gemm_f16_out_f32 (int64_t m, int64_t n, int64_t k, const ggml_fp16_t* A, const ggml_fp16_t* B, float* C, int ith,
                       int nth);
