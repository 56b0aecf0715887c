/*
 * Answers the data-access layer's login request with the window's login dialog, and keeps one
 * prompt object as a function-local static.
 */
#include "login_prompt.h"

#include "kit/dialogs.h"

namespace velmoor::workbench {

bool DialogLoginPrompt::askLogin(const QString &databaseName, QString &userName,
                                 QString &password) {
    const auto answer = dialogs().login(databaseName, userName);
    // A cancelled dialog leaves userName and password exactly as passed in.
    if (!answer)
        return false;
    userName = answer->userName;
    password = answer->password;
    return true;
}

DialogLoginPrompt &dialogLoginPrompt() {
    static DialogLoginPrompt prompt;
    return prompt;
}

} // namespace velmoor::workbench
