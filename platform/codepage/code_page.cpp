#include "codepage/code_page.h"

#include "codepage/dos_code_pages.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iconv.h>
#include <map>
#include <mutex>

namespace velmoor::codepage {

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

bool isAscii(std::string_view text) {
    for (unsigned char c : text)
        if (c >= 0x80)
            return false;
    return true;
}

// Length of the UTF-8 sequence at text[pos], or 1 when it is broken, so that
// a faulty byte costs exactly one "?".
std::size_t utf8SequenceLength(std::string_view text, std::size_t pos) {
    const unsigned char lead = static_cast<unsigned char>(text[pos]);
    std::size_t n = lead < 0xC2 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 1;
    if (n == 1 || pos + n > text.size())
        return 1;
    for (std::size_t i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(text[pos + i]) & 0xC0) != 0x80)
            return 1;
    return n;
}

// The character of a well-formed UTF-8 sequence at text[pos], or U+FFFFFFFF
// for a broken, overlong or surrogate one; length gets the bytes it covers.
char32_t decodeUtf8(std::string_view text, std::size_t pos, std::size_t &length) {
    constexpr char32_t kBroken = 0xFFFFFFFF;
    if (pos >= text.size()) {
        length = 0;
        return kBroken;
    }
    length = utf8SequenceLength(text, pos);
    const unsigned char lead = static_cast<unsigned char>(text[pos]);
    if (length == 1)
        return lead < 0x80 ? lead : kBroken;
    char32_t cp = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i)
        cp = (cp << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
    static constexpr char32_t kLowest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLowest[length] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
        return kBroken;
    return cp;
}

// iconv's converters are shared by every CodePage of a name and hold state
// while they convert; they are used by one thread at a time. Only multibyte
// code pages and rare characters reach them.
std::mutex &converterLock() {
    static std::mutex lock;
    return lock;
}

enum class Step { Done, Invalid, Incomplete };

// Converts as much of *in as iconv takes, appending to out; reports why it
// stopped.
Step convertRun(iconv_t cd, std::string_view &in, std::string &out) {
    char buffer[16384];
    char *src = const_cast<char *>(in.data());
    std::size_t srcLeft = in.size();
    Step step = Step::Done;
    while (srcLeft > 0) {
        char *dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        const std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
        if (r != static_cast<std::size_t>(-1))
            continue;
        if (errno == E2BIG)
            continue;
        step = errno == EINVAL ? Step::Incomplete : Step::Invalid;
        break;
    }
    in = std::string_view(src, srcLeft);
    return step;
}

// Collects what a stateful converter still holds back (CP1258 waits for a
// combining mark after each letter).
void flush(iconv_t cd, std::string &out) {
    char buffer[64];
    char *dst = buffer;
    std::size_t dstLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
}

// Converts the whole text; every stretch iconv refuses becomes one "?" and is
// skipped by skipLength.
template <typename SkipLength>
std::string convertAll(iconv_t cd, std::string_view text, std::size_t reserve,
                       SkipLength skipLength) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    out.reserve(reserve);
    while (!text.empty()) {
        const Step step = convertRun(cd, text, out);
        if (step == Step::Done)
            break;
        out += '?';
        if (step == Step::Incomplete)
            break;
        text.remove_prefix(skipLength(text));
    }
    flush(cd, out);
    return out;
}

} // namespace

std::string systemCodePageName() {
    const char *cp = std::getenv("VELMOOR_CODEPAGE");
    return cp && *cp ? cp : "CP1251";
}

bool CodePage::isKnown(const std::string &name) {
    if (isDosCodePage(name))
        return true;
    iconv_t cd = iconv_open("UTF-8", name.c_str());
    if (cd == kNoConverter)
        return false;
    iconv_close(cd);
    return true;
}

CodePage::CodePage(const std::string &name) : name_(name) {
    bytes_ = shared(name_);
    if (!bytes_) {
        name_ = "ISO-8859-1";
        bytes_ = shared(name_);
    }
    multibyte_ = bytes_->multibyte;
}

// The shared part lives as long as the process.
CodePage::~CodePage() = default;

CodePage::Bytes::~Bytes() {
    if (toCp)
        iconv_close(static_cast<iconv_t>(toCp));
    if (fromCp)
        iconv_close(static_cast<iconv_t>(fromCp));
}

namespace {

// Each byte's UTF-8 text and each BMP character's byte, from the bytes'
// texts (the lowest byte wins for a character).
void fillCharacters(CodePage::Bytes &bytes) {
    bytes.bmpByte.assign(0x10000, -1);
    for (int b = 255; b >= 0; --b) {
        std::size_t length = 0;
        const std::string &text = bytes.byteText[size_t(b)];
        const char32_t cp = decodeUtf8(text, 0, length);
        if (!text.empty() && length == text.size() && cp < 0x10000)
            bytes.bmpByte[cp] = static_cast<std::int16_t>(b);
    }
}

std::string utf8Of(char16_t c) {
    std::string out;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    return out;
}

} // namespace

std::shared_ptr<CodePage::Bytes> CodePage::shared(const std::string &name) {
    // Learnt once per name and kept for the process: there are only a few
    // code pages, and each costs 130 KB of tables and 66 KB of converters.
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<Bytes>> known;
    // Our own tables start from code page 437, learnt first (it takes the
    // lock itself).
    std::shared_ptr<Bytes> base;
    if (isDosCodePage(name))
        base = shared("CP437");
    const std::lock_guard lock(mutex);
    std::shared_ptr<Bytes> &slot = known[name];
    if (slot)
        return slot;
    auto bytes = std::make_shared<Bytes>();
    if (base) {
        bytes->byteText = base->byteText;
        for (const auto &[byte, c] : dosCodePageChanges(name))
            bytes->byteText[byte] = utf8Of(c);
        fillCharacters(*bytes);
        slot = bytes;
        return slot;
    }
    iconv_t to = iconv_open(name.c_str(), "UTF-8");
    iconv_t from = iconv_open("UTF-8", name.c_str());
    if (to == kNoConverter || from == kNoConverter) {
        if (to != kNoConverter)
            iconv_close(to);
        if (from != kNoConverter)
            iconv_close(from);
        known.erase(name);
        return nullptr;
    }
    bytes->toCp = to;
    bytes->fromCp = from;
    // A byte that iconv calls an incomplete character on its own starts a
    // multibyte character of this code page.
    for (int b = 0; b < 256; ++b) {
        iconv(from, nullptr, nullptr, nullptr, nullptr);
        const char byte = static_cast<char>(b);
        std::string_view in(&byte, 1);
        std::string out;
        const Step step = convertRun(from, in, out);
        bytes->lead[size_t(b)] = step == Step::Incomplete;
        bytes->multibyte = bytes->multibyte || bytes->lead[size_t(b)];
        if (step == Step::Done) {
            flush(from, out);
            bytes->byteText[size_t(b)] = out;
        }
    }
    if (!bytes->multibyte)
        fillCharacters(*bytes);
    slot = bytes;
    return slot;
}

std::size_t CodePage::charLength(std::string_view text, std::size_t pos) const {
    if (pos >= text.size())
        return 0;
    if (!multibyte_ || !bytes_->lead[static_cast<unsigned char>(text[pos])])
        return 1;
    const std::lock_guard lock(converterLock());
    iconv_t cd = static_cast<iconv_t>(bytes_->fromCp);
    for (std::size_t n = 2; n <= 4 && pos + n <= text.size(); ++n) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        std::string_view in = text.substr(pos, n);
        std::string out;
        const Step step = convertRun(cd, in, out);
        if (step == Step::Done)
            return n;
        if (step == Step::Invalid)
            return 1;
    }
    // A lead byte cut off at the end: the rest of the text is that character.
    return std::min<std::size_t>(2, text.size() - pos);
}

std::string CodePage::fromUnicode(std::string_view utf8) const {
    if (isAscii(utf8))
        return std::string(utf8);
    if (multibyte_) {
        const std::lock_guard lock(converterLock());
        return convertAll(static_cast<iconv_t>(bytes_->toCp), utf8, utf8.size(),
                          [](std::string_view rest) { return utf8SequenceLength(rest, 0); });
    }
    std::string out(utf8.size(), '\0');
    if (const char *end = fromUnicodeTo(out.data(), utf8)) {
        out.resize(static_cast<std::size_t>(end - out.data()));
        return out;
    }
    out.clear();
    for (std::size_t i = 0, length = 0; i < utf8.size(); i += length) {
        const char32_t cp = decodeUtf8(utf8, i, length);
        const int byte = cp < 0x10000 ? bytes_->bmpByte[cp] : -1;
        if (byte >= 0)
            out += static_cast<char>(byte);
        else if (cp == 0xFFFFFFFF || !bytes_->toCp)
            out += '?';
        else {
            // maybe held as several bytes, such as a letter and a mark
            const std::lock_guard lock(converterLock());
            out += convertAll(static_cast<iconv_t>(bytes_->toCp), utf8.substr(i, length), 4,
                              [](std::string_view rest) { return rest.size(); });
        }
    }
    return out;
}

char *CodePage::fromUnicodeTo(char *dst, std::string_view utf8) const {
    if (multibyte_)
        return nullptr;
    // Locals throughout: every byte written through dst could otherwise
    // alias the table's address and force a reload.
    const std::size_t size = utf8.size();
    const auto *src = reinterpret_cast<const unsigned char *>(utf8.data());
    const std::int16_t *table = bytes_->bmpByte.data();
    for (std::size_t i = 0; i < size;) {
        const unsigned char c = src[i];
        if (c < 0x80) {
            *dst++ = static_cast<char>(c);
            ++i;
            continue;
        }
        // Two-byte sequences (Cyrillic, Greek, Latin letters with marks) are
        // nearly all that a text of these code pages holds beyond ASCII.
        if (c >= 0xC2 && c < 0xE0 && i + 1 < size && (src[i + 1] & 0xC0) == 0x80) {
            const int byte = table[((c & 0x1Fu) << 6) | (src[i + 1] & 0x3Fu)];
            if (byte < 0)
                return nullptr;
            *dst++ = static_cast<char>(byte);
            i += 2;
            continue;
        }
        std::size_t length = 0;
        const char32_t cp = decodeUtf8(utf8, i, length);
        const int byte = cp < 0x10000 ? table[cp] : -1;
        if (byte < 0 && cp != 0xFFFFFFFF)
            return nullptr;
        *dst++ = byte >= 0 ? static_cast<char>(byte) : '?';
        i += length;
    }
    return dst;
}

std::string CodePage::toUnicode(std::string_view text) const {
    if (isAscii(text))
        return std::string(text);
    if (!multibyte_) {
        std::string out;
        out.reserve(text.size() * 2);
        for (unsigned char c : text)
            out += bytes_->byteText[c].empty() ? std::string_view("?")
                                               : std::string_view(bytes_->byteText[c]);
        return out;
    }
    const std::lock_guard lock(converterLock());
    return convertAll(static_cast<iconv_t>(bytes_->fromCp), text, text.size() * 2,
                      [](std::string_view) { return std::size_t(1); });
}

} // namespace velmoor::codepage
