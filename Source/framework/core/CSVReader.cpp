/*
 * Reads lines from a memory stream and cuts each into values, storing a row only after its value
 * count is checked. Rows gather across calls, so a later text is measured against the first row
 * ever read, and a failed parse keeps the rows before the bad line.
 */
#include "framework/core/CSVReader.h"

#include "framework/core/MemoryInputStream.h"

namespace Norvex
{
CSVReader::CSVReader() : status (false, 0, String ("Ready to read")) {}

Result CSVReader::parse (const HeapBlock<unsigned char>& text)
{
    MemoryInputStream stream (text);

    while (! stream.isExhausted())
    {
        const String line = stream.readLine();
        if (line.isEmpty())
            continue;

        // One pass over the line's code points: each separator ends a value (bytes kept as they are).
        Row row;
        const char* bytes = line.toUTF8();
        const size_t size = line.getSizeInBytes();
        size_t valueStart = 0;
        for (size_t pos = 0; pos < size;)
        {
            if (bytes[pos] == separator)
            {
                row.add (String (bytes + valueStart, pos - valueStart));
                valueStart = ++pos;
                continue;
            }
            // A cut-off UTF-8 sequence may push pos beyond size, which just ends the loop.
            pos += 1 + static_cast<size_t> (utf8ContinuationBytes (static_cast<unsigned char> (bytes[pos])));
        }
        // A trailing separator leaves valueStart at size, so "a;b;" gives three values, the last
        // one empty.
        row.add (valueStart < size ? String (bytes + valueStart, size - valueStart) : String (""));

        if (rows.size() > 0 && row.size() != rows[0].size())
        {
            status = Result::fail (String ("Number of values mismatch at line: ") + formatInteger (rows.size(), "%i"));
            return status;
        }
        rows.add (row);
    }
    status = Result::ok();
    return status;
}
} // namespace Norvex
