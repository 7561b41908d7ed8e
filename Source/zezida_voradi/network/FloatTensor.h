#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace Norvex
{
// Allocates runs of floats that start on a 64-byte line. The layer kernels load weights and values
// 32 or 64 bytes at a time from offsets of whole vectors; with the run 16 bytes off a line, every
// other load straddles two lines (a 16-channel layer played about 5 % slower on a Zen 3 core when its
// weights lay so, and where an allocation lands is chance).
template <typename T>
struct LineAlignedAllocator
{
    using value_type = T;
    static constexpr std::size_t line = 64;

    LineAlignedAllocator() noexcept = default;
    template <typename U>
    LineAlignedAllocator (const LineAlignedAllocator<U>&) noexcept
    {
    }
    T* allocate (std::size_t n) { return static_cast<T*> (::operator new (n * sizeof (T), std::align_val_t (line))); }
    void deallocate (T* p, std::size_t) noexcept { ::operator delete (p, std::align_val_t (line)); }
    friend bool operator== (const LineAlignedAllocator&, const LineAlignedAllocator&) noexcept { return true; }
};

// A tensor's elements, and the weights the layer kernels read in their place.
using FloatStorage = std::vector<float, LineAlignedAllocator<float>>;

// A strided three-dimensional array of floats, or a view that borrows another tensor's elements.
// Element (r, c, d) lies at data[r·stride0 + c·stride1 + d·stride2]; resize makes rows vary fastest,
// so a (channels, frames) matrix keeps each frame's channels together (column-major).
// A view owns nothing and stays valid while its source is neither resized nor destroyed.
class FloatTensor
{
public:
    FloatTensor() = default;
    FloatTensor (uint64_t rows, uint64_t cols, uint64_t depth) { resize (rows, cols, depth); }
    FloatTensor (const FloatTensor& other);
    FloatTensor& operator= (const FloatTensor& other);
    FloatTensor (FloatTensor&& other) noexcept;
    FloatTensor& operator= (FloatTensor&& other) noexcept;

    // Contiguous extents; storage keeps its positions (new elements are 0). Throws for a view.
    void resize (uint64_t rows, uint64_t cols, uint64_t depth);

    // rows × cols with each row's elements together (element (r, c) at data[r·cols + c]); every
    // element within both shapes keeps its value, new ones are 0. Throws for a view.
    void resizeRows (uint64_t rows, uint64_t cols);

    // Columns [first, end) of every row and depth slice. end may be INT64_MAX (all columns) or
    // negative (counted back from the end). Throws for an invalid range.
    static FloatTensor view (const FloatTensor& source, int64_t first, int64_t end);
    // Columns [first, first + count) without checks, for callers that have checked the range.
    FloatTensor columns (uint64_t first, uint64_t count) const;

    // Throws "Cannot copy from tensor with different shape" before writing anything.
    static void copyFrom (FloatTensor& destination, const FloatTensor& source);
    // Throws "Cannot add tensor with different shape" before writing anything.
    FloatTensor& operator+= (const FloatTensor& other);
    void setZero();

    bool isContiguous() const { return stride0 == 1 && stride1 == rows && stride2 == rows * cols; }
    uint64_t size() const { return rows * cols * depth; }
    float& at (uint64_t r, uint64_t c, uint64_t d = 0) { return data[r * stride0 + c * stride1 + d * stride2]; }
    float at (uint64_t r, uint64_t c, uint64_t d = 0) const { return data[r * stride0 + c * stride1 + d * stride2]; }

    FloatStorage storage;
    uint64_t rows = 0, cols = 0, depth = 0;
    uint64_t stride0 = 1, stride1 = 0, stride2 = 0;
    float* data = nullptr;
    bool isView = false;

private:
    // Same elements in one run of memory, visited in storage order (depth 1 ignores stride2).
    bool isDense() const;
    void adoptStorageOf (const FloatTensor& other);
};
} // namespace Norvex
