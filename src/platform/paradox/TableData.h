#pragma once
// Internal: what a record view needs of its open table (schema, blob file, names for
// errors). Not part of the public interface.

#include "platform/paradox/BlobFile.h"
#include "platform/paradox/BlockFile.h"
#include "platform/paradox/TableSchema.h"

#include <memory>

namespace brivalo::paradox::detail {

struct TableData {
    QString table;  ///< the file name as the caller gave it, for messages
    QString folder; ///< native folder
    QString mbPath; ///< the .MB file, empty when absent
    std::unique_ptr<BlockFile> db;
    std::shared_ptr<const TableSchema> schema;
    mutable std::unique_ptr<BlobFile> mb;
    mutable QByteArray scratch;

    /// The value bytes of a memo or blob field (empty when the field is empty).
    void readBlobField(const char* fieldData, const Field& field, QByteArray& out) const;
    [[noreturn]] void fail(const QString& detail) const;
};

} // namespace brivalo::paradox::detail
