#include "environment/SchemaCatalog.h"

#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

#include <QRegularExpression>

namespace brivalo::environment {
namespace {

firebird::TransactionParameters readOnly() {
    return firebird::TransactionParameters::fromNames(
        {"isc_tpb_read_committed", "isc_tpb_rec_version", "isc_tpb_read"});
}

QStringList column(firebird::Attachment& db, const QString& sql, const QString& name) {
    firebird::Transaction tr(db, readOnly());
    firebird::Statement st(tr, sql);
    st.bind(0, name);
    QStringList out;
    while (st.next())
        out << st.text(0).trimmed();
    return out;
}

} // namespace

bool isPlainIdentifier(const QString& name) {
    static const QRegularExpression plain("^[A-Z][A-Z0-9_$]{0,62}$");
    return plain.match(name).hasMatch();
}

QString sqlIdentifier(const QString& name) {
    if (isPlainIdentifier(name))
        return name;
    return '"' + QString(name).replace('"', "\"\"") + '"';
}

const QList<SchemaCatalog::FieldInfo>& SchemaCatalog::fields(const QString& relation) {
    auto it = m_fields.find(relation);
    if (it != m_fields.end())
        return *it;
    QList<FieldInfo> list;
    firebird::Transaction tr(m_database, readOnly());
    firebird::Statement st(tr, "SELECT RF.RDB$FIELD_NAME, F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_TYPE\n"
                               "FROM RDB$RELATION_FIELDS RF\n"
                               "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE\n"
                               "WHERE RF.RDB$RELATION_NAME = ?\n"
                               "ORDER BY RF.RDB$FIELD_POSITION");
    st.bind(0, relation);
    while (st.next()) {
        FieldInfo info{st.text(0).trimmed(), std::nullopt};
        const int type = st.value(2).toInt();
        if ((type == 14 || type == 37) && st.value(1).isValid()) // CHAR, VARCHAR
            info.characterLength = st.value(1).toInt();
        list << info;
    }
    return *m_fields.insert(relation, list);
}

bool SchemaCatalog::relationExists(const QString& relation) {
    if (relation.isEmpty())
        return false;
    return !column(m_database, "SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?",
                   relation)
                .isEmpty();
}

QStringList SchemaCatalog::relationFields(const QString& relation) {
    QStringList names;
    for (const FieldInfo& f : fields(relation))
        names << f.name;
    return names;
}

bool SchemaCatalog::hasField(const QString& relation, const QString& field) {
    for (const FieldInfo& f : fields(relation))
        if (f.name == field)
            return true;
    return false;
}

std::optional<int> SchemaCatalog::characterLength(const QString& relation, const QString& field) {
    for (const FieldInfo& f : fields(relation))
        if (f.name.compare(field, Qt::CaseInsensitive) == 0)
            return f.characterLength;
    return std::nullopt;
}

QStringList SchemaCatalog::primaryKeyFields(const QString& relation) {
    return column(m_database,
                  "SELECT B.RDB$FIELD_NAME\n"
                  "FROM RDB$RELATION_CONSTRAINTS A LEFT JOIN\n"
                  "RDB$INDEX_SEGMENTS B ON\n"
                  "(A.RDB$INDEX_NAME=B.RDB$INDEX_NAME)\n"
                  "WHERE (A.RDB$RELATION_NAME=?)\n"
                  "AND(A.RDB$CONSTRAINT_TYPE='PRIMARY KEY')\n"
                  "ORDER BY B.RDB$FIELD_POSITION",
                  relation);
}

QStringList SchemaCatalog::indexFieldLists(const QString& relation) {
    firebird::Transaction tr(m_database, readOnly());
    firebird::Statement st(tr, "SELECT I.RDB$INDEX_NAME, S.RDB$FIELD_NAME\n"
                               "FROM RDB$INDICES I\n"
                               "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME\n"
                               "WHERE I.RDB$RELATION_NAME = ?\n"
                               "ORDER BY I.RDB$INDEX_NAME, S.RDB$FIELD_POSITION");
    st.bind(0, relation);
    QStringList lists;
    QString current;
    QStringList fieldsOfIndex;
    auto flush = [&] {
        if (!fieldsOfIndex.isEmpty())
            lists << fieldsOfIndex.join(';');
        fieldsOfIndex.clear();
    };
    while (st.next()) {
        const QString index = st.text(0).trimmed();
        if (index != current) {
            flush();
            current = index;
        }
        fieldsOfIndex << st.text(1).trimmed();
    }
    flush();
    return lists;
}

bool SchemaCatalog::generatorExists(const QString& generator) {
    if (generator.isEmpty())
        return false;
    return !column(m_database, "SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = ?",
                   generator)
                .isEmpty();
}

} // namespace brivalo::environment
