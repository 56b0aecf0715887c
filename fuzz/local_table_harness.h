// What the dBASE and Paradox harnesses share: each input becomes a table
// file in a private temporary folder, is made a table of an in-memory SQLite
// database through the layer's own module, and every row and field is read.
// A refusal with a message is a clean outcome; a crash, a hang or a leak is
// what the fuzzer looks for.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmoor::fuzz {

enum class LocalFormat { Dbase, Paradox };

void readLocalTable(LocalFormat format, const std::uint8_t *data, std::size_t size);

} // namespace velmoor::fuzz
