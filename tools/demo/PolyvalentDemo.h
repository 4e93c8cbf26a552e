#pragma once
// The settings of the 2013 polyvalent communication in a demo company's archive: the quadri
// FA and BL sent in an ordinary communication. The obligated subject is left empty, as for a
// company that files for itself (the file then names the declarant).

#include <QString>

namespace brivalo::demo {

/// Writes the settings into the archive (native path). Throws firebird::Error.
void addPolyvalentSettings(const QString& archivePath);

} // namespace brivalo::demo
