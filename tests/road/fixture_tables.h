// Small class tables for the tests of roads and of the tools over them,
// written out where a test reads them as files.
#pragma once

namespace varnoth::test_tables {

// Six classes: 00 and 41 before the job window, 4B 4C 4D and the one-character
// code 9 in it. 4C has no C value row; the code 9 is never found by a lookup.
inline constexpr const char* FIXTURE_CLASSES =
    "00 Apprentice Novice 100 100 100 100 100 0 0 base\n"
    "41 Lanternmoth Dustwing 75 140 60 150 135 2 2 beast\n"
    "4B Chandler Waxworker 110 95 100 105 95 1 1 trade\n"
    "4C Cooper Hoopdriver 130 60 125 60 95 1 2 trade\n"
    "4D Thatcher Reedlayer 120 70 115 70 110 1 3 trade\n"
    "9 Hermit Recluse 80 120 70 120 90 0 11 base\n";
inline constexpr const char* FIXTURE_CVALUES =
    "00 Apprentice Novice 12 16 100 50 50\n"
    "41 Lanternmoth Dustwing 13 15 106 44 30\n"
    "4B Chandler Waxworker 11 15 90 60 50\n"
    "4D Thatcher Reedlayer 10 20 80 70 40\n"
    "9 Hermit Recluse 14 14 118 42 53\n";

}  // namespace varnoth::test_tables
