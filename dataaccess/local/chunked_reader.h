#pragma once

#include <QtGlobal>

#include <array>
#include <functional>
#include <vector>

namespace velmoor::da::detail {

// A file read as a stream (read, seek, tell) out of chunks kept in memory:
// pxlib seeks and asks for its position around every record it reads, and
// through stdio each of those is a system call. Here a seek or a tell costs
// none, and a read only when its chunk is not kept; a small file stays
// whole in memory, a large one costs one chunk per record read far away.
// The chunks are those of one open file, read for one statement: a file
// changed meanwhile is not read again, as a stdio buffer would not be.
class ChunkedReader {
public:
    static constexpr qint64 kChunkBytes = 16 * 1024;
    static constexpr int kChunks = 16;

    // Reads up to n bytes at `offset` into `out`: the bytes read, fewer at
    // the end of the file, -1 on failure.
    using ReadAt = std::function<qint64(qint64 offset, char *out, qint64 n)>;

    // Over a file of `size` bytes (for seeks from its end).
    ChunkedReader(ReadAt readAt, qint64 size);

    // As fread, fseek and ftell: the bytes read (fewer at the end of the
    // file, -1 when the file cannot be read), 0 or -1, the position.
    qint64 read(char *out, qint64 n);
    int seek(qint64 offset, int whence);
    qint64 tell() const { return position_; }

private:
    struct Chunk {
        qint64 index = -1; // which chunk of the file; -1 for none
        qint64 length = 0; // bytes in it, fewer than kChunkBytes at the end
        std::vector<char> bytes;
    };
    // The chunk `index` of the file, read when it is not kept; null when it
    // cannot be read.
    const Chunk *chunk(qint64 index);

    ReadAt readAt_;
    qint64 size_;
    qint64 position_ = 0;
    std::array<Chunk, kChunks> chunks_; // chunk i kept in place i % kChunks
};

} // namespace velmoor::da::detail
