// The XmlLite back end of the XML layer (Windows): the file read whole,
// decoded by our own encoding rule, checked, handed to the reader, and the
// reader's nodes kept in a tree of our own that answers as the pugixml back
// end does.
#include "common/xml_document.h"
#include "common/xml_tree.h"
#include "common/xml_wellformed.h"

#include <windows.h>

#include <objbase.h>
#include <shlwapi.h>
#include <xmllite.h>

#include <deque>
#include <string>

namespace velmoor::importers {

struct XmlDocument::Parsed {
    std::deque<XmlTreeNode> nodes; // a deque keeps every node where it is
    XmlTreeNode *root = nullptr;
};

namespace {

// No book description comes near this; a larger file is refused before any
// of it is read.
constexpr std::size_t kMaxDocumentSize = std::size_t(1) << 30;

// Opened for reading only, others may read it meanwhile but not write it.
// Anything but a disk file of at most kMaxDocumentSize bytes is unreadable.
bool readWholeFile(const char *fileName, std::string &bytes) {
    if (!fileName || !*fileName)
        return false;
    const HANDLE file = CreateFileA(fileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size{};
    bool ok = GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size) &&
              static_cast<unsigned long long>(size.QuadPart) <= kMaxDocumentSize;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(size.QuadPart));
        std::size_t got = 0;
        while (ok && got < bytes.size()) {
            DWORD n = 0;
            ok = ReadFile(file, bytes.data() + got, static_cast<DWORD>(bytes.size() - got), &n,
                          nullptr) &&
                 n > 0;
            got += n;
        }
    }
    CloseHandle(file);
    return ok;
}

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// The whole file as UTF-16 after a byte-order mark, to be looked at before
// the reader gets it. A code-page document's bytes become the characters
// U+0000 to U+00FF one for one, as they do in the other back end: the code
// page is applied to the texts later.
bool toUtf16(std::string_view bytes, DocumentEncoding encoding, std::wstring &out) {
    using namespace std::string_view_literals;
    out.assign(1, L'\xFEFF');
    switch (encoding) {
    case DocumentEncoding::Utf8: {
        if (startsWith(bytes, "\xEF\xBB\xBF"sv))
            bytes.remove_prefix(3);
        if (bytes.empty())
            return true;
        const int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()),
                                          nullptr, 0);
        if (n <= 0)
            return false;
        out.resize(1 + static_cast<std::size_t>(n));
        MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), &out[1], n);
        return true;
    }
    case DocumentEncoding::Utf16Le:
    case DocumentEncoding::Utf16Be: {
        const bool big = encoding == DocumentEncoding::Utf16Be;
        if (startsWith(bytes, big ? "\xFE\xFF"sv : "\xFF\xFE"sv))
            bytes.remove_prefix(2);
        if (bytes.size() % 2)
            return false;
        out.reserve(1 + bytes.size() / 2);
        for (std::size_t i = 0; i < bytes.size(); i += 2) {
            const unsigned char a = static_cast<unsigned char>(bytes[i]);
            const unsigned char b = static_cast<unsigned char>(bytes[i + 1]);
            out += static_cast<wchar_t>(big ? (a << 8 | b) : (b << 8 | a));
        }
        return true;
    }
    case DocumentEncoding::CodePage:
        out.reserve(1 + bytes.size());
        for (const char c : bytes)
            out += static_cast<wchar_t>(static_cast<unsigned char>(c));
        return true;
    default:
        return false;
    }
}

// The reader gets UTF-8, so the declaration must not name another encoding:
// its encoding part is dropped, the rest of it stays for the reader to judge.
void dropDeclaredEncoding(std::wstring &text) {
    if (text.compare(1, 5, L"<?xml") != 0)
        return;
    const std::size_t close = text.find(L"?>", 6);
    const std::size_t name = text.find(L"encoding", 6);
    if (close == std::wstring::npos || name == std::wstring::npos || name > close)
        return;
    std::size_t i = name + 8;
    auto skipBlanks = [&] {
        while (i < close &&
               (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
            ++i;
    };
    skipBlanks();
    if (i >= close || text[i] != '=')
        return;
    ++i;
    skipBlanks();
    if (i >= close || (text[i] != '"' && text[i] != '\''))
        return;
    const std::size_t end = text.find(text[i], i + 1);
    if (end == std::wstring::npos || end > close)
        return;
    std::size_t start = name;
    while (start > 6 && (text[start - 1] == ' ' || text[start - 1] == '\t' ||
                         text[start - 1] == '\r' || text[start - 1] == '\n'))
        --start;
    text.erase(start, end + 1 - start);
}

std::string utf8(const WCHAR *text, UINT length) {
    if (!length)
        return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0,
                                      nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), out.data(), n, nullptr,
                            nullptr);
    return out;
}

// xmllite.dll is a system DLL but MinGW has no import library for it; it is
// loaded for the parse and let go afterwards.
class XmlLiteLibrary {
public:
    XmlLiteLibrary() : module_(LoadLibraryA("xmllite.dll")) {}
    ~XmlLiteLibrary() {
        if (module_)
            FreeLibrary(module_);
    }
    XmlLiteLibrary(const XmlLiteLibrary &) = delete;
    XmlLiteLibrary &operator=(const XmlLiteLibrary &) = delete;

    IXmlReader *createReader() const {
        using CreateFn = HRESULT(WINAPI *)(REFIID, void **, IMalloc *);
        const auto create = module_ ? reinterpret_cast<CreateFn>(reinterpret_cast<void *>(
                                          GetProcAddress(module_, "CreateXmlReader")))
                                    : nullptr;
        void *reader = nullptr;
        if (!create || FAILED(create(__uuidof(IXmlReader), &reader, nullptr)))
            return nullptr;
        return static_cast<IXmlReader *>(reader);
    }

private:
    HMODULE module_;
};

template <typename T> struct Released {
    T *p = nullptr;
    ~Released() {
        if (p)
            p->Release();
    }
};

// Builds the tree from the reader's nodes. Runs of text and whitespace
// between two other nodes make one text node, dropped when it is only
// blanks as written, as pugixml drops it.
class TreeBuilder {
public:
    explicit TreeBuilder(std::deque<XmlTreeNode> &nodes) : nodes_(nodes) {}

    bool read(IXmlReader *reader) {
        XmlNodeType type = XmlNodeType_None;
        HRESULT hr;
        while ((hr = reader->Read(&type)) == S_OK) {
            if (type == XmlNodeType_Text || type == XmlNodeType_Whitespace) {
                const WCHAR *value = nullptr;
                UINT length = 0;
                if (FAILED(reader->GetValue(&value, &length)))
                    return false;
                pending_.append(value, length);
                pendingHasText_ = pendingHasText_ || type == XmlNodeType_Text;
                continue;
            }
            flushText();
            if (!node(reader, type))
                return false;
        }
        flushText();
        return hr == S_FALSE && root_ && !current_;
    }

    XmlTreeNode *root() const { return root_; }

private:
    XmlTreeNode *add(XmlTreeNode::Kind kind) {
        XmlTreeNode &n = nodes_.emplace_back();
        n.kind = kind;
        n.parent = current_;
        if (current_) {
            (current_->lastChild ? current_->lastChild->next : current_->firstChild) = &n;
            current_->lastChild = &n;
        }
        return &n;
    }

    void flushText() {
        if (current_ && pendingHasText_ && !pending_.empty())
            add(XmlTreeNode::Kind::Text)->value = utf8(pending_.data(), UINT(pending_.size()));
        pending_.clear();
        pendingHasText_ = false;
    }

    bool node(IXmlReader *reader, XmlNodeType type) {
        const WCHAR *text = nullptr;
        UINT length = 0;
        switch (type) {
        case XmlNodeType_Element:
            return element(reader);
        case XmlNodeType_EndElement:
            if (!current_)
                return false;
            current_ = current_->parent;
            return true;
        case XmlNodeType_CDATA:
        case XmlNodeType_Comment:
            // Comments beside the top-level element are no one's children.
            if (!current_)
                return true;
            if (FAILED(reader->GetValue(&text, &length)))
                return false;
            add(type == XmlNodeType_CDATA ? XmlTreeNode::Kind::CData : XmlTreeNode::Kind::Comment)
                ->value = utf8(text, length);
            return true;
        default: // declaration, processing instruction, document type
            return true;
        }
    }

    bool element(IXmlReader *reader) {
        if (!current_ && root_)
            return false; // a second top-level element
        const WCHAR *text = nullptr;
        UINT length = 0;
        if (FAILED(reader->GetQualifiedName(&text, &length)))
            return false;
        XmlTreeNode *n = add(XmlTreeNode::Kind::Element);
        n->name = utf8(text, length);
        // Asked before the reader moves on to the attributes.
        const bool empty = reader->IsEmptyElement();
        HRESULT hr = reader->MoveToFirstAttribute();
        while (hr == S_OK) {
            const WCHAR *value = nullptr;
            UINT valueLength = 0;
            if (FAILED(reader->GetQualifiedName(&text, &length)) ||
                FAILED(reader->GetValue(&value, &valueLength)))
                return false;
            n->attributes.emplace_back(utf8(text, length), utf8(value, valueLength));
            hr = reader->MoveToNextAttribute();
        }
        if (FAILED(hr) || FAILED(reader->MoveToElement()))
            return false;
        if (!root_)
            root_ = n;
        if (!empty)
            current_ = n;
        return true;
    }

    std::deque<XmlTreeNode> &nodes_;
    XmlTreeNode *root_ = nullptr;
    XmlTreeNode *current_ = nullptr;
    std::wstring pending_;
    bool pendingHasText_ = false;
};

} // namespace

XmlDocument::XmlDocument(const codepage::CodePage &codePage) : codePage_(codePage) {}

XmlDocument::~XmlDocument() = default;

bool XmlDocument::load(const char *fileName) {
    parsed_.reset();
    std::string bytes;
    // An empty file holds no element; Wine's reader would stop the process
    // on a failed assertion rather than say so.
    if (!readWholeFile(fileName, bytes) || bytes.empty())
        return false;
    std::string_view view = bytes;
    std::string decoded;
    const DocumentEncoding encoding = decodeDocument(view, decoded, codePage_);
    std::wstring text;
    // XmlLite refuses these faults itself, but not every implementation of it
    // does (Wine's reads on, or never returns from an undeclared entity or an
    // unclosed element), and both back ends must give one verdict.
    if (encoding == DocumentEncoding::Unsupported ||
        !isFreeOfLaxFaults(view, encoding, /*checkNesting=*/true) || !toUtf16(view, encoding, text))
        return false;
    const std::size_t size = view.size();
    std::string().swap(decoded);
    std::string().swap(bytes); // the UTF-16 copy is all the reader needs
    dropDeclaredEncoding(text);

    const XmlLiteLibrary library;
    Released<IXmlReader> reader{library.createReader()};
    // Handed over as UTF-8: Wine's reader loses its place in UTF-16 input
    // larger than the piece it decodes at a time.
    const std::string input =
        utf8(reinterpret_cast<const WCHAR *>(text.data()), static_cast<UINT>(text.size()));
    Released<IStream> stream{SHCreateMemStream(reinterpret_cast<const BYTE *>(input.data()),
                                               static_cast<UINT>(input.size()))};
    if (!reader.p || !stream.p)
        return false;
    std::wstring().swap(text); // the stream holds its own copy
    // A document type declaration is read and passed over, as pugixml does;
    // nesting is not limited (the tree is walked without recursion).
    reader.p->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Parse);
    reader.p->SetProperty(XmlReaderProperty_MaxElementDepth, 0);
    if (FAILED(reader.p->SetInput(stream.p)))
        return false;

    auto parsed = std::make_unique<Parsed>();
    TreeBuilder builder(parsed->nodes);
    if (!builder.read(reader.p))
        return false;
    parsed->root = builder.root();
    unicode_ = encoding != DocumentEncoding::CodePage;
    fileSize_ = size;
    parsed_ = std::move(parsed);
    return true;
}

XmlNode XmlDocument::root() const {
    return parsed_ ? XmlNode(parsed_->root) : XmlNode();
}

} // namespace velmoor::importers
