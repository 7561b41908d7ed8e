#pragma once

// Vector routines of the processor kernels. Strides count elements and may be 0 (the element is
// repeated) or negative; the operand order is fixed: the subtraction and division take the subtrahend
// and the divisor first.

#include <cstddef>

typedef long ggml_vstride;

// c = a + b
void ggml_vadd (const float* a, ggml_vstride ia, const float* b, ggml_vstride ib, float* c, ggml_vstride ic, size_t n);
// c = a - b (b first)
void ggml_vsub (const float* b, ggml_vstride ib, const float* a, ggml_vstride ia, float* c, ggml_vstride ic, size_t n);
// c = a * b
void ggml_vmul (const float* a, ggml_vstride ia, const float* b, ggml_vstride ib, float* c, ggml_vstride ic, size_t n);
// c = a / b (b first)
void ggml_vdiv (const float* b, ggml_vstride ib, const float* a, ggml_vstride ia, float* c, ggml_vstride ic, size_t n);
// c = a * *b
void ggml_vsmul (const float* a, ggml_vstride ia, const float* b, float* c, ggml_vstride ic, size_t n);
// *c = the single-precision sum of the n elements (0 for none)
void ggml_sve (const float* a, ggml_vstride ia, float* c, size_t n);
// *c = the largest of the n elements (minus infinity for none)
void ggml_maxv (const float* a, ggml_vstride ia, float* c, size_t n);

// y[i] = tanh (x[i]) for *n values (in place allowed): within 2 units in the last place, odd, exactly
// +-1 from |x| = 10 on, NaN for NaN. Vector width chosen from the processor (forcible through
// Norvex::SimdDispatch); every width gives the same results.
void ggml_vtanhf (float* y, const float* x, const int* n);
