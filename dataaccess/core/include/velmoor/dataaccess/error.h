#pragma once

#include <QString>

#include <stdexcept>

namespace velmoor::da {

// Every failure of the data-access layer. The message is the database's own
// text where a database produced it, so the window can show it unchanged.
class Error : public std::runtime_error {
public:
    explicit Error(const QString &message);

    QString message() const { return message_; }
    // The original engine never set a help context on its errors; the window
    // prints it, so it is always 0 here too.
    int helpContext() const { return 0; }

private:
    QString message_;
};

// Opening a statement that ran but produced no result set raises an Error
// whose message is exactly this text; the window tells it apart by the text.
inline constexpr const char *kNoCursorMessage = "Error creating cursor handle";

} // namespace velmoor::da
