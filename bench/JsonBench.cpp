// JSON reading and writing of a program-sized document: 200 parameters with names and values,
// attributes and metadata, as a stored preset or the host's saved state holds them. Then reading of
// large and hostile documents of 1 MB and 10 MB: long runs of empty arrays and objects, deep
// nesting, strings made of escapes and long strings, each with its time and the peak heap growth
// per megabyte of text (the parsed tree included).

#include "HeapPeak.h"

#include "framework/core/JSON.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace
{

// Builds the tree from the inside out: each object is filled before it is attached to its parent,
// so the result does not depend on whether attaching copies or shares it.
Norvex::Variant makeProgramDocument()
{
    using Norvex::String;
    using Norvex::Variant;

    Variant parameters = Variant::makeArray();
    for (int i = 0; i < 200; ++i)
    {
        Variant parameter = Variant::makeObject();
        parameter.setProperty (String ("Name"), Variant (String ("Parameter ") + Norvex::formatInteger (i, "%i")));
        // Values run from 0 to 96/97 and then repeat, so parameter 100 gets 3/97, about 0.031.
        // Apart from zero, these fractions have no finite decimal form, so the text holds few
        // short numbers.
        parameter.setProperty (String ("Value"), Variant (static_cast<double> (i % 97) / 97.0));
        parameters.getElements()->add (parameter);
    }

    Variant attributes = Variant::makeObject();
    // The quotes here and the backslashes in the cabinet path must be escaped on writing, and the
    // tags hold two-byte UTF-8 letters, so strings cannot all be handled as plain ASCII.
    attributes.setProperty (String ("Author"), Variant ("Studio \"B\" user"));
    attributes.setProperty (String ("Tags"), Variant ("crunch, lead, \xC3\xA9t\xC3\xA9"));

    Variant metadata = Variant::makeObject();
    metadata.setProperty (String ("Cabinet A"), Variant ("C:\\Impulses\\4x12 V30.wav"));
    metadata.setProperty (String ("Tempo"), Variant (120.0));
    metadata.setProperty (String ("Favourite"), Variant (true));

    Variant program = Variant::makeObject();
    program.setProperty (String ("Model"), Variant ("Corvane Profiler"));
    program.setProperty (String ("Name"), Variant ("Crunch Lead"));
    program.setProperty (String ("Bank"), Variant ("User Presets 1"));
    program.setProperty (String ("Version"), Variant (3));
    program.setProperty (String ("Flags"), Variant (0));
    program.setProperty (String ("Attributes"), attributes);
    program.setProperty (String ("Parameters"), parameters);
    program.setProperty (String ("Metadata"), metadata);
    return program;
}

void JsonWriteProgram (benchmark::State& state)
{
    // The tree is built once outside the loop, so only writing it, and freeing the text at the end
    // of each round, is timed.
    const Norvex::Variant program = makeProgramDocument();
    int64_t bytes = 0;
    for (auto _ : state)
    {
        Norvex::String text = Norvex::JSON::write (program);
        bytes += static_cast<int64_t> (text.getSizeInBytes());
        benchmark::DoNotOptimize (text);
    }
    state.SetBytesProcessed (bytes);
}
BENCHMARK (JsonWriteProgram);

void JsonParseProgram (benchmark::State& state)
{
    const Norvex::String text = Norvex::JSON::write (makeProgramDocument());
    for (auto _ : state)
    {
        // A fresh value each round means that destroying the parsed tree is part of the time.
        Norvex::Variant program;
        Norvex::Result result = Norvex::JSON::parse (text, program);
        benchmark::DoNotOptimize (result);
        benchmark::DoNotOptimize (program);
    }
    state.SetBytesProcessed (static_cast<int64_t> (state.iterations()) * static_cast<int64_t> (text.getSizeInBytes()));
}
BENCHMARK (JsonParseProgram);

enum class Shape
{
    emptyArrays,  // [[],[],...]
    emptyObjects, // [{},{},...]
    nested500,    // [[[...1...]]],... 500 deep
    escapes,      // one string of \uXXXX escapes
    longStrings   // strings of 64 KB with quotes, backslashes and accented letters
};

std::string escapeOf (unsigned codePoint)
{
    char text[8];
    std::snprintf (text, sizeof (text), "\\u%04X", codePoint);
    return text;
}

// Treats size as a minimum: pieces are added until the text reaches it, then the array is closed.
// Each piece ends in a comma, so the closing text supplies one last element to keep the JSON
// valid. With emptyArrays and size 10, the text grows 1, 4, 7, 10 and closes at 13 characters with
// four empty arrays.
std::string makeDocument (Shape shape, size_t size)
{
    std::string text = "[";
    switch (shape)
    {
        case Shape::emptyArrays:
            while (text.size() < size)
                text += "[],";
            text += "[]]";
            break;
        case Shape::emptyObjects:
            while (text.size() < size)
                text += "{},";
            text += "{}]";
            break;
        case Shape::nested500:
        {
            // Each block is 1002 characters, and its brackets sit inside the outer array, so the 1
            // is 501 arrays deep. The nesting closes before the next block, so a larger document
            // gets longer but no deeper.
            const std::string block = std::string (500, '[') + "1" + std::string (500, ']') + ",";
            while (text.size() < size)
                text += block;
            text += "0]";
            break;
        }
        case Shape::escapes:
        {
            // Distinct escapes: code points from U+0100 on, skipping the surrogates.
            text += '"';
            unsigned codePoint = 0x100;
            while (text.size() < size)
            {
                text += escapeOf (codePoint);
                // The range holds 55040 code points, or 330240 characters of escapes, before it
                // starts again. The 120 KB document therefore has no repeats, while the 1 MB one
                // goes round about three times.
                codePoint = codePoint == 0xD7FF ? 0x100 : codePoint + 1;
            }
            text += "\"]";
            break;
        }
        case Shape::longStrings:
        {
            std::string piece;
            // The piece is already in JSON's escaped form, so each backslash pair and escaped
            // quote parses to one character. One repeat is 29 bytes, and 2260 of them make 65540,
            // the first length to reach 64 KB. A 1 MB document takes 16 such strings.
            while (piece.size() < 65536)
                piece += "Cr\xC3\xA8me \\\"Lead\\\" C:\\\\presets\\\\";
            while (text.size() < size)
                text += "\"" + piece + "\",";
            text += "\"\"]";
            break;
        }
    }
    return text;
}

void JsonParseSized (benchmark::State& state, Shape shape, size_t size)
{
    const std::string document = makeDocument (shape, size);
    const Norvex::String text (document.data(), document.size());
    // Uses the real length, which is slightly over the requested size, so the overshoot does not
    // distort the figure per megabyte.
    const double megabytes = static_cast<double> (document.size()) / (1024.0 * 1024.0);
    double peakPerMegabyte = 0.0;
    bool measured = false;
    for (auto _ : state)
    {
        // The document and its String copy already exist here, so the peak covers only what
        // parsing adds.
        corvane::bench::HeapPeak peak;
        {
            // This scope destroys the tree and result before the next round starts, so trees never
            // pile up. The peak can still be read afterwards, because freeing lowers the current
            // total but not the highest one.
            Norvex::Variant value;
            Norvex::Result result = Norvex::JSON::parse (text, value);
            if (! result.wasOk())
                state.SkipWithError (result.getMessage().toUTF8());
            benchmark::DoNotOptimize (value);
        }
        // Only the first round of each call supplies the figure. A rise of 20 MB for a 10 MB text
        // is reported as about 2097152 bytes per megabyte.
        if (! measured)
        {
            peakPerMegabyte = static_cast<double> (peak.bytes()) / megabytes;
            measured = true;
        }
    }
    state.counters["peak_bytes_per_MB"] = peakPerMegabyte;
    state.SetBytesProcessed (static_cast<int64_t> (state.iterations()) * static_cast<int64_t> (document.size()));
}

// The same 1024 * 1024 unit divides the peak in JsonParseSized, so the sizes in the names and the
// counter agree.
constexpr size_t megabyte = 1024 * 1024;

// Each shape runs at 1 MB and 10 MB: with linear parsing, the time grows about tenfold while the
// peak per megabyte stays about level.
BENCHMARK_CAPTURE (JsonParseSized, emptyArrays_1MB, Shape::emptyArrays, megabyte)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (JsonParseSized, emptyArrays_10MB, Shape::emptyArrays, 10 * megabyte)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (JsonParseSized, emptyObjects_1MB, Shape::emptyObjects, megabyte)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (JsonParseSized, emptyObjects_10MB, Shape::emptyObjects, 10 * megabyte)
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (JsonParseSized, nested500_1MB, Shape::nested500, megabyte)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (JsonParseSized, nested500_10MB, Shape::nested500, 10 * megabyte)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (JsonParseSized, escapes_120KB, Shape::escapes, 120 * 1024)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (JsonParseSized, escapes_1MB, Shape::escapes, megabyte)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (JsonParseSized, escapes_10MB, Shape::escapes, 10 * megabyte)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (JsonParseSized, longStrings_1MB, Shape::longStrings, megabyte)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (JsonParseSized, longStrings_10MB, Shape::longStrings, 10 * megabyte)->Unit (benchmark::kMillisecond);

} // namespace
