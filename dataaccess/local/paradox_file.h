#pragma once

#include "chunked_reader.h"

#include <QFile>
#include <QString>

// pxlib's header declares C functions without saying so.
extern "C" {
#include <paradox.h>
}

#include <memory>
#include <string>
#include <vector>

namespace velmoor::da::detail {

// A Paradox field as the table shows it. `type` is the file's own letter
// (A, N, $, D, M, B, G, +, L, S, I, T, @, #, F, O, Y).
struct PxColumn {
    QString name;
    char type = 'A';
    int length = 0;   // bytes in the record
    int decimals = 0; // BCD digits after the point
    int offset = 0;   // in the record
};

// One Paradox table read through pxlib: the .db file opened read-only, and
// its .mb blob file when it has one (read here: see open()). pxlib's own messages are kept (it
// prints them otherwise) and every failure names the file.
class ParadoxFile {
public:
    ParadoxFile() = default;
    ~ParadoxFile();
    ParadoxFile(const ParadoxFile &) = delete;
    ParadoxFile &operator=(const ParadoxFile &) = delete;

    // Opens and checks the file; false with a message naming it.
    bool open(const QString &path, QString &error);
    void close();

    pxdoc_t *doc() const { return doc_; }
    const pxhead_t &head() const { return *doc_->px_head; }
    int recordCount() const { return doc_->px_head->px_numrecords; }
    int recordSize() const { return doc_->px_head->px_recordsize; }
    // The iconv name of the header's code page ("CP1251"), or of the one its
    // sort order implies when the header names none; empty for neither.
    std::string codePageName() const;
    // The fields; names are converted with the code page `toUtf8` names.
    std::vector<PxColumn> columns(const std::string &codePage) const;
    bool hasBlobFields() const;

    // Reads record `recno` (from 0) into `buffer` (recordSize() bytes).
    bool read(int recno, char *buffer, QString &error);

    // The blob a M, F, B, O or G field points to; false with a message naming
    // the file when the blob file is missing or damaged. `null` when the
    // field is empty.
    bool readBlob(const PxColumn &c, const char *field, QByteArray &out, bool &null,
                  QString &error);

    // The last message pxlib reported (cleared by the call).
    QString takeError();

private:
    static void keepError(pxdoc_t *, int level, const char *message, void *self);
    // pxlib's stream calls, answered from `chunks_`.
    static size_t streamRead(pxdoc_t *doc, pxstream_t *, size_t n, void *out);
    static int streamSeek(pxdoc_t *doc, pxstream_t *, long offset, int whence);
    static long streamTell(pxdoc_t *doc, pxstream_t *);
    // n bytes of the blob file from `at`, decrypted when the table is.
    bool readBlobBytes(qint64 at, char *out, qint64 n);

    QString path_;
    pxdoc_t *doc_ = nullptr;
    FILE *file_ = nullptr;
    std::unique_ptr<ChunkedReader> chunks_; // the records' reads, once the header is read
    QFile blobs_;
    QString error_;
};

// Whether two field lists are the same layout (the file did not change
// under an open table).
bool sameFields(const std::vector<PxColumn> &a, const std::vector<PxColumn> &b);

// The .mb file beside a .db file, any letter case; empty when there is none.
QString blobFileOf(const QString &dbPath);

// Numbers as Paradox stores them: big-endian with the sign bit inverted, so
// that all zero bytes mean "empty" (false then). Read here because pxlib's
// getters (0.6.8) look at more bytes than a field has on 64-bit systems.
bool readShort(const char *field, qint16 &value);
bool readLong(const char *field, qint32 &value);
bool readDouble(const char *field, double &value);
bool readByte(const char *field, qint8 &value);

// A BCD (#) field's 17 bytes as decimal text with a point ("-12.50"); empty
// for an empty field. textToBcd is the reverse; false when the text is not a
// number or does not fit 32 digits with `decimals` of them after the point.
std::string bcdToText(const unsigned char *data);
bool textToBcd(const std::string &text, int decimals, unsigned char *data);

} // namespace velmoor::da::detail
