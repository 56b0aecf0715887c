// Random script texts built from the characters the text rules react to:
// quotes of both kinds, colons, commas, percent signs, dashes, slashes,
// stars, blanks, every kind of line break, and words in Latin, Cyrillic and
// CJK letters. The same seed always gives the same text.
#pragma once

#include <QString>

#include <cstdint>
#include <random>

namespace velmoor::workbench::test {

class ScriptGenerator {
public:
    explicit ScriptGenerator(std::uint32_t seed) : random_(seed) {}
    // About `pieces` tokens of noise; `markerWeight` raises the share of
    // ":name" markers so that the marker search gets far into the text.
    QString noise(int pieces, int markerWeight = 3);
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

private:
    QString word();
    std::mt19937 random_;
};

} // namespace velmoor::workbench::test
