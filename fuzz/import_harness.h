// What both import harnesses share: each input becomes a file in a private
// temporary folder, and the plug-in's exported Execute imports it as a host
// would. Anything but a clean outcome stops the run.
#pragma once

#include <velmoor/plugin.h>

#include <cstddef>
#include <cstdint>

namespace velmoor::fuzz {

// Writes the input as a file and runs execute on it; aborts when the outcome
// breaks the contract of Execute.
void importInput(VelmoorImportExecuteFn execute, const std::uint8_t *data, std::size_t size);

} // namespace velmoor::fuzz
