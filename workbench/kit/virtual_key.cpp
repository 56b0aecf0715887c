#include "kit/virtual_key.h"

#include <QKeyEvent>

#include <array>

namespace velmoor::workbench {

namespace {

// X11 and Wayland report evdev key codes plus 8: the physical key, whatever
// the layout puts on it. Rows of a standard keyboard, left to right.
int latinOfScanCode(unsigned code) {
    static constexpr struct {
        unsigned first;
        const char *keys;
    } rows[] = {{10, "1234567890"}, {24, "QWERTYUIOP"}, {38, "ASDFGHJKL"}, {52, "ZXCVBNM"}};
    for (const auto &row : rows) {
        const unsigned length = unsigned(std::char_traits<char>::length(row.keys));
        if (code >= row.first && code < row.first + length)
            return row.keys[code - row.first];
    }
    return 0;
}

// Without a scan code (a key sent by a program), a Cyrillic letter is
// placed by the standard Russian layout, the one the workbench's users
// type on.
int latinOfCyrillic(int key) {
    // А Б В Г Д Е Ж З И Й К Л М Н О П Р С Т У Ф Х Ц Ч Ш Щ Ъ Ы Ь Э Ю Я
    static constexpr std::array<char, 32> keys = {
        'F', ',', 'D', 'U', 'L', 'T', ';', 'P', 'B', 'Q', 'R', 'K', 'V', 'Y',  'J', 'G',
        'H', 'C', 'N', 'E', 'A', '[', 'W', 'X', 'I', 'O', ']', 'S', 'M', '\'', '.', 'Z'};
    if (key >= 0x0410 && key <= 0x042F) {
        const char latin = keys[size_t(key - 0x0410)];
        return latin >= 'A' && latin <= 'Z' ? latin : 0;
    }
    return 0;
}

bool isLatinOrDigit(int key) {
    return (key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9);
}

} // namespace

int virtualKey(int key, unsigned nativeScanCode) {
    if (isLatinOrDigit(key))
        return key;
    if (const int latin = latinOfScanCode(nativeScanCode))
        return latin;
    // Qt names a letter key by its upper-case character.
    if (const int latin = latinOfCyrillic(key))
        return latin;
    return key;
}

int virtualKey(const QKeyEvent &event) {
    return virtualKey(event.key(), event.nativeScanCode());
}

} // namespace velmoor::workbench
