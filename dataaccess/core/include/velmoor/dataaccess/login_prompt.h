#pragma once

#include <QString>

namespace velmoor::da {

// Asks the user for a user name and a password when a server demands a
// login. The workbench installs one that shows its login dialog; tests
// install a scripted one. The password is handed straight to the driver:
// the layer never stores, logs or shows it.
class LoginPrompt {
public:
    virtual ~LoginPrompt() = default;
    // userName comes filled with the alias's user name. Answers false when
    // the user cancelled.
    virtual bool askLogin(const QString &databaseName, QString &userName, QString &password) = 0;
};

} // namespace velmoor::da
