// The chunks a Paradox file is read out of, over a fake file: what each
// seek and read returns, and which reads reach the file.
#include "local/chunked_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace velmoor::da::detail {
namespace {

constexpr qint64 kChunk = ChunkedReader::kChunkBytes;

char byteAt(qint64 offset) {
    return char(offset % 251);
}

// One call: a seek (whence, offset; its answer), then a read of n bytes
// unless n < 0; the bytes read and the reads of the file it took.
struct Step {
    int whence;
    qint64 offset;
    int seekAnswer;
    qint64 n;
    qint64 got;
    int fileReads;
    bool fileFails = false;
};

TEST(ChunkedReader, ReadsAFileOnlyForChunksItDoesNotKeep) {
    // Seventeen chunks and a bit: chunk 16 is kept in chunk 0's place.
    const qint64 size = 17 * kChunk + 100;
    const Step steps[] = {
        {SEEK_SET, 0, 0, 10, 10, 1},                          // the first chunk
        {SEEK_SET, 100, 0, 10, 10, 0},                        // kept
        {SEEK_CUR, -5, 0, 20, 20, 0},                         // from where the last read ended
        {SEEK_SET, kChunk - 5, 0, 10, 10, 1},                 // across two chunks
        {SEEK_END, -50, 0, 100, 50, 1},                       // short at the end
        {SEEK_END, 0, 0, 10, 0, 0},                           // nothing past it
        {SEEK_SET, 16 * kChunk, 0, 10, 10, 1},                // chunk 16 takes chunk 0's place
        {SEEK_SET, 0, 0, 10, 10, 1},                          //   so chunk 0 is read again
        {SEEK_SET, 2 * kChunk, 0, 3 * kChunk, 3 * kChunk, 3}, // a read of many chunks
        {SEEK_SET, 5 * kChunk, 0, 10, -1, 1, true},           // the file fails
        {SEEK_SET, 5 * kChunk, 0, 10, 10, 1},                 //   and is asked again
        {SEEK_SET, -1, -1, -1, 0, 0},                         // before the start: refused
        {SEEK_CUR, 0, 0, 10, 10, 0},                          //   the position stays
    };
    int fileReads = 0;
    bool fail = false;
    ChunkedReader reader(
        [&](qint64 offset, char *out, qint64 n) -> qint64 {
            ++fileReads;
            if (fail)
                return -1;
            const qint64 got = std::max<qint64>(0, std::min(n, size - offset));
            for (qint64 i = 0; i < got; ++i)
                out[i] = byteAt(offset + i);
            return got;
        },
        size);
    int n = 0;
    for (const Step &step : steps) {
        SCOPED_TRACE(++n);
        fileReads = 0;
        fail = step.fileFails;
        EXPECT_EQ(reader.seek(step.offset, step.whence), step.seekAnswer);
        if (step.n < 0)
            continue;
        const qint64 from = reader.tell();
        std::vector<char> out(size_t(step.n));
        EXPECT_EQ(reader.read(out.data(), step.n), step.got);
        for (qint64 i = 0; i < step.got; ++i)
            ASSERT_EQ(out[size_t(i)], byteAt(from + i)) << i;
        EXPECT_EQ(reader.tell(), from + std::max<qint64>(step.got, 0));
        EXPECT_EQ(fileReads, step.fileReads);
    }
}

} // namespace
} // namespace velmoor::da::detail
