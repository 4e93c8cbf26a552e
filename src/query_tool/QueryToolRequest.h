#pragma once
// What an opener hands the query tool: the archive it works on (the caller's connection
// string and parameters), the table, the host's BinDir, the user number (kept, not used),
// the company name, the archive path and the host's program folder (where the tool's
// settings file is looked for).

#include "platform/firebird/Attachment.h"

#include <QString>

namespace brivalo::query_tool {

struct QueryToolRequest {
    QString connectionString; ///< as the caller's attachment was opened
    firebird::ConnectionParameters connection;
    QString tableName;
    QString binDir; ///< host form, may be empty
    int user = 0;
    QString company;
    QString archivePath; ///< host form: the archive file or its folder, may be empty
    QString hostFolder;  ///< host form, with its trailing backslash
};

} // namespace brivalo::query_tool
