#include "common/text_buffer.h"

#include <abi/shared_heap.h>

#include <cstring>
#include <limits>
#include <new>

namespace velmoor::importers {

TextBuffer::~TextBuffer() {
    abi::sharedFree(data_);
}

void TextBuffer::grow(std::size_t n) {
    // Doubling keeps the copies of a long text to about its own length; one
    // byte more is always kept for the terminator release() adds.
    if (n > std::numeric_limits<std::size_t>::max() / 4 - size_)
        throw std::bad_alloc();
    std::size_t capacity = capacity_ < 4096 ? 4096 : capacity_ * 2;
    while (capacity - size_ < n + 1)
        capacity *= 2;
    auto *data = static_cast<char *>(abi::sharedAlloc(capacity));
    if (!data)
        throw std::bad_alloc();
    if (size_ > 0)
        std::memcpy(data, data_, size_);
    abi::sharedFree(data_);
    data_ = data;
    capacity_ = capacity - 1;
}

void TextBuffer::reserve(std::size_t n) noexcept {
    if (n <= capacity_ || n == static_cast<std::size_t>(-1))
        return;
    auto *data = static_cast<char *>(abi::sharedAlloc(n + 1));
    if (!data)
        return;
    if (size_ > 0)
        std::memcpy(data, data_, size_);
    abi::sharedFree(data_);
    data_ = data;
    capacity_ = n;
}

void TextBuffer::appendLong(std::string_view text) {
    std::memcpy(room(text.size()), text.data(), text.size());
    size_ += text.size();
}

void TextBuffer::erase(std::size_t from, std::size_t count) {
    std::memmove(data_ + from, data_ + from + count, size_ - from - count);
    size_ -= count;
}

char *TextBuffer::release() {
    char *text = nullptr;
    if (size_ > 0) {
        data_[size_] = '\0'; // the byte kept beyond the capacity
        text = data_;
        data_ = nullptr;
        // The room taken up front may be far larger than the text; the host
        // keeps the string, so give the rest back (shrinking stays in place).
        if (capacity_ - size_ > 4096)
            if (auto *shrunk = static_cast<char *>(abi::sharedRealloc(text, size_ + 1)))
                text = shrunk;
    }
    abi::sharedFree(data_);
    data_ = nullptr;
    size_ = capacity_ = 0;
    return text;
}

} // namespace velmoor::importers
