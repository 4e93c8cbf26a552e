#pragma once
// Rows for the print library from a table of texts, for tests.

#include "platform/print/PrintLibrary.h"

namespace brivalo::testing {

class PrintRowsTable : public print::PrintRows {
public:
    PrintRowsTable(QStringList fields, QList<QVariantList> rows)
        : m_fields(std::move(fields)), m_rows(std::move(rows)) {}
    QStringList fieldNames() const override { return m_fields; }
    int rowCount() override { return int(m_rows.size()); }
    QVariant value(int row, int field) override { return m_rows.value(row).value(field); }

private:
    QStringList m_fields;
    QList<QVariantList> m_rows;
};

} // namespace brivalo::testing
