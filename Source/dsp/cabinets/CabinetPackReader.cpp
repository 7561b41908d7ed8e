/*
 * Turns a zip archive into a grid of impulse responses ready for playing. The configuration comes
 * first, because its counts size the pointer table and its response length sets the minimum that
 * every WAV has to reach. The archive's entries then fill the table, and a last pass refuses any
 * hole. The table holds plain pointers into samples of files that the cabinet owns, so the cabinet
 * must outlive whoever reads the grid. Every refusal goes through one helper, which stores the
 * message in the cabinet's status and returns it.
 */
#include "dsp/cabinets/CabinetPackReader.h"

#include "framework/core/HeapBlock.h"
#include "framework/core/JSON.h"
#include "framework/core/MemoryOutputStream.h"

#include <cmath>
#include <string>

namespace Norvex
{

namespace
{
using Grid = RadialIR4DCabinetProcessor::IRHandler;

constexpr int maximumCount = 64;
// Four axes of 64 would give 16777216 entries, so the product has a tighter limit of its own: 64 x
// 2 x 16 x 2 = 4096 just passes.
constexpr int64_t maximumTableSize = 4096;
constexpr int maximumResponseLength = 65536;
// The last field of a name starts at index 12 and takes two characters, hence 14.
constexpr size_t minimumResponseNameLength = 14;

const char* const missingData = "Cabinet config file is missing mandatory data";
const char* const badResponse = "Error loading IR, data may be corrupted";
const char* const badFilter = "Error loading Filter.wav IR, data may be corrupted";

Result fail (CorvaneCabinetV2& cabinet, const char* message)
{
    cabinet.status = Result::fail (message);
    return cabinet.status;
}

bool extract (ZipFile& archive, const ZipFile::Entry& entry, HeapBlock<unsigned char>& bytes)
{
    MemoryOutputStream stream (bytes);
    return archive.extractEntry (entry.index, stream).wasOk();
}

// A missing or non-integer count reads as 0, which gridIsPlausible refuses on every axis and for
// the response length.
int32_t readCount (const Variant& irs, const char* key)
{
    const Variant& value = irs.getProperty (key);
    return value.isInt() ? value.getInt() : 0;
}

// Unlike a count, a missing render setting is no error and simply stays 0; a missing sample rate
// also reads as 0 and then fails the 8000 Hz minimum.
float readNumber (const Variant& object, const char* key)
{
    const Variant& value = object.getProperty (key);
    return value.isNumber() ? static_cast<float> (value.getDouble()) : 0.0f;
}

bool gridIsPlausible (const Grid& grid)
{
    for (int32_t count : { grid.radiusCount, grid.angleCount, grid.zCount, grid.wCount })
        if (count > maximumCount)
            return false;
    if (grid.radiusCount < 2 || grid.zCount < 2 || grid.wCount < 2 || grid.angleCount < 1)
        return false;
    const int64_t tableSize = static_cast<int64_t> (grid.radiusCount) * grid.angleCount * grid.zCount * grid.wCount;
    return tableSize <= maximumTableSize && grid.irLength >= 1 && grid.irLength <= maximumResponseLength
           && std::isfinite (grid.sampleRate) && grid.sampleRate >= 8000.0f && grid.sampleRate <= 768000.0f;
}

// Loads an extracted entry into a new file of the cabinet; the samples when it holds at least
// `minimumFrames` frames of at least one channel, else null.
const float* loadResponse (CorvaneCabinetV2& cabinet, const HeapBlock<unsigned char>& bytes, int64_t size,
                           int32_t minimumFrames)
{
    auto* file = new AudioFile();
    // Added before loading, so the cabinet owns the file even when the load fails, and the
    // returned samples live as long as the cabinet keeps it.
    cabinet.files.add (file);
    if (file->loadFromMemory (bytes.getData(), size) != AudioFile::ok)
        return nullptr;
    AudioFile::SampleReader reader (*file);
    if (reader.getNumChannels() < 1 || reader.getNumFrames() < static_cast<uint32_t> (minimumFrames))
        return nullptr;
    return reader.getData();
}
} // namespace

int readTwoDigitNumber (const char* twoCharacters)
{
    // Copies exactly two characters whatever they are, so both must be readable. "07" gives 7, "
    // 5" gives 5, "-3" gives -3, "4x" gives 4 and "x4" gives 0.
    const std::string field (twoCharacters, 2);
    size_t k = 0;
    while (k < field.size() && std::isspace (static_cast<unsigned char> (field[k])) != 0)
        ++k;
    bool negative = false;
    if (k < field.size() && (field[k] == '+' || field[k] == '-'))
        negative = field[k++] == '-';
    int value = 0;
    bool any = false;
    for (; k < field.size() && field[k] >= '0' && field[k] <= '9'; ++k)
    {
        value = value * 10 + (field[k] - '0');
        any = true;
    }
    return any ? (negative ? -value : value) : 0;
}

// Expects a fresh cabinet: success returns the status it found, so an earlier failure would be
// reported again, and files are only ever added.
Result loadCabinetV2Pack (CorvaneCabinetV2& cabinet, ZipFile& archive)
{
    const ZipFile::Entry* configEntry = archive.findEntry ("Config.json");
    if (configEntry == nullptr)
        return fail (cabinet, "Error retrieving Cabinet config file, content may be corrupted");
    HeapBlock<unsigned char> bytes;
    if (! extract (archive, *configEntry, bytes))
        return fail (cabinet, "Error reading cabinet file");

    Variant config;
    // The explicit length means the bytes need no terminator; a block without memory becomes an
    // empty text.
    const std::string text = bytes.getData() != nullptr
                                 ? std::string (reinterpret_cast<const char*> (bytes.getData()),
                                                static_cast<size_t> (configEntry->uncompressedSize))
                                 : std::string();
    if (JSON::parse (String (text.c_str()), config).failed() || ! config.isObject())
        return fail (cabinet, "Error parsing Cabinet config file");
    // "Load" has to be present although nothing in this function reads it.
    if (! config.hasProperty ("IRs") || ! config.hasProperty ("Load") || ! config.hasProperty ("Render"))
        return fail (cabinet, missingData);
    const Variant& irs = config.getProperty ("IRs");
    const Variant& render = config.getProperty ("Render");
    if (! irs.isObject() || ! render.isObject())
        return fail (cabinet, missingData);

    // Kept local until the counts pass, so a refused configuration leaves the cabinet's handler
    // untouched.
    auto grid = std::make_unique<Grid>();
    grid->radiusCount = readCount (irs, "nc");
    grid->angleCount = readCount (irs, "na");
    grid->zCount = readCount (irs, "nd");
    grid->wCount = readCount (irs, "nr");
    grid->irLength = readCount (irs, "ns");
    grid->sampleRate = readNumber (irs, "sr");
    if (! gridIsPlausible (*grid))
        return fail (cabinet, missingData);
    const int tableSize = grid->radiusCount * grid->angleCount * grid->zCount * grid->wCount;
    // The array starts out filled with null pointers, which the final check for holes depends on.
    grid->irs = std::make_unique<const float*[]> (static_cast<size_t> (tableSize));
    // Moving the unique_ptr hands over ownership but not the object's address, so this reference
    // stays valid.
    Grid& g = *grid;
    cabinet.handler = std::move (grid);

    for (int i = 0; i < archive.getEntries().size(); ++i)
    {
        const ZipFile::Entry& entry = *archive.getEntries()[i];
        const std::string name = entry.name.toStdString();
        const bool isFilter = name == "Filter.wav";
        // Names of 5 to 13 characters that match here are not skipped as unrelated: the length
        // check below fails the whole pack.
        const bool isResponse = name.size() >= 5 && name[0] == 'P' && name.compare (name.size() - 4, 4, ".wav") == 0;
        if (! isFilter && ! isResponse)
            continue;

        int r = 0, a = 0, z = 0, w = 0;
        if (isResponse)
        {
            if (name.size() < minimumResponseNameLength)
                return fail (cabinet, badResponse);
            // Fields sit at fixed positions: "P_Z01_AL03_W00.wav" gives z 1, angle 1 (any letter
            // but R or C), radius 3 and w 0.
            z = readTwoDigitNumber (name.c_str() + 3);
            a = (name[7] == 'R' || name[7] == 'C') ? 0 : 1;
            r = readTwoDigitNumber (name.c_str() + 8);
            w = readTwoDigitNumber (name.c_str() + 12);
            // The angle is not checked at the centre, where it is never used as an index.
            if (r < 0 || r >= g.radiusCount || z < 0 || z >= g.zCount || w < 0 || w >= g.wCount
                || (r != 0 && a >= g.angleCount))
                return fail (cabinet, badResponse);
        }

        HeapBlock<unsigned char> content;
        if (! extract (archive, entry, content))
            return fail (cabinet, isFilter ? "Error extracting Filter.wav IR, data may be corrupted"
                                           : "Error extracting IR, data may be corrupted");
        // The filter passes through the same check, so it too needs at least irLength frames.
        const float* samples =
            loadResponse (cabinet, content, static_cast<int64_t> (entry.uncompressedSize), g.irLength);
        if (samples == nullptr)
            return fail (cabinet, isFilter ? badFilter : badResponse);

        // Index order is radius, angle, z, w, with w fastest: with 2 angles, 2 z and 2 w, the
        // example above lands at ((3 * 2 + 1) * 2 + 1) * 2 + 0 = 30. A repeated grid point
        // replaces the earlier pointer.
        if (isFilter)
            g.filterResponse = samples;
        else if (r != 0)
            g.irs[((r * g.angleCount + a) * g.zCount + z) * g.wCount + w] = samples;
        else
            for (int k = 0; k < g.angleCount; ++k)
                g.irs[(k * g.zCount + z) * g.wCount + w] = samples; // the centre serves every angle
    }
    // Names can only express angles 0 and 1, so a grid with more than two angles always has holes
    // and ends here.
    for (int i = 0; i < tableSize; ++i)
        if (g.irs[i] == nullptr)
            return fail (cabinet, badResponse);

    const Variant& delaySwitch = render.getProperty ("sdd");
    g.distanceDelay = delaySwitch.isBool() && delaySwitch.getBool();
    g.distanceMin = readNumber (render, "zmin");
    g.distanceMax = readNumber (render, "zmax");
    g.radiusGainDb = readNumber (render, "rgl");
    g.zGainDb = readNumber (render, "zgl");
    g.wGainDb = readNumber (render, "wgl");
    g.gainOffsetDb = readNumber (render, "ggv");
    return cabinet.status;
}

} // namespace Norvex
