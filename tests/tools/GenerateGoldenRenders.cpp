// Writes the fixtures of the golden renders: every row, or only the rows named after the folder.
// The amplifier's rows go to TESTS/dsp/amps/golden, the pedals' to TESTS/dsp/pedals/golden.
//   corvane_golden_renders TESTS [ROW...]
#include "dsp/amps/AmpGoldenRenders.h"
#include "dsp/pedals/PedalGoldenRenders.h"

#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace corvane::test;

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s TESTS [ROW...]\n", argv[0]);
        return 2;
    }
    const std::string tests = argv[1];
    const std::set<std::string> wanted (argv + 2, argv + argc);
    std::set<std::string> unknown = wanted;

    const std::pair<std::string, std::vector<GoldenRenderCase>> sets[] = {
        { tests + "/dsp/amps/golden", ampGoldenRenders() },
        { tests + "/dsp/pedals/golden", pedalGoldenRenders() },
    };
    int failures = 0;
    for (const auto& [folder, rows] : sets)
        for (const auto& row : rows)
        {
            if (! wanted.empty() && wanted.count (row.name) == 0)
                continue;
            unknown.erase (row.name);
            if (writeGoldenFixture (folder, row))
                std::printf ("wrote %s\n", goldenFixturePath (folder, row.name).c_str());
            else
            {
                std::fprintf (stderr, "could not write %s\n", goldenFixturePath (folder, row.name).c_str());
                ++failures;
            }
        }
    for (const auto& name : unknown)
    {
        std::fprintf (stderr, "no golden-render row named %s\n", name.c_str());
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
