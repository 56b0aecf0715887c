// Command keys are matched by the key, not by what the layout types on it.
#include "kit/virtual_key.h"

#include <gtest/gtest.h>

#include <Qt>

namespace velmoor::workbench::test {
namespace {

TEST(VirtualKey, LettersAndDigitsAreTheirKeysUnderAnyLayout) {
    struct Case {
        int key;
        unsigned scanCode;
        int expected;
    } cases[] = {
        {Qt::Key_E, 26, Qt::Key_E},         // Latin layout
        {Qt::Key_E, 0, Qt::Key_E},          // sent by a program
        {0x0423, 26, Qt::Key_E},            // Russian layout: "У" on the E key
        {0x0423, 0, Qt::Key_E},             // the same without a scan code
        {0x0424, 0, Qt::Key_A},             // "Ф" is A
        {0x042F, 0, Qt::Key_Z},             // "Я" is Z
        {0x0416, 0, 0x0416},                // "Ж" sits on ";": no letter command
        {Qt::Key_Ampersand, 10, Qt::Key_1}, // French layout: "&" on the 1 key
        {Qt::Key_Z, 29, Qt::Key_Z},         // German layout: the layout's own Latin letter
        {Qt::Key_F9, 75, Qt::Key_F9},       // not a letter
        {Qt::Key_Left, 113, Qt::Key_Left},
    };
    for (const Case &c : cases)
        EXPECT_EQ(virtualKey(c.key, c.scanCode), c.expected) << std::hex << c.key;
}

} // namespace
} // namespace velmoor::workbench::test
