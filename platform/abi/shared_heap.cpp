#include "shared_heap.h"

#include <cstdlib>
#include <cstring>
#include <new>

#ifdef _WIN32
#include <windows.h>
#endif

namespace velmoor::abi {

void *sharedAlloc(std::size_t size) {
#ifdef _WIN32
    return HeapAlloc(GetProcessHeap(), 0, size);
#else
    return std::malloc(size);
#endif
}

void sharedFree(void *p) {
    if (!p)
        return;
#ifdef _WIN32
    HeapFree(GetProcessHeap(), 0, p);
#else
    std::free(p);
#endif
}

void *sharedRealloc(void *p, std::size_t size) {
#ifdef _WIN32
    return p ? HeapReAlloc(GetProcessHeap(), 0, p, size) : HeapAlloc(GetProcessHeap(), 0, size);
#else
    return std::realloc(p, size);
#endif
}

void storeResultText(char **slot, std::string_view text) {
    if (!slot)
        return;
    sharedFree(*slot);
    *slot = nullptr;
    if (text.empty())
        return;
    auto *copy = static_cast<char *>(sharedAlloc(text.size() + 1));
    if (!copy)
        throw std::bad_alloc();
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    *slot = copy;
}

} // namespace velmoor::abi
