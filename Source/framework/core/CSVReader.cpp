#include "framework/core/CSVReader.h"

#include "framework/core/MemoryInputStream.h"

namespace Norvex
{
CSVReader::CSVReader() : status (false, 0, String ("Ready to read")) {}

Result CSVReader::parse (const HeapBlock<unsigned char>& text)
{
    MemoryInputStream stream (text);
    const String separatorText (&separator, 1);

    while (! stream.isExhausted())
    {
        const String line = stream.readLine();
        if (line.isEmpty())
            continue;

        Row row;
        int64_t current = 0;
        for (int64_t found = line.indexOf (separatorText, current); found >= 0;
             found = line.indexOf (separatorText, current))
        {
            row.add (line.substring (current, found));
            current = found + 1;
        }
        row.add (line.substringFrom (current));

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
