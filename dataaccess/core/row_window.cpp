#include "row_window.h"

#include "velmoor/dataaccess/error.h"

#include <algorithm>
#include <climits>

namespace velmoor::da::detail {

const char kResultChanged[] =
    "The result changed since it was first read; refresh it to read it again";

RowWindow::RowWindow(std::unique_ptr<RowFeed> feed) : feed_(std::move(feed)) {}

// The feed ends its own statement when it goes; stopping it here first
// would make a once-only feed keep the rest of its result only to drop it.
RowWindow::~RowWindow() = default;

void RowWindow::park() {
    feed_->stop();
    // A once-only feed kept the rest of its result: reading goes on there.
    if (!feed_->continues())
        streamNext_ = -1;
}

void RowWindow::reset() {
    feed_->stop();
    streamNext_ = -1;
    forgetLast();
    slots_.clear();
    resume_.clear();
    moved_.clear();
    digests_.clear();
    dropped_ = false;
    bytes_ = 0;
    end_ = -1;
}

int RowWindow::readAll() {
    while (end_ < 0) {
        const int before = feed_->keyed() ? rowsRead() : readEnd();
        row(before);
        const int after = feed_->keyed() ? rowsRead() : readEnd();
        if (end_ < 0 && after <= before)
            break; // nothing more came: the read failed and said so
    }
    return end_;
}

bool RowWindow::walkNeedsNewRun() const {
    if (feed_->keyed() || !feed_->rerunnable() || readEnd() == 0)
        return false;
    const bool readingOn = feed_->continues() && streamNext_ == readEnd();
    return dropped_ || (end_ < 0 && !readingOn);
}

void RowWindow::verify(int start, const RowChunk &rows) {
    if (feed_->keyed())
        return; // a key says itself which record it is
    for (int i = 0; i < rows.size(); ++i) {
        const uint64_t d = rows.row(i)->digest();
        const uint32_t digest = uint32_t(d ^ (d >> 32)) | 1u;
        const size_t at = size_t(start + i);
        if (at < digests_.size()) {
            if (digests_[at] != digest)
                throw Error(QString::fromLatin1(kResultChanged));
        } else if (at == digests_.size()) {
            digests_.push_back(digest);
        }
    }
}

void RowWindow::forgetLast() {
    lastStart_ = -1;
    last_ = nullptr;
}

void RowWindow::setCount(int count) {
    // The end met by reading is the one this window's records agree with.
    if (end_ < 0)
        end_ = count;
}

void RowWindow::addResumePoints(const std::map<int, RowKey> &keysBefore) {
    if (feed_->keyed())
        resume_.insert(keysBefore.begin(), keysBefore.end());
}

int RowWindow::rowsRead() const {
    int n = 0;
    for (auto it = slots_.begin(); it != slots_.end() && it->first == n; ++it)
        n += it->second.rows->size();
    return n;
}

RowWindow::Slots::iterator RowWindow::find(int index) {
    auto it = slots_.upper_bound(index);
    if (it == slots_.begin())
        return slots_.end();
    --it;
    return index < it->first + it->second.rows->size() ? it : slots_.end();
}

const Row *RowWindow::held(int index) const {
    auto it = slots_.upper_bound(index);
    if (index < 0 || it == slots_.begin())
        return nullptr;
    --it;
    const RowChunk &rows = *it->second.rows;
    return index < it->first + rows.size() ? rows.row(index - it->first) : nullptr;
}

const Row *RowWindow::row(int index) {
    touched_ = true;
    if (index < 0 || (end_ >= 0 && index >= end_))
        return nullptr;
    if (last_ && index >= lastStart_ && index < lastStart_ + last_->size())
        return last_->row(index - lastStart_);
    auto it = find(index);
    if (it == slots_.end()) {
        fill(index);
        it = find(index);
        if (it == slots_.end())
            return nullptr; // past the end
    }
    it->second.used = ++clock_;
    lastStart_ = it->first;
    last_ = it->second.rows.get();
    return last_->row(index - lastStart_);
}

bool RowWindow::seekNear(int row) const {
    if (!feed_->keyed())
        return false;
    auto it = resume_.upper_bound(row);
    return it != resume_.begin() && row - std::prev(it)->first <= kMaxStep;
}

void RowWindow::fill(int index) {
    if (!feed_->keyed()) {
        // By position, a record is reached by reading on from the last one
        // read: a jump would be a second run whose order nobody can check.
        while (readEnd() < index / kBlock * kBlock) {
            const int before = readEnd();
            fillGap(before);
            if (end_ >= 0 && index >= end_)
                return;
            if (readEnd() <= before)
                break;
        }
    }
    const bool readingOn = feed_->continues() && streamNext_ >= 0 && streamNext_ <= index;
    if (!readingOn && !seekNear(index)) {
        // Walking backwards with nothing to seek by: each restart costs an
        // OFFSET scan from the top, so read the stretch before the gap with
        // it too, sixteen blocks a restart instead of one.
        const auto next = slots_.upper_bound(index);
        if (next != slots_.end() && next->first - index <= kBlock) {
            const int block = index / kBlock * kBlock;
            for (int at = std::max(0, block - 15 * kBlock); at < block; at += kBlock)
                if (find(at + kBlock - 1) == slots_.end()) {
                    fillGap(at + kBlock - 1);
                    if (end_ >= 0 && index >= end_)
                        return;
                }
        }
    }
    // A stream a little behind the record reads on rather than restarting.
    while (feed_->continues() && streamNext_ >= 0 && streamNext_ < index / kBlock * kBlock &&
           index - streamNext_ <= kMaxStep && find(streamNext_) == slots_.end()) {
        const int before = streamNext_;
        fillGap(before);
        if (streamNext_ <= before)
            break;
    }
    if (end_ >= 0 && index >= end_)
        return;
    fillGap(index);
}

// Reads the stretch that holds index: from the end of the chunk before it
// when that lies in the same block, else from the block's start, up to the
// block's end or the next chunk, whichever comes first.
void RowWindow::fillGap(int index) {
    int start = index / kBlock * kBlock;
    auto next = slots_.upper_bound(index);
    if (next != slots_.begin()) {
        auto prev = std::prev(next);
        start = std::max(start, prev->first + prev->second.rows->size());
    }
    const int bound =
        std::min(next == slots_.end() ? INT_MAX : next->first, (index / kBlock + 1) * kBlock);
    while (start <= index && start < bound) {
        ensureStreamAt(start);
        if (end_ >= 0 && start >= end_)
            return;
        int max = bound - start;
        // A fresh start reads a screenful first, the next screenful when
        // the cursor or the view moves on, then twice as much each time up
        // to the block's end: opening a table, jumping or paging down once
        // reads little more than it shows, a walk soon reads whole blocks.
        if (fresh_)
            readNext_ = kFirstRows;
        max = std::min(max, std::max(readNext_, index - start + 1));
        readNext_ = fresh_ ? kFirstRows : std::min(2 * readNext_, kBlock);
        fresh_ = false;
        auto rows = std::make_unique<RowChunk>(feed_->columns(), max);
        if (valueBytesPerRow_ > 0)
            rows->reserveBytes(std::min(kChunkBytes, valueBytesPerRow_ * max * 9 / 8));
        bool more = true;
        try {
            more = readRows(*rows, max, kChunkBytes);
        } catch (...) {
            // Keep what was read before the failure; the stream is gone. The
            // error is raised when the record that failed is asked for (a
            // restart there meets it again), not for the ones before it.
            feed_->stop();
            streamNext_ = -1;
            const bool reached = start + rows->size() > index;
            if (rows->size() > 0) {
                verify(start, *rows);
                keep(start, std::move(rows));
            }
            if (reached)
                return;
            throw;
        }
        try {
            verify(start, *rows);
        } catch (...) {
            feed_->stop();
            streamNext_ = -1;
            throw;
        }
        const int got = rows->size();
        if (got > 0)
            valueBytesPerRow_ = rows->valueBytes() / got + 1;
        if (got == 0 && more)
            more = false; // a feed that delivers nothing has nothing more
        streamNext_ = start + got;
        if (!more) {
            end_ = start + got;
            feed_->stop();
            streamNext_ = -1;
        }
        if (got > 0)
            keep(start, std::move(rows));
        if (!more)
            return;
        start += got;
    }
}

void RowWindow::ensureStreamAt(int row) {
    if (feed_->continues() && streamNext_ == row)
        return;
    feed_->stop();
    streamNext_ = -1;
    fresh_ = true;
    if (row == 0) {
        feed_->start(0, nullptr);
        streamNext_ = 0;
        return;
    }
    if (!feed_->keyed()) {
        // Started again by position: the record before the place is read
        // once more and must be the one read there before, so that a run
        // that meets its records in another order is not taken for the same.
        const bool check = row <= readEnd();
        feed_->start(check ? row - 1 : row, nullptr);
        if (!check) {
            streamNext_ = row;
            return;
        }
        RowChunk before(feed_->columns(), 1);
        bool more = false;
        try {
            more = feed_->read(before, 1, kChunkBytes);
            if (before.size() != 1)
                throw Error(QString::fromLatin1(kResultChanged));
            verify(row - 1, before);
        } catch (...) {
            feed_->stop();
            throw;
        }
        streamNext_ = row;
        if (!more) {
            end_ = row;
            feed_->stop();
            streamNext_ = -1;
        }
        return;
    }
    // The nearest remembered key at or before the row: seek there, then
    // step the few records between. Without one near enough, the feed
    // skips by position.
    auto it = resume_.upper_bound(row);
    int from = 0;
    const RowKey *after = nullptr;
    if (it != resume_.begin()) {
        --it;
        from = it->first;
        after = &it->second;
    }
    if (row - from > kMaxStep) {
        feed_->start(row, nullptr);
        streamNext_ = row;
        return;
    }
    feed_->start(from, after);
    streamNext_ = from;
    RowChunk skipped(feed_->columns(), 0);
    while (streamNext_ < row) {
        skipped.clear();
        const bool more = readRows(skipped, std::min(kBlock, row - streamNext_), kChunkBytes);
        noteKeys(streamNext_, skipped);
        streamNext_ += skipped.size();
        if (!more) {
            end_ = streamNext_;
            feed_->stop();
            streamNext_ = -1;
            return;
        }
    }
}

bool RowWindow::readRows(RowChunk &chunk, int max, qint64 byteLimit) {
    if (moved_.isEmpty())
        return feed_->read(chunk, max, byteLimit);
    // Rare: an edited record changed its key. Read one at a time so that
    // the record met again under its new key can be passed over.
    RowChunk one(chunk.columns(), 1);
    while (chunk.size() < max && (chunk.size() == 0 || chunk.bytes() < byteLimit)) {
        one.clear();
        const bool more = feed_->read(one, 1, byteLimit);
        if (one.size() == 1 && !moved_.contains(feed_->keyOf(*one.row(0))))
            chunk.appendRow(*one.row(0));
        if (!more)
            return false;
    }
    return true;
}

// Remembers the key before the record after the chunk, and before each
// block start inside it, so that a later restart there is one seek.
void RowWindow::noteKeys(int start, const RowChunk &rows) {
    if (!feed_->keyed() || rows.size() == 0)
        return;
    for (int b = (start / kBlock + 1) * kBlock; b < start + rows.size(); b += kBlock)
        resume_.try_emplace(b, feed_->keyOf(*rows.row(b - start - 1)));
    resume_.try_emplace(start + rows.size(), feed_->keyOf(*rows.row(rows.size() - 1)));
}

void RowWindow::keep(int start, std::unique_ptr<RowChunk> rows) {
    noteKeys(start, *rows);
    bytes_ += rows->bytes();
    Slot &slot = slots_[start];
    slot.rows = std::move(rows);
    slot.used = ++clock_;
    // Drop the least recently used chunks beyond the bounds; the one just
    // read and the edited ones stay. A once-only result could not read them
    // again: it keeps them all.
    if (!feed_->rerunnable())
        return;
    while (slots_.size() > kMaxChunks || bytes_ > kBudgetBytes) {
        auto victim = slots_.end();
        for (auto it = slots_.begin(); it != slots_.end(); ++it)
            if (it->first != start && !it->second.pinned &&
                (victim == slots_.end() || it->second.used < victim->second.used))
                victim = it;
        if (victim == slots_.end())
            break;
        if (victim->second.rows.get() == last_)
            forgetLast();
        dropped_ = true;
        bytes_ -= victim->second.rows->bytes();
        slots_.erase(victim);
    }
}

void RowWindow::replaceRow(int index, const Row &stored) {
    auto it = find(index);
    if (it == slots_.end())
        return;
    RowChunk &old = *it->second.rows;
    const int at = index - it->first;
    if (feed_->keyed()) {
        const RowKey before = feed_->keyOf(*old.row(at));
        const RowKey after = feed_->keyOf(stored);
        if (after != before && !moved_.contains(after))
            moved_ << after;
    }
    auto rows = std::make_unique<RowChunk>(old.columns(), old.size());
    for (int i = 0; i < old.size(); ++i)
        rows->appendRow(i == at ? stored : *old.row(i));
    bytes_ += rows->bytes() - old.bytes();
    if (last_ == &old)
        forgetLast();
    it->second.rows = std::move(rows);
    it->second.pinned = true;
}

} // namespace velmoor::da::detail
