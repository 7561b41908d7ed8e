#pragma once

#include "support/RenderInBlocks.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace corvane::test
{
// Golden renders: a model renders a fixed input with its default settings, and what it rendered is
// compared with a stored record of an earlier render. The record is a digest of the whole render
// plus the samples at fixed positions, kept as a small text file; only the generator program
// (scripts/regenerate-golden-renders) writes those files, never a test.

// One row: a name (also the fixture's file name and the test's name) and the render itself.
struct GoldenRenderCase
{
    std::string name;
    std::function<std::vector<double>()> render;
};

struct GoldenRecord
{
    int length = 0;
    double sum = 0.0;
    double sumOfSquares = 0.0;
    double timeWeightedSum = 0.0; // sum of x[i] * i / length: moves when the render shifts in time
    double peak = 0.0;
    std::vector<std::pair<int, double>> samples; // position, value
};

// The digest of a render and its samples at `sampleCount` fixed positions spread over it.
GoldenRecord makeGoldenRecord (const std::vector<double>& render, int sampleCount = 24);

// The fixture text: one "key value" line per item, every double with 17 significant digits, so that
// a record read back is the record written.
std::string formatGoldenRecord (const std::string& name, const GoldenRecord& record);
std::optional<GoldenRecord> parseGoldenRecord (const std::string& text);

// Empty when every item agrees to within tolerance * max(1, |expected|); otherwise one line per
// item that does not.
std::string compareGoldenRecords (const GoldenRecord& expected, const GoldenRecord& actual, double tolerance);

// Fixture files: "<folder>/<name>.txt".
std::string goldenFixturePath (const std::string& folder, const std::string& name);
std::optional<GoldenRecord> readGoldenFixture (const std::string& folder, const std::string& name);
bool writeGoldenFixture (const std::string& folder, const GoldenRenderCase& row);

// Empty when the row renders what its fixture in `folder` holds (to within tolerance); otherwise why
// not, with the command that writes a missing fixture.
std::string checkGoldenRow (const std::string& folder, const GoldenRenderCase& row, double tolerance);

// Empty when every row name is used once and every fixture in `folder` belongs to a row; otherwise
// one line per fault.
std::string checkGoldenFolderMatchesRows (const std::string& folder, const std::vector<GoldenRenderCase>& rows);

} // namespace corvane::test
