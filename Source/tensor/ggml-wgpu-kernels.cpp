// The WGSL text of the WebGPU back-end: four pieces every module starts with (bindings, the parameter
// record and index helpers; linear readers and writers; indexed writers and the element count; packed
// half-precision helpers) and one text per kernel. F16 operands are read from their bindings two halves per
// 32-bit word; all arithmetic is done in f32.

#include "tensor/ggml-wgpu.h"

// clang-format off
const char* const ggml_wgpu_kernel_names[GGML_WGPU_KERNEL_COUNT] = {
    "silu",
    "conv_1d_small_kern",
    "conv_1d_small_kern_pf16",
    "conv_1d_small_kern_simpl",
    "conv_1d_small_kern_no_offsets",
    "conv_1d_small_kern_no_offset_small_dil",
    "conv_1d_small_kern_div_no_offs_pf16",
    "add_and_trim",
    "add_and_trim_pf16",
    "scale",
    "scale_pf16",
    "scale_inplace",
    "scale_inplace_pf16",
    "sub",
    "sub_pf16",
    "sqr",
    "sqr_pf16",
    "sum",
    "sum_pf16",
    "repeat",
    "repeat_pf16",
    "mul",
    "mul_pf16",
    "conv_1d_small_kern_back_filter",
    "conv_1d_small_kern_back_filter_pf16",
    "conv_1d_small_kern_back_input",
    "conv_1d_small_kern_back_input_pf16",
    "conv_1d_small_kern_back_input_large_dil",
    "acc",
    "acc_pf16",
    "add_and_tanh_back",
    "add_and_tanh_back_pf16",
    "add",
    "add_pf16",
    "conv_1d_small_kern_back_bias",
    "conv_1d_small_kern_back_bias_pf16",
    "special_adam_step",
    "special_adam_step_pf16",
    "special_adam_step_inplace",
    "conv_1d_small_kern_back_bias_stage1",
    "conv_1d_small_kern_back_bias_stage2",
    "conv_1d_small_kern_back_filter_stage1",
    "conv_1d_small_kern_back_filter_stage2",
    "conv_1d_small_kern_back_filter_nk1",
};

// The record layout has to match the host's parameter slot byte for byte. A TensorDimensionParam
// takes 48 bytes, 16 each for ne, nb and the padded offset; six sources and the destination make 7
// * 48 = 336, where params begins, and its three vec4i bring the total to 384. The strides are in
// elements, as describe writes them, and fillRecord supplies the first two params vectors.
const char* const ggml_wgpu_prefix_texts[4] = {
    R"wgsl(
struct TensorDimensionParam {
    ne: vec4i,
    nb: vec4u,
    @size(16) offset: u32,
};

struct TensorDimensionParams {
    src: array<TensorDimensionParam, 6>,
    dst: TensorDimensionParam,
    params: array<vec4i, 3>,
};

@group(0) @binding(0) var<storage, read_write> src0: array<f32>;
@group(0) @binding(0) var<storage, read_write> src0_v4: array<vec4f>;
@group(0) @binding(1) var<storage, read_write> src1: array<f32>;
@group(0) @binding(1) var<storage, read_write> src1_v4: array<vec4f>;
@group(0) @binding(2) var<storage, read_write> src2: array<f32>;
@group(0) @binding(2) var<storage, read_write> src2_v4: array<vec4f>;
@group(0) @binding(3) var<storage, read_write> src3: array<f32>;
@group(0) @binding(3) var<storage, read_write> src3_v4: array<vec4f>;
@group(0) @binding(4) var<storage, read_write> src4: array<f32>;
@group(0) @binding(4) var<storage, read_write> src4_v4: array<vec4f>;
@group(0) @binding(5) var<storage, read_write> src5: array<f32>;
@group(0) @binding(5) var<storage, read_write> src5_v4: array<vec4f>;
@group(0) @binding(6) var<storage, read_write> dst: array<f32>;
@group(0) @binding(6) var<storage, read_write> dst_v4: array<vec4f>;
@group(0) @binding(7) var<uniform> tensor_dimension_params: TensorDimensionParams;

fn calc_src_idx(x: u32, y: u32, z: u32, idx: u32) -> u32 {
    return x + y * tensor_dimension_params.src[idx].nb[1] + z * tensor_dimension_params.src[idx].nb[2];
}

fn calc_dst_idx(x: u32, y: u32, z: u32) -> u32 {
    return x + y * tensor_dimension_params.dst.nb[1] + z * tensor_dimension_params.dst.nb[2];
}

)wgsl",
    R"wgsl(
fn get_src0_lin(x: u32) -> f32 {
    return src0[x];
}

fn set_src0_lin(x: u32, v: f32) {
    src0[x] = v;
}

fn get_src0(x: u32, y: u32, z: u32) -> f32 {
    return src0[calc_src_idx(x, y, z, 0u)];
}

fn get_src1_lin(x: u32) -> f32 {
    return src1[x];
}

fn set_src1_lin(x: u32, v: f32) {
    src1[x] = v;
}

fn get_src1(x: u32, y: u32, z: u32) -> f32 {
    return src1[calc_src_idx(x, y, z, 1u)];
}

fn get_src2_lin(x: u32) -> f32 {
    return src2[x];
}

fn set_src2_lin(x: u32, v: f32) {
    src2[x] = v;
}

fn get_src2(x: u32, y: u32, z: u32) -> f32 {
    return src2[calc_src_idx(x, y, z, 2u)];
}

fn get_src3_lin(x: u32) -> f32 {
    return src3[x];
}

fn set_src3_lin(x: u32, v: f32) {
    src3[x] = v;
}

fn get_src3(x: u32, y: u32, z: u32) -> f32 {
    return src3[calc_src_idx(x, y, z, 3u)];
}

fn get_src4_lin(x: u32) -> f32 {
    return src4[x];
}

fn set_src4_lin(x: u32, v: f32) {
    src4[x] = v;
}

fn get_src4(x: u32, y: u32, z: u32) -> f32 {
    return src4[calc_src_idx(x, y, z, 4u)];
}

fn get_src5_lin(x: u32) -> f32 {
    return src5[x];
}

fn set_src5_lin(x: u32, v: f32) {
    src5[x] = v;
}

fn get_src5(x: u32, y: u32, z: u32) -> f32 {
    return src5[calc_src_idx(x, y, z, 5u)];
}

fn get_dst_lin(x: u32) -> f32 {
    return dst[x];
}

fn set_dst_lin(x: u32, v: f32) {
    dst[x] = v;
}

fn get_dst(x: u32, y: u32, z: u32) -> f32 {
    return dst[calc_dst_idx(x, y, z)];
}

)wgsl",
    R"wgsl(
fn set_dst(x: u32, y: u32, z: u32, v: f32) {
    dst[calc_dst_idx(x, y, z)] = v;
}

fn set_src0(x: u32, y: u32, z: u32, v: f32) {
    src0[calc_src_idx(x, y, z, 0u)] = v;
}

fn set_src1(x: u32, y: u32, z: u32, v: f32) {
    src1[calc_src_idx(x, y, z, 1u)] = v;
}

fn set_src2(x: u32, y: u32, z: u32, v: f32) {
    src2[calc_src_idx(x, y, z, 2u)] = v;
}

fn set_src3(x: u32, y: u32, z: u32, v: f32) {
    src3[calc_src_idx(x, y, z, 3u)] = v;
}

fn set_src4(x: u32, y: u32, z: u32, v: f32) {
    src4[calc_src_idx(x, y, z, 4u)] = v;
}

fn set_src5(x: u32, y: u32, z: u32, v: f32) {
    src5[calc_src_idx(x, y, z, 5u)] = v;
}

fn num_el_dst() -> u32 {
    let d = tensor_dimension_params.dst;
    return (d.nb[1] / d.nb[0]) * u32(d.ne[1] * d.ne[2] * d.ne[3]);
}

)wgsl",
    R"wgsl(
fn unpack_word(w: f32) -> vec2f {
    return unpack2x16float(bitcast<u32>(w));
}

fn pack_word(v: vec2f) -> f32 {
    return bitcast<f32>(pack2x16float(v));
}

fn get_src0_lin_pf16(x: u32) -> f32 {
    return unpack_word(src0[x / 2u])[x % 2u];
}

fn get_src0_pf16(x: u32, y: u32, z: u32) -> f32 {
    return get_src0_lin_pf16(calc_src_idx(x, y, z, 0u));
}

fn get_src1_lin_pf16(x: u32) -> f32 {
    return unpack_word(src1[x / 2u])[x % 2u];
}

fn get_src1_pf16(x: u32, y: u32, z: u32) -> f32 {
    return get_src1_lin_pf16(calc_src_idx(x, y, z, 1u));
}

fn get_src2_lin_pf16(x: u32) -> f32 {
    return unpack_word(src2[x / 2u])[x % 2u];
}

fn get_src2_pf16(x: u32, y: u32, z: u32) -> f32 {
    return get_src2_lin_pf16(calc_src_idx(x, y, z, 2u));
}

fn get_src3_lin_pf16(x: u32) -> f32 {
    return unpack_word(src3[x / 2u])[x % 2u];
}

fn get_src3_pf16(x: u32, y: u32, z: u32) -> f32 {
    return get_src3_lin_pf16(calc_src_idx(x, y, z, 3u));
}

fn get_src4_lin_pf16(x: u32) -> f32 {
    return unpack_word(src4[x / 2u])[x % 2u];
}

fn get_src4_pf16(x: u32, y: u32, z: u32) -> f32 {
    return get_src4_lin_pf16(calc_src_idx(x, y, z, 4u));
}

fn get_src5_lin_pf16(x: u32) -> f32 {
    return unpack_word(src5[x / 2u])[x % 2u];
}

fn get_src5_pf16(x: u32, y: u32, z: u32) -> f32 {
    return get_src5_lin_pf16(calc_src_idx(x, y, z, 5u));
}

fn get_dst_lin_pf16(x: u32) -> f32 {
    return unpack_word(dst[x / 2u])[x % 2u];
}

fn set_dst_lin_pf16(x: u32, v: f32) {
    var pair = unpack_word(dst[x / 2u]);
    pair[x % 2u] = v;
    dst[x / 2u] = pack_word(pair);
}

fn set_dst_pf16(x: u32, y: u32, z: u32, v: f32) {
    set_dst_lin_pf16(calc_dst_idx(x, y, z), v);
}

)wgsl",
};

// Indexed by kernel_index and parallel to ggml_wgpu_kernel_names. The workgroup size and samples
// per invocation written here are the divisors used in chooseKernels and chooseConvolution, so
// both sides change together. Because the group count is rounded up, kernels start with a range
// check: 1000 samples in groups of 256 run 1024 invocations, and the last 24 must return before
// they write past the row.
const char* const ggml_wgpu_kernel_texts[GGML_WGPU_KERNEL_COUNT] = {
    R"wgsl(
@compute @workgroup_size(1)
fn kernel_silu(@builtin(global_invocation_id) global_id: vec3u, @builtin(workgroup_id) wg_id: vec3u, @builtin(local_invocation_id) local_id: vec3u) {
    let x = global_id.x;
    let v = src0[x];
    dst[x] = v / (1.0 + exp(-v));
}
)wgsl",
    R"wgsl(
@compute @workgroup_size(256)
fn kernel_conv_1d_small_kern(@builtin(global_invocation_id) global_id: vec3u, @builtin(workgroup_id) wg_id: vec3u, @builtin(local_invocation_id) local_id: vec3u) {
    let s0 = u32(tensor_dimension_params.params[0][0]);
    let p0 = u32(tensor_dimension_params.params[0][1]);
    let d0 = u32(tensor_dimension_params.params[0][2]);
    let apply_tanh = tensor_dimension_params.params[0][3] != 0;
    let has_bias = tensor_dimension_params.params[1][0] != 0;
    let has_inject_signal = tensor_dimension_params.params[1][1] != 0;
    let nk = u32(tensor_dimension_params.src[0].ne[2]);
    let input_channels = u32(tensor_dimension_params.src[0].ne[1]);
    let output_channels = u32(tensor_dimension_params.dst.ne[1]);
    let input_len = u32(tensor_dimension_params.src[1].ne[0]);
    let output_len = u32(tensor_dimension_params.dst.ne[0]);
    let num_batches = u32(tensor_dimension_params.dst.ne[2]);
    let inject_len = u32(tensor_dimension_params.src[3].ne[0]);
    let w_nb1 = tensor_dimension_params.src[0].nb[1];
    let w_nb2 = tensor_dimension_params.src[0].nb[2];
    let s_nb1 = tensor_dimension_params.src[1].nb[1];
    let s_nb2 = tensor_dimension_params.src[1].nb[2];
    let x = global_id.x;
    let y = global_id.y;
    let z = global_id.z;
    if (x >= output_len || y >= output_channels || z >= num_batches) {
        return;
    }
    let real_input_len = s0 * (output_len - 1u) + d0 * (nk - 1u) + 1u - 2u * p0;
    var acc = 0.0;
    if (has_bias) {
        acc += get_src2(0u, y, 0u);
    }
    if (has_inject_signal) {
        acc += get_src3(inject_len - output_len + x, y, z);
    }
    let base = input_len - real_input_len + x + z * s_nb2;
    for (var ik = 0u; ik < nk; ik++) {
        for (var ic = 0u; ic < input_channels; ic++) {
            acc += src1[base + ik * d0 + ic * s_nb1] * src0[y + ik * w_nb2 + ic * w_nb1];
        }
    }
    if (apply_tanh) {
        acc = tanh(clamp(acc, -20.0, 20.0));
    }
    set_dst(x, y, z, acc);
}
)wgsl",
    R"wgsl(
@compute @workgroup_size(256)
fn kernel_conv_1d_small_kern_pf16(@builtin(global_invocation_id) global_id: vec3u, @builtin(workgroup_id) wg_id: vec3u, @builtin(local_invocation_id) local_id: vec3u) {
    let s0 = u32(tensor_dimension_params.params[0][0]);
    let p0 = u32(tensor_dimension_params.params[0][1]);
    let d0 = u32(tensor_dimension_params.params[0][2]);
    let apply_tanh = tensor_dimension_params.params[0][3] != 0;
    let has_bias = tensor_dimension_params.params[1][0] != 0;
    let has_inject_signal = tensor_dimension_params.params[1][1] != 0;
    let nk = u32(tensor_dimension_params.src[0].ne[2]);
    let input_channels = u32(tensor_dimension_params.src[0].ne[1]);
    let output_channels = u32(tensor_dimension_params.dst.ne[1]);
    let input_len = u32(tensor_dimension_params.src[1].ne[0]);
    let output_len = u32(tensor_dimension_params.dst.ne[0]);
    let num_batches = u32(tensor_dimension_params.dst.ne[2]);
    let inject_len = u32(tensor_dimension_params.src[3].ne[0]);
    let w_nb1 = tensor_dimension_params.src[0].nb[1];
    let w_nb2 = tensor_dimension_params.src[0].nb[2];
    let s_nb1 = tensor_dimension_params.src[1].nb[1];
    let s_nb2 = tensor_dimension_params.src[1].nb[2];
    let x = global_id.x;
    let y = global_id.y;
    let z = global_id.z;
    let m = 2u * x;
    if (m >= output_len || y >= output_channels || z >= num_batches) {
        return;
    }
    let real_input_len = s0 * (output_len - 1u) + d0 * (nk - 1u) + 1u - 2u * p0;
    var acc = vec2f(0.0, 0.0);
    if (has_bias) {
        acc += vec2f(get_src2_pf16(0u, y, 0u));
    }
    if (has_inject_signal) {
        let i = calc_src_idx(inject_len - output_len + m, y, z, 3u);
        acc += vec2f(get_src3_lin_pf16(i), get_src3_lin_pf16(i + 1u));
    }
    let base = input_len - real_input_len + m + z * s_nb2;
    for (var ik = 0u; ik < nk; ik++) {
        for (var ic = 0u; ic < input_channels; ic++) {
            let i = base + ik * d0 + ic * s_nb1;
            let w = get_src0_pf16(y, ic, ik);
            acc += vec2f(get_src1_lin_pf16(i), get_src1_lin_pf16(i + 1u)) * w;
        }
    }
    if (apply_tanh) {
        acc = tanh(clamp(acc, vec2f(-20.0), vec2f(20.0)));
    }
    dst[calc_dst_idx(m, y, z) / 2u] = pack_word(acc);
}
)wgsl",
    R"wgsl(
@compute @workgroup_size(256)
fn kernel_conv_1d_small_kern_simpl(@builtin(global_invocation_id) global_id: vec3u, @builtin(workgroup_id) wg_id: vec3u, @builtin(local_invocation_id) local_id: vec3u) {
    let s0 = u32(tensor_dimension_params.params[0][0]);
    let p0 = u32(tensor_dimension_params.params[0][1]);
    let d0 = u32(tensor_dimension_params.params[0][2]);
    let apply_tanh = tensor_dimension_params.params[0][3] != 0;
    let has_bias = tensor_dimension_params.params[1][0] != 0;
    let has_inject_signal = tensor_dimension_params.params[1][1] != 0;
    let nk = u32(tensor_dimension_params.src[0].ne[2]);
    let input_channels = u32(tensor_dimension_params.src[0].ne[1]);
    let output_channels = u32(tensor_dimension_params.dst.ne[1]);
    let input_len = u32(tensor_dimension_params.src[1].ne[0]);
    let output_len = u32(tensor_dimension_params.dst.ne[0]);
    let num_batches = u32(tensor_dimension_params.dst.ne[2]);
    let inject_len = u32(tensor_dimension_params.src[3].ne[0]);
    let w_nb1 = tensor_dimension_params.src[0].nb[1];
    let w_nb2 = tensor_dimension_params.src[0].nb[2];
    let s_nb1 = tensor_dimension_params.src[1].nb[1];
    let s_nb2 = tensor_dimension_params.src[1].nb[2];
    let x = global_id.x;
    let y = global_id.y;
    let z = global_id.z;
    if (x >= output_len) {
        return;
    }
    var acc = 0.0;
    if (has_bias) {
        acc += get_src2(0u, y, 0u);
    }
    if (has_inject_signal) {
        acc += get_src3(inject_len - output_len + x, y, z);
    }
    for (var ic = 0u; ic < input_channels; ic++) {
        acc += get_src1(input_len - output_len + x, ic, z) * get_src0(y, ic, 0u);
    }
    set_dst(x, y, z, acc);
}
)wgsl",
    R"wgsl(
@compute @workgroup_size(256)
fn kernel_conv_1d_small_kern_no_offsets(@builtin(global_invocation_id) global_id: vec3u, @builtin(workgroup_id) wg_id: vec3u, @builtin(local_invocation_id) local_id: vec3u) {
    let s0 = u32(tensor_dimension_params.params[0][0]);
    let p0 = u32(tensor_dimension_params.params[0][1]);
    let d0 = u32(tensor_dimension_params.params[0][2]);
    let apply_tanh = tensor_dimension_params.params[0][3] != 0;
    let has_bias = tensor_dimension_params.params[1][0] != 0;
    let has_inject_signal = tensor_dimension_params.params[1][1] != 0;
    let nk = u32(tensor_dimension_params.src[0].ne[2]);
    let input_channels = u32(tensor_dimension_params.src[0].ne[1]);
    let output_channels = u32(tensor_dimension_params.dst.ne[1]);
    let input_len = u32(tensor_dimension_params.src[1].ne[0]);
    let output_len = u32(tensor_dimension_params.dst.ne[0]);
    let num_batches = u32(tensor_dimension_params.dst.ne[2]);
    let inject_len = u32(tensor_dimension_params.src[3].ne[0]);
    let w_nb1 = tensor_dimension_params.src[0].nb[1];
    let w_nb2 = tensor_dimension_params.src[0].nb[2];
    let s_nb1 = tensor_dimension_params.src[1].nb[1];
    let s_nb2 = tensor_dimension_params.src[1].nb[2];
    let x = global_id.x;
    let y = global_id.y;
    let z = global_id.z;
    if (4u * x >= output_len) {
        return;
    }
    var acc = vec4f(0.0);
    if (has_bias) {
        acc += vec4f(get_src2(0u, y, 0u));
    }
    if (has_inject_signal) {
        acc += src3_v4[x + y * tensor_dimension_params.src[3].nb[1] / 4u + z * tensor_dimension_params.src[3].nb[2] / 4u];
    }
    for (var ik = 0u; ik < nk; ik++) {
        for (var ic = 0u; ic < input_channels; ic++) {
            acc += src1_v4[(ik * d0 + 4u * x + z * s_nb2 + ic * s_nb1) / 4u] * get_src0(y, ic, ik);
        }
    }
    if (apply_tanh) {
        acc = tanh(clamp(acc, vec4f(-20.0), vec4f(20.0)));
    }
    dst_v4[x + y * tensor_dimension_params.dst.nb[1] / 4u + z * tensor_dimension_params.dst.nb[2] / 4u] = acc;
}
)wgsl",
    R"wgsl(
@compute @workgroup_size(256)
fn kernel_conv_1d_small_kern_no_offset_small_dil(@builtin(global_invocation_id) global_id: vec3u, @builtin(workgroup_id) wg_id: vec3u, @builtin(local_invocation_id) local_id: vec3u) {
    let s0 = u32(tensor_dimension_params.params[0][0]);
    let p0 = u32(tensor_dimension_params.params[0][1]);
    let d0 = u32(tensor_dimension_params.params[0][2]);
    let apply_tanh = tensor_dimension_params.params[0][3] != 0;
    let has_bias = tensor_dimension_params.params[1][0] != 0;
    let has_inject_signal = tensor_dimension_params.params[1][1] != 0;
    let nk = u32(tensor_dimension_params.src[0].ne[2]);
    let input_channels = u32(tensor_dimension_params.src[0].ne[1]);
    let output_channels = u32(tensor_dimension_params.dst.ne[1]);
    let input_len = u32(tensor_dimension_params.src[1].ne[0]);
    let output_len = u32(tensor_dimension_params.dst.ne[0]);
    let num_batches = u32(tensor_dimension_params.dst.ne[2]);
    let inject_len = u32(tensor_dimension_params.src[3].ne[0]);
    let w_nb1 = tensor_dimension_params.src[0].nb[1];
    let w_nb2 = tensor_dimension_params.src[0].nb[2];
    let s_nb1 = tensor_dimension_params.src[1].nb[1];
    let s_nb2 = tensor_dimension_params.src[1].nb[2];
    let x = global_id.x;
    let y = global_id.y;
    let z = global_id.z;
    if (x >= output_len) {
        return;
    }
    var acc = 0.0;
    if (has_bias) {
        acc += get_src2(0u, y, 0u);
    }
    if (has_inject_signal) {
        acc += get_src3(x, y, z);
    }
    let base = x + z * s_nb2;
    for (var ik = 0u; ik < nk; ik++) {
        for (var ic = 0u; ic < input_channels; ic++) {
            acc += src1[base + ik * d0 + ic * s_nb1] * src0[y + ik * w_nb2 + ic * w_nb1];
        }
    }
    if (apply_tanh) {
        acc = tanh(clamp(acc, -20.0, 20.0));
    }
    set_dst(x, y, z, acc);
}
)wgsl",
    R"wgsl(
@compute @workgroup_size(256)
fn kernel_conv_1d_small_kern_div_no_offs_pf16(@builtin(global_invocation_id) global_id: vec3u, @builtin(workgroup_id) wg_id: vec3u, @builtin(local_invocation_id) local_id: vec3u) {
    let s0 = u32(tensor_dimension_params.params[0][0]);
    let p0 = u32(tensor_dimension_params.params[0][1]);
    let d0 = u32(tensor_dimension_params.params[0][2]);
    let apply_tanh = tensor_dimension_params.params[0][3] != 0;
    let has_bias = tensor_dimension_params.params[1][0] != 0;
    let has_inject_signal = tensor_dimension_params.params[1][1] != 0;
    let nk = u32(tensor_dimension_params.src[0].ne[2]);
    let input_channels = u32(tensor_dimension_params.src[0].ne[1]);
    let output_channels = u32(tensor_dimension_params.dst.ne[1]);
    let input_len = u32(tensor_dimension_params.src[1].ne[0]);
    let output_len = u32(tensor_dimension_params.dst.ne[0]);
    let num_batches = u32(tensor_dimension_params.dst.ne[2]);
    let inject_len = u32(tensor_dimension_params.src[3].ne[0]);
    let w_nb1 = tensor_dimension_params.src[0].nb[1];
    let w_nb2 = tensor_dimension_params.src[0].nb[2];
    let s_nb1 = tensor_dimension_params.src[1].nb[1];
    let s_nb2 = tensor_dimension_params.src[1].nb[2];
    let x = global_id.x;
    let y = global_id.y;
    let z = global_id.z;
    let m = 2u * x;
    if (m >= output_len) {
        return;
    }
    var acc = vec2f(0.0, 0.0);
    if (has_bias) {
        acc += vec2f(get_src2_pf16(0u, y, 0u));
    }
    if (has_inject_signal) {
        acc += unpack_word(src3[calc_src_idx(m, y, z, 3u) / 2u]);
    }
    for (var ik = 0u; ik < nk; ik++) {
        for (var ic = 0u; ic < input_channels; ic++) {
            let w = get_src0_pf16(y, ic, ik);
            acc += unpack_word(src1[(ik * d0 + m + z * s_nb2 + ic * s_nb1) / 2u]) * w;
        }
    }
    if (apply_tanh) {
        acc = tanh(clamp(acc, vec2f(-20.0), vec2f(20.0)));
    }
    dst[calc_dst_idx(m, y, z) / 2u] = pack_word(acc);
}
)wgsl",
    R"wgsl(
@compute @workgroup_size(256)
fn kernel_add_and_trim(@builtin(global_invocation_id) global_id: vec3u, @builtin(workgroup_id) wg_id: vec3u, @builtin(local_invocation_id) local_id: vec3u) {
    let out_len = u32(tensor_dimension_params.dst.ne[0]);
    let a_len = u32(tensor_dimension_params.src[0].ne[0]);
    let b_len = u32(tensor_dimension_params.src[1].ne[0]);
    let x = global_id.x;
    if (x >= out_len) {
        return;
    }
    set_dst(x, global_id.y, global_id.z, get_src0(x + a_len - out_len, global_id.y, global_id.z) + get_src1(x + b_len - out_len, global_id.y, global_id.z));
}
)wgsl",
    R"wgsl(
@compute @workgroup_size(256)
fn kernel_add_and_trim_pf16(@builtin(global_invocation_id) global_id: vec3u, @builtin(workgroup_id) wg_id: vec3u, @builtin(local_invocation_id) local_id: vec3u) {
    let out_len = u32(tensor_dimension_params.dst.ne[0]);
    let a_len = u32(tensor_dimension_params.src[0].ne[0]);
    let b_len = u32(tensor_dimension_params.src[1].ne[0]);
    let m = 2u * global_id.x;
    if (m >= out_len) {
        return;
    }
    let y = global_id.y;
    let z = global_id.z;
    let a = vec2f(get_src0_pf16(m + a_len - out_len, y, z), get_src0_pf16(m + 1u + a_len - out_len, y, z));
    let b = vec2f(get_src1_pf16(m + b_len - out_len, y, z), get_src1_pf16(m + 1u + b_len - out_len, y, z));
    dst[calc_dst_idx(m, y, z) / 2u] = pack_word(a + b);
}
)wgsl",
    R"wgsl(
@compute @workgroup_size(256)
fn kernel_scale(@builtin(global_invocation_id) global_id: vec3u, @builtin(workgroup_id) wg_id: vec3u, @builtin(local_invocation_id) local_id: vec3u) {
    let x = global_id.x;
    if (4u * x >= num_el_dst()) {
        return;
    }
    dst_v4[x] = src0_v4[x] * src1[0];
}
)wgsl",
    R"wgsl(
@compute @workgroup_size(256)
fn kernel_scale_pf16(@builtin(global_invocation_id) global_id: vec3u, @builtin(workgroup_id) wg_id: vec3u, @builtin(local_invocation_id) local_id: vec3u) {
    let x = global_id.x;
    if (8u * x >= num_el_dst()) {
        return;
    }
    let s = get_src1_lin_pf16(0u);
    let v = src0_v4[x];
    dst_v4[x] = vec4f(pack_word(unpack_word(v.x) * s), pack_word(unpack_word(v.y) * s), pack_word(unpack_word(v.z) * s), pack_word(unpack_word(v.w) * s));
}
)wgsl",
    R"wgsl(
@compute @workgroup_size(256)
fn kernel_scale_inplace(@builtin(global_invocation_id) global_id: vec3u, @builtin(workgroup_id) wg_id: vec3u, @builtin(local_invocation_id) local_id: vec3u) {
    let x = global_id.x;
    if (4u * x >= num_el_dst()) {
        return;
    }
    dst_v4[x] = dst_v4[x] * src1[0];
}
)wgsl",
    R"wgsl(
@compute @workgroup_size(256)
fn kernel_scale_inplace_pf16(@builtin(global_invocation_id) global_id: vec3u, @builtin(workgroup_id) wg_id: vec3u, @builtin(local_invocation_id) local_id: vec3u) {
    let x = global_id.x;
    if (8u * x >= num_el_dst()) {
        return;
    }
    let s = get_src1_lin_pf16(0u);
    let v = dst_v4[x];
    dst_v4[x] = vec4f(pack_word(unpack_word(v.x) * s), pack_word(unpack_word(v.y) * s), pack_word(unpack_word(v.z) * s), pack_word(unpack_word(v.w) * s));
}
)wgsl",
    R"wgsl(
@compute @workgroup_size(256)
fn kernel_sub(@builtin(global_invocation_id) global_id: vec3u, @builtin(workgroup_id) wg_id: vec3u, @builtin(local_invocation_id) local_id: vec3u) {
    let x = global_id.x;
    if (x >= num_el_dst()) {
        return;
    }
    if (x % tensor_dimension_params.dst.nb[1] < u32(tensor_dimension_params.dst.ne[0])) {
        dst[x] = src0[x] - src1[x];
    } else {
        dst[x] = 0.0;
    }
}
)wgsl",
    R"wgsl(
@compute @workgroup_size(256)
fn kernel_sub_pf16(@builtin(global_invocation_id) global_id: vec3u, @builtin(workgroup_id) wg_id: vec3u, @builtin(local_invocation_id) local_id: vec3u) {
    let x = global_id.x;
    if (2u * x >= num_el_dst()) {
        return;
    }
    let row = tensor_dimension_params.dst.nb[1];
    let ne0 = u32(tensor_dimension_params.dst.ne[0]);
    var r = unpack_word(src0[x]) - unpack_word(src1[x]);
    if ((2u * x) % row >= ne0) {
        r.x = 0.0;
    }
    if ((2u * x + 1u) % row >= ne0) {
        r.y = 0.0;
    }
    dst[x] = pack_word(r);
}
)wgsl",
    R"wgsl(
@compute @workgroup_size(256)
fn kernel_sqr(@builtin(global_invocation_id) global_id: vec3u, @builtin(workgroup_id) wg_id: vec3u, @builtin(local_invocation_id) local_id: vec3u) {
    let x = global_id.x;
    if (x >= num_el_dst()) {
        return;
    }
    let v = src0[x];
    dst[x] = v * v;
}
)wgsl",
    R"wgsl(
@compute @workgroup_size(256)
fn kernel_sqr_pf16(@builtin(global_invocation_id) global_id: vec3u, @builtin(workgroup_id) wg_id: vec3u, @builtin(local_invocation_id) local_id: vec3u) {
    let x = global_id.x;
    if (2u * x >= num_el_dst()) {
        return;
    }
    let v = unpack_word(src0[x]);
    dst[x] = pack_word(v * v);
}
)wgsl",
    R"wgsl(
var<workgroup> workgroup_data: array<f32, 256>;

@compute @workgroup_size(256)
fn kernel_sum(@builtin(global_invocation_id) global_id: vec3u, @builtin(workgroup_id) wg_id: vec3u, @builtin(local_invocation_id) local_id: vec3u) {
    let lid = local_id.x;
    let s = tensor_dimension_params.src[0];
    let ne00 = u32(s.ne[0]);
    let ne00_padded = s.nb[1] / s.nb[0];
    let n = ne00_padded * u32(s.ne[1] * s.ne[2] * s.ne[3]);
    var acc = 0.0;
    for (var i = lid; i < n; i += 256u) {
        if (i % ne00_padded < ne00) {
            acc += get_src0_lin(i);
        }
    }
    workgroup_data[lid] = acc;
    workgroupBarrier();
    if (lid == 0u) {
        var total = 0.0;
        for (var j = 0u; j < 256u; j++) {
            total += workgroup_data[j];
        }
        set_dst_lin(0u, total);
    }
}
)wgsl",
    R"wgsl(
var<workgroup> workgroup_data: array<f32, 256>;

@compute @workgroup_size(256)
fn kernel_sum_pf16(@builtin(global_invocation_id) global_id: vec3u, @builtin(workgroup_id) wg_id: vec3u, @builtin(local_invocation_id) local_id: vec3u) {
    let lid = local_id.x;
    let s = tensor_dimension_params.src[0];
    let ne00 = u32(s.ne[0]);
    let ne00_padded = s.nb[1] / s.nb[0];
    let n = ne00_padded * u32(s.ne[1] * s.ne[2] * s.ne[3]);
    var acc = 0.0;
    for (var i = lid; i < n; i += 256u) {
        if (i % ne00_padded < ne00) {
            acc += get_src0_lin_pf16(i);
        }
    }
    workgroup_data[lid] = acc;
    workgroupBarrier();
    if (lid == 0u) {
        var total = 0.0;
        for (var j = 0u; j < 256u; j++) {
            total += workgroup_data[j];
        }
        set_dst_lin_pf16(0u, total);
    }
}
)wgsl",
    R"wgsl(
@compute @workgroup_size(256)
fn kernel_repeat(@builtin(global_invocation_id) global_id: vec3u, @builtin(workgroup_id) wg_id: vec3u, @builtin(local_invocation_id) local_id: vec3u) {
    let d = tensor_dimension_params.dst;
    let a = tensor_dimension_params.src[0];
    let y = global_id.y;
    let z = global_id.z;
    let ys = y * u32(a.ne[1]) / u32(d.ne[1]);
    let zs = z * u32(a.ne[2]) / u32(d.ne[2]);
    let x = global_id.x;
    if (x >= d.nb[1] / d.nb[0]) {
        return;
    }
    if (x < u32(d.ne[0])) {
        set_dst(x, y, z, get_src0(x * u32(a.ne[0]) / u32(d.ne[0]), ys, zs));
    } else {
        set_dst(x, y, z, 0.0);
    }
}
)wgsl",
    R"wgsl(
@compute @workgroup_size(256)
fn kernel_repeat_pf16(@builtin(global_invocation_id) global_id: vec3u, @builtin(workgroup_id) wg_id: vec3u, @builtin(local_invocation_id) local_id: vec3u) {
    let d = tensor_dimension_params.dst;
    let a = tensor_dimension_params.src[0];
    let y = global_id.y;
    let z = global_id.z;
    let ys = y * u32(a.ne[1]) / u32(d.ne[1]);
    let zs = z * u32(a.ne[2]) / u32(d.ne[2]);
    let m = 2u * global_id.x;
    if (m >= u32(d.ne[0])) {
        return;
    }
    let r = vec2f(get_src0_pf16(m * u32(a.ne[0]) / u32(d.ne[0]), ys, zs), get_src0_pf16((m + 1u) * u32(a.ne[0]) / u32(d.ne[0]), ys, zs));
    dst[calc_dst_idx(m, y, z) / 2u] = pack_word(r);
}
)wgsl",
    R"wgsl(
@compute @workgroup_size(256)
fn kernel_mul(@builtin(global_invocation_id) global_id: vec3u, @builtin(workgroup_id) wg_id: vec3u, @builtin(local_invocation_id) local_id: vec3u) {
    let d = tensor_dimension_params.dst;
    let a = tensor_dimension_params.src[1];
    let y = global_id.y;
    let z = global_id.z;
    let ys = y * u32(a.ne[1]) / u32(d.ne[1]);
    let zs = z * u32(a.ne[2]) / u32(d.ne[2]);
    let x = global_id.x;
    if (x >= d.nb[1] / d.nb[0]) {
        return;
    }
    set_dst(x, y, z, get_src0(x, y, z) * get_src1(x * u32(a.ne[0]) / u32(d.ne[0]), ys, zs));
}
)wgsl",
    R"wgsl(
@compute @workgroup_size(256)
fn kernel_mul_pf16(@builtin(global_invocation_id) global_id: vec3u, @builtin(workgroup_id) wg_id: vec3u, @builtin(local_invocation_id) local_id: vec3u) {
    let d = tensor_dimension_params.dst;
    let a = tensor_dimension_params.src[1];
    let y = global_id.y;
    let z = global_id.z;
    let ys = y * u32(a.ne[1]) / u32(d.ne[1]);
    let zs = z * u32(a.ne[2]) / u32(d.ne[2]);
    let m = 2u * global_id.x;
    if (m >= u32(d.ne[0])) {
        return;
    }
    let p = vec2f(get_src0_pf16(m, y, z), get_src0_pf16(m + 1u, y, z));
    let q = vec2f(get_src1_pf16(m * u32(a.ne[0]) / u32(d.ne[0]), ys, zs), get_src1_pf16((m + 1u) * u32(a.ne[0]) / u32(d.ne[0]), ys, zs));
    dst[calc_dst_idx(m, y, z) / 2u] = pack_word(p * q);
}
)wgsl",
    R"wgsl(
var<workgroup> workgroup_data: array<f32, 256>;

@compute @workgroup_size(256)
fn kernel_conv_1d_small_kern_back_filter(@builtin(global_invocation_id) global_id: vec3u, @builtin(workgroup_id) wg_id: vec3u, @builtin(local_invocation_id) local_id: vec3u) {
    let s0 = u32(tensor_dimension_params.params[0][0]);
    let p0 = u32(tensor_dimension_params.params[0][1]);
    let d0 = u32(tensor_dimension_params.params[0][2]);
    let nk = u32(tensor_dimension_params.dst.ne[2]);
    let input_channels = u32(tensor_dimension_params.src[0].ne[1]);
    let output_channels = u32(tensor_dimension_params.dst.ne[0]);
    let input_len = u32(tensor_dimension_params.src[0].ne[0]);
    let output_len = u32(tensor_dimension_params.src[1].ne[0]);
    let num_batches = u32(tensor_dimension_params.src[0].ne[2]);
    let real_input_len = s0 * (output_len - 1u) + d0 * (nk - 1u) + 1u - 2u * p0;
    let a_nb1 = tensor_dimension_params.src[0].nb[1];
    let a_nb2 = tensor_dimension_params.src[0].nb[2];
    let g_nb1 = tensor_dimension_params.src[1].nb[1];
    let g_nb2 = tensor_dimension_params.src[1].nb[2];
    let lid = local_id.x;
    let tap = wg_id.x;
    let oc = global_id.y;
    let ic = global_id.z;
    let window = tap * d0 + input_len - real_input_len;
    var acc = 0.0;
    for (var ir = 0u; ir < num_batches; ir++) {
        for (var isample = lid; isample < output_len; isample += 256u) {
            acc += src0[window + ir * a_nb2 + ic * a_nb1 + isample] * src1[ir * g_nb2 + oc * g_nb1 + isample];
        }
    }
    workgroup_data[lid] = acc;
    workgroupBarrier();
    if (lid == 0u) {
        var total = 0.0;
        for (var j = 0u; j < 256u; j++) {
            total += workgroup_data[j];
        }
        set_dst(oc, ic, tap, total);
    }
}
)wgsl",
    R"wgsl(
var<workgroup> workgroup_data: array<vec2f, 256>;

@compute @workgroup_size(256)
fn kernel_conv_1d_small_kern_back_filter_pf16(@builtin(global_invocation_id) global_id: vec3u, @builtin(workgroup_id) wg_id: vec3u, @builtin(local_invocation_id) local_id: vec3u) {
    let s0 = u32(tensor_dimension_params.params[0][0]);
    let p0 = u32(tensor_dimension_params.params[0][1]);
    let d0 = u32(tensor_dimension_params.params[0][2]);
    let nk = u32(tensor_dimension_params.dst.ne[2]);
    let input_channels = u32(tensor_dimension_params.src[0].ne[1]);
    let output_channels = u32(tensor_dimension_params.dst.ne[0]);
    let input_len = u32(tensor_dimension_params.src[0].ne[0]);
    let output_len = u32(tensor_dimension_params.src[1].ne[0]);
    let num_batches = u32(tensor_dimension_params.src[0].ne[2]);
    let real_input_len = s0 * (output_len - 1u) + d0 * (nk - 1u) + 1u - 2u * p0;
    let a_nb1 = tensor_dimension_params.src[0].nb[1];
    let a_nb2 = tensor_dimension_params.src[0].nb[2];
    let g_nb1 = tensor_dimension_params.src[1].nb[1];
    let g_nb2 = tensor_dimension_params.src[1].nb[2];
    let lid = local_id.x;
    let tap = wg_id.x;
    let m = 2u * global_id.y;
    let ic = global_id.z;
    let window = tap * d0 + input_len - real_input_len;
    var acc = vec2f(0.0, 0.0);
    for (var ir = 0u; ir < num_batches; ir++) {
        for (var isample = 2u * lid; isample < output_len; isample += 512u) {
            let s = window + ir * a_nb2 + ic * a_nb1 + isample;
            let s1 = get_src0_lin_pf16(s);
            let s2 = get_src0_lin_pf16(s + 1u);
            let g0 = unpack_word(src1[(ir * g_nb2 + m * g_nb1 + isample) / 2u]);
            let g1 = unpack_word(src1[(ir * g_nb2 + (m + 1u) * g_nb1 + isample) / 2u]);
            acc += s1 * vec2f(g0.x, g1.x);
            if (isample + 1u < output_len) {
                acc += s2 * vec2f(g0.y, g1.y);
            }
        }
    }
    workgroup_data[lid] = acc;
    workgroupBarrier();
    if (lid == 0u) {
        var total = vec2f(0.0, 0.0);
        for (var j = 0u; j < 256u; j++) {
            total += workgroup_data[j];
        }
        dst[calc_dst_idx(m, ic, tap) / 2u] = pack_word(total);
    }
}
)wgsl",
    R"wgsl(
@compute @workgroup_size(256)
fn kernel_conv_1d_small_kern_back_input(@builtin(global_invocation_id) global_id: vec3u, @builtin(workgroup_id) wg_id: vec3u, @builtin(local_invocation_id) local_id: vec3u) {
    let d0 = u32(tensor_dimension_params.params[0][2]);
    let accumulate = tensor_dimension_params.params[0][3] != 0;
    let nk = u32(tensor_dimension_params.src[0].ne[2]);
    let output_channels = u32(tensor_dimension_params.src[0].ne[0]);
    let input_len = u32(tensor_dimension_params.dst.ne[0]);
    let output_len = u32(tensor_dimension_params.src[1].ne[0]);
    let w_nb1 = tensor_dimension_params.src[0].nb[1];
    let w_nb2 = tensor_dimension_params.src[0].nb[2];
    let g_nb1 = tensor_dimension_params.src[1].nb[1];
    let g_nb2 = tensor_dimension_params.src[1].nb[2];
    let y = global_id.y;
    let z = global_id.z;
    let x = global_id.x;
    if (x >= input_len) {
        return;
    }
    var acc = 0.0;
    if (accumulate) {
        acc = get_src2(x, y, z);
    }
    for (var ik = 0u; ik < nk; ik++) {
        let o = ik * d0;
        if (o <= x && x < o + output_len) {
            for (var oc = 0u; oc < output_channels; oc++) {
                acc += src0[y * w_nb1 + ik * w_nb2 + oc] * src1[z * g_nb2 + (x - o) + oc * g_nb1];
            }
        }
    }
    set_dst(x, y, z, acc);
}
)wgsl",
    R"wgsl(
@compute @workgroup_size(256)
fn kernel_conv_1d_small_kern_back_input_pf16(@builtin(global_invocation_id) global_id: vec3u, @builtin(workgroup_id) wg_id: vec3u, @builtin(local_invocation_id) local_id: vec3u) {
    let d0 = u32(tensor_dimension_params.params[0][2]);
    let accumulate = tensor_dimension_params.params[0][3] != 0;
    let nk = u32(tensor_dimension_params.src[0].ne[2]);
    let output_channels = u32(tensor_dimension_params.src[0].ne[0]);
    let input_len = u32(tensor_dimension_params.dst.ne[0]);
    let output_len = u32(tensor_dimension_params.src[1].ne[0]);
    let w_nb1 = tensor_dimension_params.src[0].nb[1];
    let w_nb2 = tensor_dimension_params.src[0].nb[2];
    let g_nb1 = tensor_dimension_params.src[1].nb[1];
    let g_nb2 = tensor_dimension_params.src[1].nb[2];
    let y = global_id.y;
    let z = global_id.z;
    let m = 2u * global_id.x;
    if (m >= input_len) {
        return;
    }
    var acc = vec2f(0.0, 0.0);
    if (accumulate) {
        acc = unpack_word(src2[calc_src_idx(m, y, z, 2u) / 2u]);
    }
    for (var ik = 0u; ik < nk; ik++) {
        let o = ik * d0;
        for (var lane = 0u; lane < 2u; lane++) {
            let e = m + lane;
            if (o <= e && e < o + output_len) {
                var sum = 0.0;
                for (var oc = 0u; oc < output_channels; oc++) {
                    sum += get_src0_lin_pf16(y * w_nb1 + ik * w_nb2 + oc) * get_src1_lin_pf16(z * g_nb2 + (e - o) + oc * g_nb1);
                }
                acc[lane] += sum;
            }
        }
    }
    dst[calc_dst_idx(m, y, z) / 2u] = pack_word(acc);
}
)wgsl",
    R"wgsl(
@compute @workgroup_size(256)
fn kernel_conv_1d_small_kern_back_input_large_dil(@builtin(global_invocation_id) global_id: vec3u, @builtin(workgroup_id) wg_id: vec3u, @builtin(local_invocation_id) local_id: vec3u) {
    let d0 = u32(tensor_dimension_params.params[0][2]);
    let accumulate = tensor_dimension_params.params[0][3] != 0;
    let nk = u32(tensor_dimension_params.src[0].ne[2]);
    let output_channels = u32(tensor_dimension_params.src[0].ne[0]);
    let input_len = u32(tensor_dimension_params.dst.ne[0]);
    let output_len = u32(tensor_dimension_params.src[1].ne[0]);
    let w_nb1 = tensor_dimension_params.src[0].nb[1];
    let w_nb2 = tensor_dimension_params.src[0].nb[2];
    let g_nb1 = tensor_dimension_params.src[1].nb[1];
    let g_nb2 = tensor_dimension_params.src[1].nb[2];
    let y = global_id.y;
    let z = global_id.z;
    let m = 4u * global_id.x;
    if (m >= input_len) {
        return;
    }
    var acc = vec4f(0.0);
    if (accumulate) {
        acc = src2_v4[(z * tensor_dimension_params.src[2].nb[2] + y * tensor_dimension_params.src[2].nb[1] + m) / 4u];
    }
    for (var ik = 0u; ik < nk; ik++) {
        let o = ik * d0;
        if (o <= m && m < o + output_len) {
            let lanes = vec4u(m - o) + vec4u(0u, 1u, 2u, 3u);
            let inside = lanes < vec4u(output_len);
            for (var oc = 0u; oc < output_channels; oc++) {
                let g = src1_v4[(z * g_nb2 + (m - o) + oc * g_nb1) / 4u];
                acc += src0[y * w_nb1 + ik * w_nb2 + oc] * select(vec4f(0.0), g, inside);
            }
        }
    }
    dst_v4[(z * tensor_dimension_params.dst.nb[2] + y * tensor_dimension_params.dst.nb[1] + m) / 4u] = acc;
}
)wgsl",
    R"wgsl(
@compute @workgroup_size(256)
fn kernel_acc(@builtin(global_invocation_id) global_id: vec3u, @builtin(workgroup_id) wg_id: vec3u, @builtin(local_invocation_id) local_id: vec3u) {
    let offset = u32(tensor_dimension_params.params[0][3]);
    let zero_out_accumulator = tensor_dimension_params.params[1][1] != 0;
    let nc = u32(tensor_dimension_params.src[1].ne[0]);
    let nc_out = u32(tensor_dimension_params.dst.ne[0]);
    let offset_ne = offset / 4u;
    let nc_limit = nc + offset_ne;
    let x = global_id.x;
    let y = global_id.y;
    let z = global_id.z;
    if (x >= nc_out) {
        return;
    }
    var v = 0.0;
    if (!zero_out_accumulator) {
        v = get_src0(x, y, z);
    }
    if (offset_ne <= x && x < nc_limit) {
        v += get_src1(x - offset_ne, y, z);
    }
    set_dst(x, y, z, v);
}
)wgsl",
    R"wgsl(
@compute @workgroup_size(256)
fn kernel_acc_pf16(@builtin(global_invocation_id) global_id: vec3u, @builtin(workgroup_id) wg_id: vec3u, @builtin(local_invocation_id) local_id: vec3u) {
    let offset = u32(tensor_dimension_params.params[0][3]);
    let zero_out_accumulator = tensor_dimension_params.params[1][1] != 0;
    let nc = u32(tensor_dimension_params.src[1].ne[0]);
    let nc_out = u32(tensor_dimension_params.dst.ne[0]);
    let offset_ne = offset / 2u;
    let nc_limit = nc + offset_ne;
    let m = 2u * global_id.x;
    let y = global_id.y;
    let z = global_id.z;
    if (m >= nc_out) {
        return;
    }
    var v = vec2f(0.0, 0.0);
    for (var lane = 0u; lane < 2u; lane++) {
        let e = m + lane;
        if (!zero_out_accumulator) {
            v[lane] = get_src0_pf16(e, y, z);
        }
        if (offset_ne <= e && e < nc_limit) {
            v[lane] += get_src1_pf16(e - offset_ne, y, z);
        }
    }
    dst[calc_dst_idx(m, y, z) / 2u] = pack_word(v);
}
)wgsl",
    R"wgsl(
@compute @workgroup_size(256)
fn kernel_add_and_tanh_back(@builtin(global_invocation_id) global_id: vec3u, @builtin(workgroup_id) wg_id: vec3u, @builtin(local_invocation_id) local_id: vec3u) {
    let x = global_id.x;
    if (4u * x >= num_el_dst()) {
        return;
    }
    let t = src0_v4[x];
    dst_v4[x] = (vec4f(1.0) - t * t) * src1_v4[x];
}
)wgsl",
    R"wgsl(
@compute @workgroup_size(256)
fn kernel_add_and_tanh_back_pf16(@builtin(global_invocation_id) global_id: vec3u, @builtin(workgroup_id) wg_id: vec3u, @builtin(local_invocation_id) local_id: vec3u) {
    let x = global_id.x;
    if (8u * x >= num_el_dst()) {
        return;
    }
    let t = src0_v4[x];
    let g = src1_v4[x];
    var r = vec4f(0.0);
    for (var i = 0u; i < 4u; i++) {
        let tt = unpack_word(t[i]);
        r[i] = pack_word((vec2f(1.0) - tt * tt) * unpack_word(g[i]));
    }
    dst_v4[x] = r;
}
)wgsl",
    R"wgsl(
@compute @workgroup_size(256)
fn kernel_add(@builtin(global_invocation_id) global_id: vec3u, @builtin(workgroup_id) wg_id: vec3u, @builtin(local_invocation_id) local_id: vec3u) {
    let d = tensor_dimension_params.dst;
    let a = tensor_dimension_params.src[1];
    let y = global_id.y;
    let z = global_id.z;
    let ys = y * u32(a.ne[1]) / u32(d.ne[1]);
    let zs = z * u32(a.ne[2]) / u32(d.ne[2]);
    let x = global_id.x;
    if (x >= u32(d.ne[0])) {
        return;
    }
    set_dst(x, y, z, get_src0(x, y, z) + get_src1(x * u32(a.ne[0]) / u32(d.ne[0]), ys, zs));
}
)wgsl",
    R"wgsl(
@compute @workgroup_size(256)
fn kernel_add_pf16(@builtin(global_invocation_id) global_id: vec3u, @builtin(workgroup_id) wg_id: vec3u, @builtin(local_invocation_id) local_id: vec3u) {
    let d = tensor_dimension_params.dst;
    let a = tensor_dimension_params.src[1];
    let y = global_id.y;
    let z = global_id.z;
    let ys = y * u32(a.ne[1]) / u32(d.ne[1]);
    let zs = z * u32(a.ne[2]) / u32(d.ne[2]);
    let m = 2u * global_id.x;
    if (m >= u32(d.ne[0])) {
        return;
    }
    let p = vec2f(get_src0_pf16(m, y, z), get_src0_pf16(m + 1u, y, z));
    let q = vec2f(get_src1_pf16(m * u32(a.ne[0]) / u32(d.ne[0]), ys, zs), get_src1_pf16((m + 1u) * u32(a.ne[0]) / u32(d.ne[0]), ys, zs));
    dst[calc_dst_idx(m, y, z) / 2u] = pack_word(p + q);
}
)wgsl",
    R"wgsl(
var<workgroup> workgroup_data: array<f32, 256>;

@compute @workgroup_size(256)
fn kernel_conv_1d_small_kern_back_bias(@builtin(global_invocation_id) global_id: vec3u, @builtin(workgroup_id) wg_id: vec3u, @builtin(local_invocation_id) local_id: vec3u) {
    let output_len = u32(tensor_dimension_params.src[0].ne[0]);
    let num_batches = u32(tensor_dimension_params.src[0].ne[2]);
    let a_nb1 = tensor_dimension_params.src[0].nb[1];
    let a_nb2 = tensor_dimension_params.src[0].nb[2];
    let lid = local_id.x;
    let oc = wg_id.x;
    var acc = 0.0;
    for (var ir = 0u; ir < num_batches; ir++) {
        let base = oc * a_nb1 + ir * a_nb2;
        for (var isample = 4u * lid; isample < output_len; isample += 1024u) {
            for (var j = 0u; j < 4u; j++) {
                if (isample + j < output_len) {
                    acc += src0[base + isample + j];
                }
            }
        }
    }
    workgroup_data[lid] = acc;
    workgroupBarrier();
    if (lid == 0u) {
        var total = 0.0;
        for (var j = 0u; j < 256u; j++) {
            total += workgroup_data[j];
        }
        set_dst(0u, oc, 0u, total);
    }
}
)wgsl",
    R"wgsl(
var<workgroup> workgroup_data: array<f32, 256>;

@compute @workgroup_size(256)
fn kernel_conv_1d_small_kern_back_bias_pf16(@builtin(global_invocation_id) global_id: vec3u, @builtin(workgroup_id) wg_id: vec3u, @builtin(local_invocation_id) local_id: vec3u) {
    let output_len = u32(tensor_dimension_params.src[0].ne[0]);
    let num_batches = u32(tensor_dimension_params.src[0].ne[2]);
    let a_nb1 = tensor_dimension_params.src[0].nb[1];
    let a_nb2 = tensor_dimension_params.src[0].nb[2];
    let lid = local_id.x;
    let oc = wg_id.x;
    var acc = 0.0;
    for (var ir = 0u; ir < num_batches; ir++) {
        let base = oc * a_nb1 + ir * a_nb2;
        for (var isample = 4u * lid; isample < output_len; isample += 1024u) {
            let w0 = unpack_word(src0[(base + isample) / 2u]);
            let w1 = unpack_word(src0[(base + isample) / 2u + 1u]);
            acc += select(0.0, w0.x, isample < output_len) + select(0.0, w0.y, isample + 1u < output_len);
            acc += select(0.0, w1.x, isample + 2u < output_len) + select(0.0, w1.y, isample + 3u < output_len);
        }
    }
    workgroup_data[lid] = acc;
    workgroupBarrier();
    if (lid == 0u) {
        var total = 0.0;
        for (var j = 0u; j < 256u; j++) {
            total += workgroup_data[j];
        }
        set_dst_pf16(0u, oc, 0u, total);
    }
}
)wgsl",
    R"wgsl(
@compute @workgroup_size(256)
fn kernel_special_adam_step(@builtin(global_invocation_id) global_id: vec3u, @builtin(workgroup_id) wg_id: vec3u, @builtin(local_invocation_id) local_id: vec3u) {
    let x = global_id.x;
    if (x >= num_el_dst()) {
        return;
    }
    let beta1 = bitcast<f32>(tensor_dimension_params.params[0][0]);
    let beta2 = bitcast<f32>(tensor_dimension_params.params[0][1]);
    let beta1h = bitcast<f32>(tensor_dimension_params.params[0][2]);
    let beta2h = bitcast<f32>(tensor_dimension_params.params[0][3]);
    let eps = bitcast<f32>(tensor_dimension_params.params[1][0]);
    let gradient_scale = bitcast<f32>(tensor_dimension_params.params[1][1]);
    var p = src0[x];
    let g = src1[x] * gradient_scale;
    let m = mix(g, src2[x], beta1);
    let v = mix(g * g, src3[x], beta2);
    let mh = m * beta1h;
    let vh = sqrt(v * beta2h) + eps;
    p = p - mh / vh;
    src2[x] = m;
    src3[x] = v;
    dst[x] = p;
}
)wgsl",
    R"wgsl(
@compute @workgroup_size(256)
fn kernel_special_adam_step_pf16(@builtin(global_invocation_id) global_id: vec3u, @builtin(workgroup_id) wg_id: vec3u, @builtin(local_invocation_id) local_id: vec3u) {
    let m0 = 2u * global_id.x;
    if (m0 >= u32(tensor_dimension_params.dst.ne[0])) {
        return;
    }
    let beta1 = bitcast<f32>(tensor_dimension_params.params[0][0]);
    let beta2 = bitcast<f32>(tensor_dimension_params.params[0][1]);
    let beta1h = bitcast<f32>(tensor_dimension_params.params[0][2]);
    let beta2h = bitcast<f32>(tensor_dimension_params.params[0][3]);
    let eps = bitcast<f32>(tensor_dimension_params.params[1][0]);
    let gradient_scale = bitcast<f32>(tensor_dimension_params.params[1][1]);
    let k = calc_src_idx(m0, global_id.y, global_id.z, 4u);
    let h = calc_dst_idx(m0, global_id.y, global_id.z);
    var p = vec2f(src4[k], src4[k + 1u]);
    let g = unpack_word(src1[h / 2u]) * gradient_scale;
    var m = vec2f(src2[k], src2[k + 1u]);
    var v = vec2f(src3[k], src3[k + 1u]);
    m = m * beta1 + g * (1.0 - beta1);
    v = v * beta2 + g * g * (1.0 - beta2);
    p = p - (m * beta1h) / (sqrt(v * beta2h) + eps);
    src2[k] = m.x;
    src2[k + 1u] = m.y;
    src3[k] = v.x;
    src3[k + 1u] = v.y;
    src4[k] = p.x;
    src4[k + 1u] = p.y;
    dst[h / 2u] = pack_word(p);
}
)wgsl",
    R"wgsl(
@compute @workgroup_size(256)
fn kernel_special_adam_step_inplace(@builtin(global_invocation_id) global_id: vec3u, @builtin(workgroup_id) wg_id: vec3u, @builtin(local_invocation_id) local_id: vec3u) {
    let x = global_id.x;
    if (x >= num_el_dst()) {
        return;
    }
    let beta1 = bitcast<f32>(tensor_dimension_params.params[0][0]);
    let beta2 = bitcast<f32>(tensor_dimension_params.params[0][1]);
    let beta1h = bitcast<f32>(tensor_dimension_params.params[0][2]);
    let beta2h = bitcast<f32>(tensor_dimension_params.params[0][3]);
    let eps = bitcast<f32>(tensor_dimension_params.params[1][0]);
    let gradient_scale = bitcast<f32>(tensor_dimension_params.params[1][1]);
    var p = dst[x];
    let g = src1[x] * gradient_scale;
    let m = mix(g, src2[x], beta1);
    let v = mix(g * g, src3[x], beta2);
    let mh = m * beta1h;
    let vh = sqrt(v * beta2h) + eps;
    p = p - mh / vh;
    src2[x] = m;
    src3[x] = v;
    dst[x] = p;
}
)wgsl",
    R"wgsl(
var<workgroup> workgroup_data_v4f: array<vec4f, 256>;

@compute @workgroup_size(256)
fn kernel_conv_1d_small_kern_back_bias_stage1(@builtin(global_invocation_id) global_id: vec3u, @builtin(workgroup_id) wg_id: vec3u, @builtin(local_invocation_id) local_id: vec3u) {
    let output_len = u32(tensor_dimension_params.src[0].ne[0]);
    let num_batches = u32(tensor_dimension_params.src[0].ne[2]);
    let a_nb1 = tensor_dimension_params.src[0].nb[1];
    let a_nb2 = tensor_dimension_params.src[0].nb[2];
    let lid = local_id.x;
    let oc = wg_id.x;
    let ir = wg_id.y;
    let q0 = (oc * a_nb1 + ir * a_nb2) / 4u;
    let quads = (output_len + 3u) / 4u;
    var acc = vec4f(0.0);
    for (var q = lid; q < quads; q += 256u) {
        let inside = vec4u(4u * q) + vec4u(0u, 1u, 2u, 3u) < vec4u(output_len);
        acc += select(vec4f(0.0), src0_v4[q0 + q], inside);
    }
    workgroup_data_v4f[lid] = acc;
    workgroupBarrier();
    if (lid == 0u) {
        var total = vec4f(0.0);
        for (var j = 0u; j < 256u; j++) {
            total += workgroup_data_v4f[j];
        }
        set_src5_lin(ir + oc * num_batches, total.x + total.y + total.z + total.w);
    }
}
)wgsl",
    R"wgsl(
@compute @workgroup_size(1)
fn kernel_conv_1d_small_kern_back_bias_stage2(@builtin(global_invocation_id) global_id: vec3u, @builtin(workgroup_id) wg_id: vec3u, @builtin(local_invocation_id) local_id: vec3u) {
    let b = u32(tensor_dimension_params.src[0].ne[2]);
    var total = 0.0;
    for (var s = 0u; s < b; s++) {
        total += src5[wg_id.x * b + s];
    }
    set_dst(0u, wg_id.x, 0u, total);
}
)wgsl",
    R"wgsl(
var<workgroup> workgroup_data: array<f32, 256>;

@compute @workgroup_size(256)
fn kernel_conv_1d_small_kern_back_filter_stage1(@builtin(global_invocation_id) global_id: vec3u, @builtin(workgroup_id) wg_id: vec3u, @builtin(local_invocation_id) local_id: vec3u) {
    let s0 = u32(tensor_dimension_params.params[0][0]);
    let p0 = u32(tensor_dimension_params.params[0][1]);
    let d0 = u32(tensor_dimension_params.params[0][2]);
    let nk = u32(tensor_dimension_params.dst.ne[2]);
    let input_channels = u32(tensor_dimension_params.src[0].ne[1]);
    let output_channels = u32(tensor_dimension_params.dst.ne[0]);
    let input_len = u32(tensor_dimension_params.src[0].ne[0]);
    let output_len = u32(tensor_dimension_params.src[1].ne[0]);
    let num_batches = u32(tensor_dimension_params.src[0].ne[2]);
    let real_input_len = s0 * (output_len - 1u) + d0 * (nk - 1u) + 1u - 2u * p0;
    let a_nb1 = tensor_dimension_params.src[0].nb[1];
    let a_nb2 = tensor_dimension_params.src[0].nb[2];
    let g_nb1 = tensor_dimension_params.src[1].nb[1];
    let g_nb2 = tensor_dimension_params.src[1].nb[2];
    let lid = local_id.x;
    let tap = wg_id.x;
    let oc = global_id.y;
    let ic = global_id.z / num_batches;
    let ir = global_id.z % num_batches;
    let window = tap * d0 + input_len - real_input_len;
    var acc = 0.0;
    for (var isample = lid; isample < output_len; isample += 256u) {
        acc += src0[window + ir * a_nb2 + ic * a_nb1 + isample] * src1[ir * g_nb2 + oc * g_nb1 + isample];
    }
    workgroup_data[lid] = acc;
    workgroupBarrier();
    if (lid == 0u) {
        var total = 0.0;
        for (var j = 0u; j < 256u; j++) {
            total += workgroup_data[j];
        }
        set_src5_lin(ir + num_batches * oc + num_batches * output_channels * ic + num_batches * output_channels * input_channels * tap, total);
    }
}
)wgsl",
    R"wgsl(
@compute @workgroup_size(1)
fn kernel_conv_1d_small_kern_back_filter_stage2(@builtin(global_invocation_id) global_id: vec3u, @builtin(workgroup_id) wg_id: vec3u, @builtin(local_invocation_id) local_id: vec3u) {
    let b = u32(tensor_dimension_params.src[0].ne[2]);
    let ics = u32(tensor_dimension_params.src[0].ne[1]);
    let ocs = u32(tensor_dimension_params.dst.ne[0]);
    let base = b * global_id.y + b * ocs * global_id.z + b * ocs * ics * wg_id.x;
    var total = 0.0;
    for (var s = 0u; s < b; s++) {
        total += src5[base + s];
    }
    set_dst(global_id.y, global_id.z, wg_id.x, total);
}
)wgsl",
    R"wgsl(
var<workgroup> workgroup_data: array<f32, 256>;

@compute @workgroup_size(256)
fn kernel_conv_1d_small_kern_back_filter_nk1(@builtin(global_invocation_id) global_id: vec3u, @builtin(workgroup_id) wg_id: vec3u, @builtin(local_invocation_id) local_id: vec3u) {
    let s0 = u32(tensor_dimension_params.params[0][0]);
    let p0 = u32(tensor_dimension_params.params[0][1]);
    let d0 = u32(tensor_dimension_params.params[0][2]);
    let nk = u32(tensor_dimension_params.dst.ne[2]);
    let input_channels = u32(tensor_dimension_params.src[0].ne[1]);
    let output_channels = u32(tensor_dimension_params.dst.ne[0]);
    let input_len = u32(tensor_dimension_params.src[0].ne[0]);
    let output_len = u32(tensor_dimension_params.src[1].ne[0]);
    let num_batches = u32(tensor_dimension_params.src[0].ne[2]);
    let real_input_len = s0 * (output_len - 1u) + d0 * (nk - 1u) + 1u - 2u * p0;
    let a_nb1 = tensor_dimension_params.src[0].nb[1];
    let a_nb2 = tensor_dimension_params.src[0].nb[2];
    let g_nb1 = tensor_dimension_params.src[1].nb[1];
    let g_nb2 = tensor_dimension_params.src[1].nb[2];
    let lid = local_id.x;
    let oc = wg_id.x;
    let ic = global_id.y;
    let window = input_len - output_len;
    var acc = 0.0;
    for (var ir = 0u; ir < num_batches; ir++) {
        for (var isample = lid; isample < output_len; isample += 256u) {
            acc += src0[window + ic * a_nb1 + ir * a_nb2 + isample] * src1[ir * g_nb2 + oc * g_nb1 + isample];
        }
    }
    workgroup_data[lid] = acc;
    workgroupBarrier();
    if (lid == 0u) {
        var total = 0.0;
        for (var j = 0u; j < 256u; j++) {
            total += workgroup_data[j];
        }
        set_dst(oc, ic, 0u, total);
    }
}
)wgsl",
};
// clang-format on
