// The folder the window remembers after a file was opened or saved.
#pragma once

#include <QString>

namespace velmoor::workbench {

// The file name up to its last separator, without that separator unless it
// is the root's ("/a.sql" gives "/", "/home/u/a.sql" gives "/home/u"); a
// name without a separator gives "". Folders stored by the Windows build
// ("c:\books\a.sql", "c:\a.sql") keep their meaning: "\" counts as a
// separator and a drive colon ends the folder like one, so the drive root
// keeps its separator ("c:\").
QString FolderOf(const QString &fileName);

} // namespace velmoor::workbench
