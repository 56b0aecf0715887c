#include "common/xml_wellformed.h"

#include <cstddef>
#include <cstring>
#include <vector>

namespace velmoor::importers {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// The file as 8-bit units (UTF-8 or a code page: markup is ASCII either way,
// and no byte of a multibyte character is taken for one). Searches go through
// memchr, which is what keeps this pass cheap next to the parse.
class ByteUnits {
public:
    explicit ByteUnits(std::string_view bytes) : p_(bytes.data()), n_(bytes.size()) {}
    std::size_t size() const { return n_; }
    char32_t operator[](std::size_t i) const { return static_cast<unsigned char>(p_[i]); }
    // First c in [from, to), or kNone.
    std::size_t find(char c, std::size_t from, std::size_t to) const {
        if (from >= to)
            return kNone;
        const void *hit = std::memchr(p_ + from, c, to - from);
        return hit ? static_cast<std::size_t>(static_cast<const char *>(hit) - p_) : kNone;
    }

private:
    const char *p_;
    std::size_t n_;
};

// The file as 16-bit units of either byte order; rare enough that a plain
// loop does.
class WideUnits {
public:
    WideUnits(std::string_view bytes, bool bigEndian)
        : p_(reinterpret_cast<const unsigned char *>(bytes.data())), n_(bytes.size() / 2),
          high_(bigEndian ? 0 : 1) {}
    std::size_t size() const { return n_; }
    char32_t operator[](std::size_t i) const {
        return char32_t(p_[2 * i + high_]) << 8 | p_[2 * i + 1 - high_];
    }
    std::size_t find(char c, std::size_t from, std::size_t to) const {
        for (std::size_t i = from; i < to; ++i)
            if ((*this)[i] == static_cast<unsigned char>(c))
                return i;
        return kNone;
    }

private:
    const unsigned char *p_;
    std::size_t n_;
    int high_;
};

bool isBlank(char32_t c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Char of XML 1.0: what a character reference may name.
bool isXmlChar(unsigned long c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

template <typename Units> class Scan {
public:
    Scan(const Units &u, bool nesting) : u_(u), nesting_(nesting) {}

    bool run() {
        std::size_t i = 0;
        std::size_t lt = kNone; // the next '<' at or after i, once known
        const std::size_t n = u_.size();
        while (i < n) {
            if (lt == kNone || lt < i)
                lt = u_.find('<', i, n);
            const std::size_t textEnd = lt == kNone ? n : lt;
            // Text: every '&' in it must start a reference.
            const std::size_t amp = u_.find('&', i, textEnd);
            if (amp != kNone) {
                if (!reference(amp, textEnd, i))
                    return false;
                continue;
            }
            if (lt == kNone)
                break;
            i = markup(lt);
            if (i == kFault)
                return false;
        }
        return !nesting_ || (!truncated_ && open_.empty());
    }

private:
    static constexpr std::size_t kFault = kNone - 1;

    bool startsWith(std::size_t i, const char *s) const {
        for (; *s; ++s, ++i)
            if (i >= u_.size() || u_[i] != static_cast<unsigned char>(*s))
                return false;
        return true;
    }

    // Position after the first s at or after from; the end when there is
    // none (the parser then refuses the unclosed construct).
    std::size_t after(std::size_t from, const char *s) {
        const std::size_t length = std::strlen(s);
        for (std::size_t i = u_.find(s[0], from, u_.size()); i != kNone;
             i = u_.find(s[0], i + 1, u_.size()))
            if (startsWith(i, s))
                return i + length;
        truncated_ = true;
        return u_.size();
    }

    // The reference at amp, which must end before limit: one of the five
    // predefined entities or a character reference to an XML character.
    // next gets the position after it.
    bool reference(std::size_t amp, std::size_t limit, std::size_t &next) const {
        static const char *const kPredefined[] = {"&amp;", "&lt;", "&gt;", "&apos;", "&quot;"};
        for (const char *name : kPredefined) {
            const std::size_t length = std::strlen(name);
            if (amp + length <= limit && startsWith(amp, name)) {
                next = amp + length;
                return true;
            }
        }
        std::size_t i = amp + 1;
        if (i >= limit || u_[i] != '#')
            return false; // a bare '&' or an entity no DTD declares
        ++i;
        const bool hex = i < limit && u_[i] == 'x';
        i += hex ? 1 : 0;
        unsigned long value = 0;
        std::size_t digits = 0;
        for (; i < limit; ++i, ++digits) {
            const char32_t c = u_[i];
            int d = -1;
            if (c >= '0' && c <= '9')
                d = int(c - '0');
            else if (hex && c >= 'a' && c <= 'f')
                d = int(c - 'a' + 10);
            else if (hex && c >= 'A' && c <= 'F')
                d = int(c - 'A' + 10);
            if (d < 0)
                break;
            value = value * (hex ? 16 : 10) + unsigned(d);
            if (value > 0x10FFFF)
                return false; // beyond Unicode, and no overflow later
        }
        if (!digits || i >= limit || u_[i] != ';' || !isXmlChar(value))
            return false;
        next = i + 1;
        return true;
    }

    // Markup starting with the '<' at lt: the position after it, or kFault.
    std::size_t markup(std::size_t lt) {
        if (startsWith(lt, "<!--"))
            return after(lt + 4, "-->");
        if (startsWith(lt, "<![CDATA["))
            return after(lt + 9, "]]>");
        if (startsWith(lt, "<?"))
            return after(lt + 2, "?>");
        if (startsWith(lt, "<!")) // a document type declaration
            return declarationEnd(lt + 2);
        if (startsWith(lt, "</"))
            return endTag(lt + 2);
        return startTag(lt + 1);
    }

    std::size_t nameEnd(std::size_t i) const {
        while (i < u_.size() && !isBlank(u_[i]) && u_[i] != '>' && u_[i] != '/')
            ++i;
        return i;
    }

    // With nesting checked, an end tag must close the element opened last.
    std::size_t endTag(std::size_t i) {
        if (!nesting_)
            return after(i, ">");
        const std::size_t end = nameEnd(i);
        if (open_.empty() || open_.back().length != end - i ||
            !sameName(open_.back().start, i, end - i))
            return kFault;
        open_.pop_back();
        return after(end, ">");
    }

    // A declaration may hold an internal subset in brackets and quoted
    // literals, either of which may hold '>'.
    std::size_t declarationEnd(std::size_t i) const {
        int depth = 0;
        for (; i < u_.size(); ++i) {
            const char32_t c = u_[i];
            if (c == '"' || c == '\'') {
                const std::size_t close = u_.find(static_cast<char>(c), i + 1, u_.size());
                if (close == kNone)
                    return u_.size();
                i = close;
            } else if (c == '[') {
                ++depth;
            } else if (c == ']') {
                --depth;
            } else if (c == '>' && depth <= 0) {
                return i + 1;
            }
        }
        return i;
    }

    bool sameName(std::size_t a, std::size_t b, std::size_t length) const {
        for (std::size_t k = 0; k < length; ++k)
            if (u_[a + k] != u_[b + k])
                return false;
        return true;
    }

    // The tag whose name starts at i: its attribute names must differ and
    // their values hold no '<' and only sound references. A tag broken in
    // another way ends the look at it; the parser refuses it.
    std::size_t startTag(std::size_t i) {
        const std::size_t n = u_.size();
        const Name element{i, nameEnd(i) - i};
        i += element.length;
        names_.clear();
        for (;;) {
            while (i < n && (isBlank(u_[i]) || u_[i] == '/'))
                ++i;
            if (i >= n) {
                truncated_ = true;
                return n;
            }
            if (u_[i] == '>') {
                if (nesting_ && u_[i - 1] != '/')
                    open_.push_back(element);
                return i + 1;
            }
            const std::size_t nameStart = i;
            while (i < n && !isBlank(u_[i]) && u_[i] != '=' && u_[i] != '>' && u_[i] != '/')
                ++i;
            const std::size_t length = i - nameStart;
            for (const Name &seen : names_)
                if (seen.length == length && sameName(seen.start, nameStart, length))
                    return kFault;
            names_.push_back({nameStart, length});
            while (i < n && isBlank(u_[i]))
                ++i;
            if (i >= n || u_[i] != '=')
                return i;
            ++i;
            while (i < n && isBlank(u_[i]))
                ++i;
            if (i >= n || (u_[i] != '"' && u_[i] != '\''))
                return i;
            const char quote = static_cast<char>(u_[i]);
            const std::size_t valueStart = i + 1;
            const std::size_t close = u_.find(quote, valueStart, n);
            if (close == kNone) {
                truncated_ = true;
                return n;
            }
            if (u_.find('<', valueStart, close) != kNone)
                return kFault;
            for (std::size_t k = u_.find('&', valueStart, close); k != kNone;
                 k = u_.find('&', k, close))
                if (!reference(k, close, k))
                    return kFault;
            i = close + 1;
        }
    }

    struct Name {
        std::size_t start, length;
    };

    const Units &u_;
    const bool nesting_;
    bool truncated_ = false;  // the file ends inside markup
    std::vector<Name> names_; // attribute names of the tag being looked at
    std::vector<Name> open_;  // names of the elements open, with nesting_
};

} // namespace

bool isFreeOfLaxFaults(std::string_view bytes, DocumentEncoding encoding, bool checkNesting) {
    switch (encoding) {
    case DocumentEncoding::Utf16Le:
    case DocumentEncoding::Utf16Be: {
        const WideUnits units(bytes, encoding == DocumentEncoding::Utf16Be);
        return Scan<WideUnits>(units, checkNesting).run();
    }
    default: {
        const ByteUnits units(bytes);
        return Scan<ByteUnits>(units, checkNesting).run();
    }
    }
}

} // namespace velmoor::importers
