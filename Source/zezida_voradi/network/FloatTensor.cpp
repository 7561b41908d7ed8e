/*
 * Implements a strided float array whose data pointer leads either into its own storage or, for a
 * view, into another tensor's elements. Element access goes through data and the strides, so
 * whatever replaces storage must set data again. Bulk operations check shapes first, then treat
 * dense operands as one flat run and walk others element by element.
 */
#include "zezida_voradi/network/FloatTensor.h"

#include "zezida_voradi/network/TracerKernels.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace Norvex
{
namespace
{
bool sameShape (const FloatTensor& a, const FloatTensor& b)
{
    return a.rows == b.rows && a.cols == b.cols && a.depth == b.depth;
}

// Runs fn (a, b) over every element pair, rows innermost, then columns, then depth.
template <typename Fn>
void forEachPair (FloatTensor& a, const FloatTensor& b, Fn fn)
{
    for (uint64_t d = 0; d < a.depth; ++d)
        for (uint64_t c = 0; c < a.cols; ++c)
            for (uint64_t r = 0; r < a.rows; ++r)
                fn (a.at (r, c, d), b.at (r, c, d));
}
} // namespace

FloatTensor::FloatTensor (const FloatTensor& other)
{
    *this = other;
}

FloatTensor& FloatTensor::operator= (const FloatTensor& other)
{
    if (this != &other)
    {
        // Copying an owner duplicates its elements; copying a view gives a second view of the same
        // borrowed elements. Storage must be assigned first, since adoptStorageOf computes data
        // from the new buffer.
        storage = other.storage;
        adoptStorageOf (other);
    }
    return *this;
}

FloatTensor::FloatTensor (FloatTensor&& other) noexcept
{
    *this = std::move (other);
}

FloatTensor& FloatTensor::operator= (FloatTensor&& other) noexcept
{
    if (this != &other)
    {
        const bool owned = ! other.isView;
        const float* oldBase = other.storage.data();
        // The offset has to be taken while other still holds its buffer; after the move its
        // storage no longer gives the base address. A view has no offset to keep and passes on its
        // borrowed pointer unchanged.
        const uint64_t offset = owned && other.data != nullptr ? uint64_t (other.data - oldBase) : 0;
        storage = std::move (other.storage);
        rows = other.rows, cols = other.cols, depth = other.depth;
        stride0 = other.stride0, stride1 = other.stride1, stride2 = other.stride2;
        isView = other.isView;
        data = owned ? (storage.empty() ? nullptr : storage.data() + offset) : other.data;
        other.storage.clear();
        other.data = nullptr;
        other.rows = other.cols = other.depth = 0;
    }
    return *this;
}

void FloatTensor::adoptStorageOf (const FloatTensor& other)
{
    rows = other.rows, cols = other.cols, depth = other.depth;
    stride0 = other.stride0, stride1 = other.stride1, stride2 = other.stride2;
    isView = other.isView;
    if (isView)
        data = other.data;
    else
        data = storage.empty() ? nullptr : storage.data() + (other.data - other.storage.data());
}

void FloatTensor::resize (uint64_t newRows, uint64_t newCols, uint64_t newDepth)
{
    if (isView)
        throw std::runtime_error ("Cannot resize a view");
    // Values keep their flat position, not their (r, c): growing 2 × 2 to 3 × 2 turns the old
    // element (0, 1), at position 2, into (2, 0). The buffer may move here, which leaves earlier
    // views dangling.
    storage.resize (newRows * newCols * newDepth, 0.0f);
    rows = newRows, cols = newCols, depth = newDepth;
    stride0 = 1, stride1 = newRows, stride2 = newRows * newCols;
    data = storage.data();
}

void FloatTensor::resizeRows (uint64_t newRows, uint64_t newCols)
{
    if (isView)
        throw std::runtime_error ("Cannot resize a view");
    FloatStorage grown (newRows * newCols, 0.0f);
    // Reads go through at() with the old strides, so storage, extents and strides may change only
    // after this loop. Depth slice 0 alone is carried over. In the new layout of a 2 × 3 result,
    // element (1, 2) lands at 1·3 + 2 = 5.
    for (uint64_t r = 0; r < std::min (rows, newRows); ++r)
        for (uint64_t c = 0; c < std::min (cols, newCols); ++c)
            grown[r * newCols + c] = at (r, c);
    storage = std::move (grown);
    rows = newRows, cols = newCols, depth = 1;
    stride0 = newCols, stride1 = 1, stride2 = newRows * newCols;
    data = storage.data();
}

FloatTensor FloatTensor::view (const FloatTensor& source, int64_t first, int64_t end)
{
    if (source.rows < 1)
        throw std::runtime_error ("Invalid view range 0");
    const auto columnCount = int64_t (source.cols);
    if (end == std::numeric_limits<int64_t>::max())
        end = columnCount;
    // With 10 columns, end -2 becomes 8 and -12 also becomes 8. The columnCount test keeps the
    // loop from running forever on a tensor without columns, which the range check then rejects.
    // An end of 0 is not wrapped, and a negative first is refused.
    while (end < 0 && columnCount > 0)
        end += columnCount;
    if (first < 0 || first >= columnCount || first >= end || end > columnCount)
        throw std::runtime_error ("Invalid view range 1");
    if (source.depth < 1)
        throw std::runtime_error ("Invalid view range 2");
    return source.columns (uint64_t (first), uint64_t (end - first));
}

FloatTensor FloatTensor::columns (uint64_t first, uint64_t count) const
{
    // Strides are inherited and only the start moves, so this works for both storage layouts and
    // for a view of a view.
    FloatTensor v;
    v.rows = rows, v.cols = count, v.depth = depth;
    v.stride0 = stride0, v.stride1 = stride1, v.stride2 = stride2;
    v.data = data + first * stride1;
    v.isView = true;
    return v;
}

bool FloatTensor::isDense() const
{
    // Strides along an extent of 1 are never stepped, so they are ignored. Two columns viewed from
    // an 8 × 64 × 1 tensor keep stride2 = 512, yet their 16 elements are dense, while
    // isContiguous() returns false for them.
    return stride0 == 1 && (cols <= 1 || stride1 == rows) && (depth <= 1 || stride2 == rows * cols);
}

void FloatTensor::copyFrom (FloatTensor& destination, const FloatTensor& source)
{
    if (! sameShape (destination, source))
        throw std::runtime_error ("Cannot copy from tensor with different shape");
    if (destination.size() == 0)
        return;
    // Two dense tensors of equal shape hold each element at the same flat index, so one block move
    // suffices; memmove allows for views that overlap in the same source. Tensors from resizeRows
    // with several columns take the element path.
    if (destination.isDense() && source.isDense())
        std::memmove (destination.data, source.data, destination.size() * sizeof (float));
    else
        forEachPair (destination, source, [] (float& d, float s) { d = s; });
}

FloatTensor& FloatTensor::operator+= (const FloatTensor& other)
{
    if (! sameShape (*this, other))
        throw std::runtime_error ("Cannot add tensor with different shape");
    if (isDense() && other.isDense())
        TracerKernels::active().add (data, other.data, size());
    else
        forEachPair (*this, other, [] (float& d, float s) { d += s; });
    return *this;
}

void FloatTensor::setZero()
{
    if (isDense())
    {
        std::fill (data, data + size(), 0.0f);
        return;
    }
    // Gaps between the elements of a strided view belong to other columns of its source, so they
    // must not be cleared.
    for (uint64_t d = 0; d < depth; ++d)
        for (uint64_t c = 0; c < cols; ++c)
            for (uint64_t r = 0; r < rows; ++r)
                at (r, c, d) = 0.0f;
}
} // namespace Norvex
