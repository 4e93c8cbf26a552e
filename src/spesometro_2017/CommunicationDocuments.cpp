/*
 * Turns the selected registrations into documents and attaches their journal lines. read() runs
 * the selection's query and makes an issued document, a received document or both from each
 * registration. It then sorts them by internal code, issued before received. A second query over
 * the same selection groups the lines by internal code, and each document takes its list from
 * there. Both sides key on comparedText of the code, so the two queries must agree on that form.
 */
#include "spesometro_2017/CommunicationDocuments.h"

#include "archive/tables/Spesometro2017Tables.h"
#include "environment/SchemaCatalog.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "spesometro_2017/FiscalFields.h"
#include "spesometro_2017/SelectedRegistrations.h"

#include <QHash>
#include <algorithm>

namespace brivalo::spesometro2017 {
namespace {

using text::Decimal;

/// An amount or rate as the archive gives it: a scaled number, or a double in the older
/// archives whose columns are still floats; NULL is 0.
Decimal amountOf(const QVariant& value) {
    // An invalid or null variant is 0, and floats and doubles go through fromDouble. Any other
    // type is read as an integer through toLongLong.
    if (!value.isValid() || value.isNull())
        return Decimal();
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>();
    if (value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Float)
        return Decimal::fromDouble(value.toDouble());
    return Decimal::fromInt(value.toLongLong());
}

FiscalIdentity identityOf(const firebird::Statement& row, int firstColumn) {
    return {comparedText(row.text(firstColumn)), comparedText(row.text(firstColumn + 1)),
            comparedText(row.text(firstColumn + 2))};
}

struct NumberedLine {
    QString number; // NRIGA
    VatLine line;
};

/// The journal lines of every selected registration, by internal code, in line order.
QHash<QString, std::vector<VatLine>> readLines(firebird::Transaction& transaction,
                                               const RegistrationSelection& selection) {
    // CLASSSP2017 is selected only where CODIVA has it. Otherwise a text-typed NULL keeps column 8
    // in place, and the nature reads empty.
    const bool natureColumn =
        environment::SchemaCatalog(transaction.attachment()).hasField("CODIVA", archive::kCodivaNatureColumn);
    const BoundSql body =
        BoundSql()
            .line("SELECT")
            .line("   M.CODICEREGISTRAZIONE, M.NRIGA, M.CODICEIVA, M.DAREAVERE, M.IMPONIBILE, M.IMPOSTA,")
            .line(QString("   B.CODICE, B.ALIQUOTA, ") +
                  (natureColumn ? "B.CLASSSP2017" : "CAST(NULL AS VARCHAR(10))"))
            .line("FROM")
            .line("   REGISTRAZIONI R")
            .line("   JOIN PNOTAMOV M ON (M.CODICEREGISTRAZIONE=R.CODICEINTERNO)")
            .line("   LEFT JOIN CODIVA B ON (M.CODICEIVA=B.CODICE)");
    // The selection wraps the body so that REGISTRAZIONI is the period's registrations. Only lines
    // of selected registrations come back.
    auto statement = selection.withRegistrations(body).prepare(transaction);
    statement->execute();
    QHash<QString, std::vector<NumberedLine>> numbered;
    while (statement->next()) {
        VatLine line;
        line.vatCode = statement->text(2);
        // Only exactly "A" is the credit side; any other value, NULL included, is debit.
        line.credit = statement->text(3) == "A";
        line.taxable = amountOf(statement->value(4));
        line.tax = amountOf(statement->value(5));
        // The LEFT JOIN gives a NULL B.CODICE when the VAT code is missing from CODIVA, which
        // marks the line as unknown.
        line.knownCode = !statement->isNull(6);
        line.rate = amountOf(statement->value(7));
        line.nature = statement->text(8);
        // Each line is grouped under the normalised registration code and keeps its line number
        // for the sort below.
        numbered[comparedText(statement->text(0))].push_back({comparedText(statement->text(1)), line});
    }
    QHash<QString, std::vector<VatLine>> lines;
    for (auto it = numbered.begin(); it != numbered.end(); ++it) {
        // Line numbers are text in the archive: "10" comes after "9", as in the journal.
        std::stable_sort(it->begin(), it->end(), [](const NumberedLine& a, const NumberedLine& b) {
            return SelectedRegistrations::internalCodeLess(a.number, b.number);
        });
        std::vector<VatLine>& ordered = lines[it.key()];
        for (NumberedLine& n : *it)
            ordered.push_back(std::move(n.line));
    }
    return lines;
}

} // namespace

std::vector<Document> CommunicationDocuments::read(firebird::Transaction& transaction,
                                                   const RegistrationSelection& selection) {
    auto statement =
        selection
            .select("PNOTA.CODICEINTERNO, PNOTA.CAUSALE, PNOTA.DATADOCUMENTO, PNOTA.NDOCUMENTO,\n"
                    "   PNOTA.DATAREGISTRAZIONE, PNOTA.DESCRIZIONESUPPLEMENTARE,\n"
                    "   PNOTA.CODICECLIENTE, CLIENTI.CF, CLIENTI.PI, CLIENTI.PIESTERA,\n"
                    "   PNOTA.CODICEFORNITORE, FORNITO.CF, FORNITO.PI, FORNITO.PIESTERA")
            .prepare(transaction);
    statement->execute();
    std::vector<Document> documents;
    while (statement->next()) {
        Document document;
        document.codiceInterno = statement->text(0);
        document.causale = statement->text(1);
        document.dataDocumento = statement->value(2).toDate();
        document.nDocumento = statement->text(3);
        document.dataRegistrazione = statement->value(4).toDate();
        document.descrizioneSupplementare = statement->text(5);
        // A registration made out to both a customer and a supplier is two documents.
        if (!isEmptyValue(statement->text(6))) {
            document.issued = true;
            document.counterpart = identityOf(*statement, 7);
            documents.push_back(document);
        }
        if (!isEmptyValue(statement->text(10))) {
            document.issued = false;
            document.counterpart = identityOf(*statement, 11);
            documents.push_back(document);
        }
    }
    // Orders by internal code with internalCodeLess. For the same code the comparator is true only
    // for issued before received, so "E" precedes "R". The sort is stable, so other ties keep
    // query order.
    std::stable_sort(documents.begin(), documents.end(), [](const Document& a, const Document& b) {
        if (a.codiceInterno != b.codiceInterno)
            return SelectedRegistrations::internalCodeLess(a.codiceInterno, b.codiceInterno);
        return a.issued && !b.issued;
    });

    // The lines are read once for all documents. A document whose code has no lines gets an empty
    // list from QHash::value.
    QHash<QString, std::vector<VatLine>> lines = readLines(transaction, selection);
    for (Document& document : documents)
        document.lines = lines.value(comparedText(document.codiceInterno));
    return documents;
}

} // namespace brivalo::spesometro2017
