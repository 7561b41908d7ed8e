#pragma once

#include "framework/core/Array.h"
#include "framework/core/HeapBlock.h"
#include "framework/core/Result.h"
#include "framework/core/String.h"

namespace Norvex
{
// Splits text into rows of values at a separator (";"): one row per line, no quoting, escaping or
// trimming, empty lines skipped, and every row must have as many values as the first.
class CSVReader
{
public:
    using Row = Array<String>;

    CSVReader();

    // Appends the rows of the text to those already read; the Result is also kept as the status.
    // A row whose value count differs from the first row's stops the parse with the failure
    // "Number of values mismatch at line: " and the number of rows already held.
    Result parse (const HeapBlock<unsigned char>& text);

    const Array<Row>& getRows() const noexcept { return rows; }
    // "Ready to read" (a failure) until the first parse, then the outcome of the last parse.
    const Result& getStatus() const noexcept { return status; }

private:
    Array<Row> rows { 16 };
    char separator = ';';
    Result status;
};
} // namespace Norvex
