#include "SourceTables.h"

#include "archive/tables/AcquiredTables.h"
#include "platform/paradox/TableWriter.h"

namespace brivalo::demo {

using archive::SourceTableLayout;
using paradox::TableWriter;

namespace {

// A record filled by field name; unnamed fields stay empty.
class Row {
public:
    explicit Row(TableWriter& writer) : m_writer(writer), m_values(writer.schema().fields().size()) {}
    Row& set(const QString& field, const QVariant& value) {
        m_values[m_writer.field(field)] = value;
        return *this;
    }
    Row& text(const QString& field, const QString& value) {
        return set(field, value.isEmpty() ? QVariant() : QVariant(value));
    }
    Row& amount(const QString& field, const text::Decimal& value) { return set(field, value.toDouble()); }
    Row& date(const QString& field, const QDate& value) {
        return set(field, value.isValid() ? QVariant(value) : QVariant());
    }
    void append() { m_writer.append(m_values); }

private:
    TableWriter& m_writer;
    QVariantList m_values;
};

void writeSubjects(const QString& working, const SourceTableLayout& layout, bool customers,
                   const std::vector<Subject>& subjects) {
    const std::unique_ptr<TableWriter> writer = layout.writer(working);
    for (const Subject& s : subjects) {
        Row row(*writer);
        row.text("Codice", s.codice)
            .text("Conto", s.conto)
            .text("RagSoc", s.ragSoc)
            .text("DescrizioneSintetica", s.descrizioneSintetica)
            .text("NaturaGiuridica", s.naturaGiuridica)
            .text("Indirizzo", s.indirizzo)
            .text("Cap", s.cap)
            .text("Citta", s.citta)
            .text("Provincia", s.provincia)
            .text("Nazione", s.nazione)
            .text("CodicePaese", s.codicePaese)
            .text("TipoPaese", s.codicePaese == "IT" || s.codicePaese == "SC" ? "I" : "E")
            .text("Telefono1", s.telefono)
            .text("Pi", s.pi)
            .text("Cf", s.cf)
            .text("PiEstera", s.piEstera)
            .text("CodicePagamento", "RD")
            .text("AllegatoIva", "1")
            .text("Note", s.note)
            .text("Info11", s.info11)
            .text("EMail", s.email)
            .amount("Saldo", text::Decimal())
            .date("DataUltimoAggiornamento", QDate(2024, 12, 31));
        if (customers)
            row.text("Info13", s.info13);
        row.append();
    }
    writer->finish();
}

} // namespace

qint64 writeSourceTables(const QString& working, CompanyBooks& books, const CompanyIdentity& company) {
    using namespace archive;
    writeSubjects(working, clientiSource(), true, books.customers());
    writeSubjects(working, fornitoSource(), false, books.suppliers());

    {
        const std::unique_ptr<TableWriter> writer = codivaSource().writer(working);
        for (const VatCode& v : books.vatCodes()) {
            Row(*writer)
                .text("Codice", v.codice)
                .text("TipoIva", v.tipoIva)
                .set("Aliquota", v.aliquota.toDouble())
                .text("DescrizioneRidotta", v.descrizioneRidotta)
                .text("DescrizioneEstesa", v.descrizioneEstesa)
                .set("PercIndetraibilita",
                     v.percIndetraibilita.isZero() ? QVariant() : v.percIndetraibilita.toDouble())
                .text("GestionePlafond", v.plafond)
                .text("EsportazioneCee", v.cee)
                .append();
        }
        writer->finish();
    }
    {
        const std::unique_ptr<TableWriter> writer = tipiivaSource().writer(working);
        const QStringList types = {"ES", "Esente",         "FC", "Fuori campo IVA",     "NI", "Imponibile",
                                   "NS", "Non imponibile", "RC", "Inversione contabile"};
        for (int i = 0; i < types.size(); i += 2)
            writer->append({types[i], types[i + 1]});
        writer->finish();
    }
    {
        const std::unique_ptr<TableWriter> writer = pcontiSource().writer(working);
        for (const Account& a : books.accounts())
            Row(*writer)
                .text("Codice", a.codice)
                .text("Mastro", a.mastro)
                .text("Conto", a.conto)
                .text("SottoConto", a.sottoConto)
                .text("Descrizione", a.descrizione)
                .text("Natura", a.natura)
                .text("Tipo", a.tipo)
                .date("DataUltimoAggiornamento", QDate(2024, 12, 31))
                .append();
        writer->finish();
    }
    {
        const std::unique_ptr<TableWriter> writer = causaliSource().writer(working);
        for (const Causale& c : books.causali())
            Row(*writer)
                .text("Codice", c.codice)
                .text("Descrizione", c.descrizione)
                .text("TipoMovimento", c.tipoMovimento)
                .text("TipoRegistroIva", c.tipoRegistroIva)
                .text("NRegistroIva", c.nRegistroIva)
                .text("Cliente", c.tipoRegistroIva == "V" ? "1" : "0")
                .text("Fornitore", c.tipoRegistroIva == "A" ? "1" : "0")
                .append();
        writer->finish();
    }
    {
        const std::unique_ptr<TableWriter> writer = inipxfbSource().writer(working);
        writer->append({"0", "2017.1"});
        writer->finish();
    }
    {
        const std::unique_ptr<TableWriter> writer = ditteSource().writer(working);
        writer->append({company.code, company.name, company.cf, company.pi, company.address, company.city});
        writer->finish();
    }

    // The journal, streamed: headers on their date index, lines keyed by registration and line.
    const std::unique_ptr<TableWriter> headers = pnotaSource().writer(working);
    const std::unique_ptr<TableWriter> lines = pnotamovSource().writer(working);
    qint64 lineCount = 0;
    books.forEachRegistration([&](const Registration& r) {
        Row h(*headers);
        h.set("CodiceInterno", r.codiceInterno)
            .date("DataRegistrazione", r.dataRegistrazione)
            .set("NRegistrazione", r.nRegistrazione)
            .text("Esercizio", r.esercizio)
            .text("Causale", r.causale)
            .text("DescrizioneSupplementare", r.descrizione)
            .text("NDocumento", r.nDocumento)
            .date("DataDocumento", r.dataDocumento)
            .text("TipoRegistroIva", r.tipoRegistroIva)
            .text("NRegistroIva", r.nRegistroIva)
            .set("NProtocollo", r.nProtocollo.isEmpty() ? QVariant() : QVariant(r.nProtocollo.toInt()))
            .text("CodiceCliente", r.codiceCliente)
            .text("CodiceFornitore", r.codiceFornitore)
            .amount("Importo", r.importo)
            .amount("Imponibile", r.imponibile)
            .text("Divisa", r.divisa)
            .set("Cambio", r.cambio == 0 ? QVariant() : QVariant(r.cambio))
            .text("Pagamento", r.pagamento)
            .set("NRigaBollato", r.nRigaBollato)
            .append();
        for (const JournalLine& l : r.lines) {
            Row m(*lines);
            m.set("CodiceInterno", r.codiceInterno)
                .set("NRiga", l.nRiga)
                .text("Conto", l.conto)
                .text("DareAvere", l.dareAvere)
                .set("Imponibile", l.hasImponibile ? QVariant(l.imponibile.toDouble()) : QVariant())
                .text("CodiceIva", l.codiceIva)
                .set("Imposta", l.hasImposta ? QVariant(l.imposta.toDouble()) : QVariant())
                .amount("ImportoTotale", l.importoTotale)
                .text("DescrizioneSupplementare", l.descrizione)
                .append();
            ++lineCount;
        }
    });
    headers->finish();
    lines->finish();
    return lineCount;
}

} // namespace brivalo::demo
