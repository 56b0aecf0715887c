// The data-access layer's login prompt, answered by the window's dialogs.
#pragma once

#include <velmoor/dataaccess/login_prompt.h>

namespace velmoor::workbench {

class DialogLoginPrompt final : public da::LoginPrompt {
public:
    bool askLogin(const QString &databaseName, QString &userName, QString &password) override;
};

// The one prompt of the library; it lives as long as the session does.
DialogLoginPrompt &dialogLoginPrompt();

} // namespace velmoor::workbench
