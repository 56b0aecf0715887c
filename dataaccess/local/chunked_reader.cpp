/*
 * Answers fread-, fseek- and ftell-style calls from a small cache of fixed-size chunks. read()
 * walks position_ chunk by chunk through chunk(), which refills a slot through readAt_ when it
 * holds another chunk. seek and tell only move or report position_.
 */
#include "chunked_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace velmoor::da::detail {

ChunkedReader::ChunkedReader(ReadAt readAt, qint64 size)
    : readAt_(std::move(readAt)), size_(size) {}

const ChunkedReader::Chunk *ChunkedReader::chunk(qint64 index) {
    // Direct-mapped: chunks 1 and 17 share slot 1, so alternating reads between them reread the
    // file each time.
    Chunk &c = chunks_[size_t(index % kChunks)];
    if (c.index == index)
        return &c;
    c.bytes.resize(size_t(kChunkBytes));
    c.length = readAt_(index * kChunkBytes, c.bytes.data(), kChunkBytes);
    // A failed read leaves the slot empty, so a later call tries that chunk again.
    if (c.length < 0) {
        c.index = -1;
        return nullptr;
    }
    c.index = index;
    return &c;
}

qint64 ChunkedReader::read(char *out, qint64 n) {
    qint64 done = 0;
    while (done < n) {
        const Chunk *c = chunk(position_ / kChunkBytes);
        // Bytes already copied are still reported; -1 only when nothing was read.
        if (!c)
            return done > 0 ? done : -1;
        const qint64 at = position_ % kChunkBytes;
        const qint64 take = std::min(n - done, c->length - at);
        if (take <= 0)
            break; // the end of the file
        std::memcpy(out + done, c->bytes.data() + at, size_t(take));
        done += take;
        position_ += take;
    }
    return done;
}

int ChunkedReader::seek(qint64 offset, int whence) {
    // Only a negative result is refused; a position past size_ is kept as given.
    const qint64 from = whence == SEEK_CUR ? position_ : whence == SEEK_END ? size_ : 0;
    if (from + offset < 0)
        return -1;
    position_ = from + offset;
    return 0;
}

} // namespace velmoor::da::detail
