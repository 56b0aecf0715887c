// A growing run of 8-bit text on the heap that all modules of the process
// share, so that the finished text can be handed to the host as ResultText
// as it stands, without a copy.
#pragma once

#include <cstddef>
#include <string_view>

namespace velmoor::importers {

class TextBuffer {
public:
    TextBuffer() = default;
    ~TextBuffer();
    TextBuffer(const TextBuffer &) = delete;
    TextBuffer &operator=(const TextBuffer &) = delete;

    std::size_t size() const { return size_; }
    char *data() { return data_; }
    std::string_view view() const { return {data_, size_}; }

    // Room for n more bytes after the text: write them there, then commit
    // the new end. Throws std::bad_alloc when the heap has no room.
    char *room(std::size_t n) {
        if (capacity_ - size_ < n)
            grow(n);
        return data_ + size_;
    }
    void commit(const char *end) { size_ = static_cast<std::size_t>(end - data_); }

    // Takes room for n bytes at once if the heap has it; without, the buffer
    // simply grows as it is written.
    void reserve(std::size_t n) noexcept;

    void append(char c) { *room(1) = c, ++size_; }
    void append(std::string_view text) {
        // Most pieces are a key or a few letters, cheaper copied here than
        // through a call.
        if (text.size() > 16)
            return appendLong(text);
        char *to = room(text.size());
        for (const char c : text)
            *to++ = c;
        size_ += text.size();
    }

    // Keeps the first n bytes.
    void truncate(std::size_t n) { size_ = n < size_ ? n : size_; }
    // Removes count bytes from position from on.
    void erase(std::size_t from, std::size_t count);

    // The text, NUL-terminated, for the caller to release with the shared
    // heap; NULL for an empty text. The buffer is empty afterwards.
    char *release();

private:
    void grow(std::size_t n);
    void appendLong(std::string_view text);

    char *data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

} // namespace velmoor::importers
