// The heap that all modules of the process share, so that a string one module
// hands out can be released by another (the host frees ResultText).
#pragma once

#include <cstddef>
#include <string_view>

namespace velmoor::abi {

void *sharedAlloc(std::size_t size);
void sharedFree(void *p);
// Shrinks (or grows) a block of the shared heap; NULL when the heap has no room,
// the old block then stays as it was.
void *sharedRealloc(void *p, std::size_t size);

// Releases *slot (NULL or an earlier shared string) and stores a copy of text
// as a NUL-terminated shared string, or NULL when text is empty.
void storeResultText(char **slot, std::string_view text);

} // namespace velmoor::abi
