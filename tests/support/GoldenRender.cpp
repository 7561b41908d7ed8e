/*
 * Reduces a rendered signal to a few totals and evenly spaced samples, keeps that record as a text
 * fixture, and later compares a fresh render with it. Writing and checking both go through
 * makeGoldenRecord with its default sample count, so stored and fresh records are laid out alike.
 * The text written by formatGoldenRecord must stay readable by parseGoldenRecord. The checks
 * return their findings as text, and an empty string means that nothing differed.
 */
#include "support/GoldenRender.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace corvane::test
{

// An empty render gives length 0 and no samples. A NaN in the render does not show in the peak,
// since std::max keeps the old value, but it does carry into the sums.
GoldenRecord makeGoldenRecord (const std::vector<double>& render, int sampleCount)
{
    GoldenRecord record;
    record.length = (int) render.size();
    for (size_t i = 0; i < render.size(); ++i)
    {
        const double x = render[i];
        record.sum += x;
        record.sumOfSquares += x * x;
        // The weight rises from 0 to just under 1, so moved samples show up even where the plain
        // sums agree: {1, 0} gives 0, {0, 1} gives 0.5.
        record.timeWeightedSum += x * ((double) i / (double) render.size());
        record.peak = std::max (record.peak, std::abs (x));
    }
    if (! render.empty())
    {
        // The middles of sampleCount equal spans.
        for (int k = 0; k < sampleCount; ++k)
        {
            // For 1000 samples and a sampleCount of 4 the positions are 125, 375, 625 and 875. The
            // product is formed in long long so that a long render cannot overflow int. The result
            // stays below the size; a render shorter than sampleCount repeats positions.
            const auto position = (int) (((long long) render.size() * (2 * k + 1)) / (2 * sampleCount));
            record.samples.emplace_back (position, render[(size_t) position]);
        }
    }
    return record;
}

namespace
{
std::string formatDouble (double value)
{
    char text[64];
    // Seventeen significant digits are enough for a double to be read back unchanged.
    std::snprintf (text, sizeof (text), "%.17g", value);
    return text;
}

// The tolerance is relative for expected magnitudes above 1 and absolute below: with 1e-6, an
// expected 200 allows 2e-4 and an expected 0.01 allows 1e-6. A NaN on either side makes the
// comparison false, so it is reported as a difference.
bool agrees (double expected, double actual, double tolerance)
{
    return std::abs (actual - expected) <= tolerance * std::max (1.0, std::abs (expected));
}
} // namespace

std::string formatGoldenRecord (const std::string& name, const GoldenRecord& record)
{
    std::ostringstream text;
    text << "# Golden render " << name << ": regenerate with scripts/regenerate-golden-renders\n";
    text << "length " << record.length << "\n";
    text << "sum " << formatDouble (record.sum) << "\n";
    text << "sumOfSquares " << formatDouble (record.sumOfSquares) << "\n";
    text << "timeWeightedSum " << formatDouble (record.timeWeightedSum) << "\n";
    text << "peak " << formatDouble (record.peak) << "\n";
    for (const auto& [position, value] : record.samples)
        text << "sample " << position << " " << formatDouble (value) << "\n";
    return text.str();
}

// An unknown key or an unreadable value rejects the whole text. Only the length is mandatory;
// another missing total keeps its initial value.
std::optional<GoldenRecord> parseGoldenRecord (const std::string& text)
{
    GoldenRecord record;
    std::istringstream lines (text);
    std::string line;
    bool sawLength = false;
    while (std::getline (lines, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields (line);
        std::string key;
        fields >> key;
        bool read = true;
        if (key == "length")
            read = static_cast<bool> (fields >> record.length), sawLength = true;
        else if (key == "sum")
            read = static_cast<bool> (fields >> record.sum);
        else if (key == "sumOfSquares")
            read = static_cast<bool> (fields >> record.sumOfSquares);
        else if (key == "timeWeightedSum")
            read = static_cast<bool> (fields >> record.timeWeightedSum);
        else if (key == "peak")
            read = static_cast<bool> (fields >> record.peak);
        else if (key == "sample")
        {
            int position = 0;
            double value = 0.0;
            read = static_cast<bool> (fields >> position >> value);
            record.samples.emplace_back (position, value);
        }
        else
            read = false;
        if (! read)
            return std::nullopt;
    }
    if (! sawLength)
        return std::nullopt;
    return record;
}

std::string compareGoldenRecords (const GoldenRecord& expected, const GoldenRecord& actual, double tolerance)
{
    std::ostringstream differences;
    auto check = [&] (const std::string& what, double e, double a)
    {
        if (! agrees (e, a, tolerance))
            differences << what << ": expected " << formatDouble (e) << ", rendered " << formatDouble (a) << "\n";
    };
    if (expected.length != actual.length)
        differences << "length: expected " << expected.length << ", rendered " << actual.length << "\n";
    check ("sum", expected.sum, actual.sum);
    check ("sumOfSquares", expected.sumOfSquares, actual.sumOfSquares);
    check ("timeWeightedSum", expected.timeWeightedSum, actual.timeWeightedSum);
    check ("peak", expected.peak, actual.peak);
    if (expected.samples.size() != actual.samples.size())
        differences << "sample count: expected " << expected.samples.size() << ", rendered " << actual.samples.size()
                    << "\n";
    // Samples are paired by index up to the shorter list. Where positions differ, the values
    // belong to different moments, so only the positions are reported.
    for (size_t i = 0; i < std::min (expected.samples.size(), actual.samples.size()); ++i)
    {
        const auto& [position, value] = expected.samples[i];
        if (actual.samples[i].first != position)
            differences << "sample " << i << " position: expected " << position << ", rendered "
                        << actual.samples[i].first << "\n";
        else
            check ("sample " + std::to_string (position), value, actual.samples[i].second);
    }
    return differences.str();
}

std::string goldenFixturePath (const std::string& folder, const std::string& name)
{
    return folder + "/" + name + ".txt";
}

std::optional<GoldenRecord> readGoldenFixture (const std::string& folder, const std::string& name)
{
    std::ifstream file (goldenFixturePath (folder, name));
    if (! file)
        return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return parseGoldenRecord (text.str());
}

// Replaces an earlier fixture. The folder must already exist, because opening the stream does not
// create it; a failed open returns false.
bool writeGoldenFixture (const std::string& folder, const GoldenRenderCase& row)
{
    std::ofstream file (goldenFixturePath (folder, row.name), std::ios::trunc);
    file << formatGoldenRecord (row.name, makeGoldenRecord (row.render()));
    return static_cast<bool> (file);
}

std::string checkGoldenRow (const std::string& folder, const GoldenRenderCase& row, double tolerance)
{
    // Read before rendering, so a missing fixture costs no render.
    const auto expected = readGoldenFixture (folder, row.name);
    if (! expected.has_value())
        return goldenFixturePath (folder, row.name) + " is missing or unreadable; scripts/regenerate-golden-renders "
               + row.name + " writes it";
    return compareGoldenRecords (*expected, makeGoldenRecord (row.render()), tolerance);
}

std::string checkGoldenFolderMatchesRows (const std::string& folder, const std::vector<GoldenRenderCase>& rows)
{
    std::ostringstream faults;
    std::set<std::string> names;
    // Rows with the same name would share one fixture file.
    for (const auto& row : rows)
        if (! names.insert (row.name).second)
            faults << row.name << " is used twice\n";
    // The stem drops the extension that goldenFixturePath adds. A row without a file is not
    // reported here but by checkGoldenRow.
    for (const auto& entry : std::filesystem::directory_iterator (folder))
        if (names.count (entry.path().stem().string()) == 0)
            faults << entry.path().string() << " has no row\n";
    return faults.str();
}

} // namespace corvane::test
