// brivalo-bench-paradox_scan [--size N] [--rounds R]
// Writes a journal table like the host's PNOTA.DB (its 19 source fields) with N rows, then
// measures in the same run:
//   measured: a scan that decodes every field of every record through the fast path
//             (RecordCursor and RecordView, text into reused buffers);
//   baseline: a scan of the same blocks through the same cursor that only sums the bytes
//             of each record.
// Each is run R times (--rounds, 5 by default), alternating, timed by the processor time
// of the thread, and the best time of each (other work on the machine only ever adds
// time) is printed as
//   BENCH paradox_scan size=<N> measured_s=<s> baseline_s=<s> ratio=<measured/baseline>

#include "platform/paradox/ParadoxTable.h"
#include "platform/paradox/TableWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <bit>
#include <cstdio>
#include <ctime>
#include <random>

using namespace brivalo::paradox;

namespace {

QList<Field> journalFields() {
    return {Field::longInt("CodiceInterno"),
            Field::date("DataRegistrazione"),
            Field::alpha("NRegistrazione", 10),
            Field::alpha("Esercizio", 4),
            Field::alpha("Causale", 5),
            Field::alpha("DescrizioneSupplementare", 40),
            Field::alpha("NDocumento", 15),
            Field::date("DataDocumento"),
            Field::alpha("TipoRegistroIva", 2),
            Field::alpha("NRegistroIva", 3),
            Field::alpha("NProtocollo", 10),
            Field::alpha("CodiceCliente", 10),
            Field::alpha("CodiceFornitore", 10),
            Field::currency("Importo"),
            Field::currency("Imponibile"),
            Field::alpha("Divisa", 3),
            Field::number("Cambio"),
            Field::alpha("Pagamento", 5),
            Field::longInt("NRigaBollato")};
}

void writeJournal(const QString& folder, qint64 rows) {
    TableOptions options;
    options.keyFieldCount = 1;
    options.secondaryIndexes = {"DataRegistrazione"};
    TableWriter writer(folder, "PNOTA.DB", journalFields(), options);
    std::mt19937 random(42);
    RecordBuilder& r = writer.record();
    const QString descriptions[] = {QString::fromUtf8("Fattura di vendita – città"), "Acquisto merci",
                                    QString::fromUtf8("Nota di credito *VAR AP* l´IVA"),
                                    "Pagamento fornitore", QString::fromUtf8("Spese bancarie €")};
    for (qint64 i = 0; i < rows; ++i) {
        const QDate date = QDate(2018, 1, 1).addDays(int(i * 2000 / std::max<qint64>(rows, 1)));
        const bool sale = random() % 2;
        r.setInt(0, i + 1);
        r.setDate(1, date);
        r.setText(2, QString::number(i % 9000 + 1));
        r.setText(3, QString::number(date.year()));
        r.setText(4, sale ? "FV" : "FA");
        r.setText(5, descriptions[random() % 5]);
        r.setText(6, QString("%1/%2").arg(random() % 5000).arg(date.year()));
        r.setDate(7, date.addDays(-int(random() % 30)));
        r.setText(8, sale ? "V" : "A");
        r.setText(9, "1");
        r.setText(10, QString::number(i % 7000 + 1));
        r.setText(sale ? 11 : 12, QString("C%1").arg(random() % 3000, 5, 10, QChar('0')));
        const double taxable = double(int(random() % 1000000)) / 100.0;
        r.setDouble(13, taxable * 1.22);
        r.setDouble(14, taxable);
        r.setText(15, "EUR");
        r.setDouble(16, 1.0);
        r.setText(17, "RB30");
        r.setInt(18, int(i + 1));
        writer.appendRecord();
    }
    writer.finish();
}

// Decodes every field; the checksum keeps the work from being optimised away. It is an
// integer (the bits of the doubles are added), so that it stays in a register across the
// decoders' calls instead of going through memory for every field. Both scans stay out of
// line so that a profile of the benchmark shows them apart.
[[gnu::noinline]] double decodeAll(const ParadoxTable& table) {
    // The types looked up once, as a reader that maps the fields to its columns does.
    std::vector<FieldType> types;
    for (int f = 0; f < table.schema().fieldCount(); ++f)
        types.push_back(table.schema().field(f).type);
    const int fieldCount = int(types.size());
    std::vector<QString> texts(types.size());
    quint64 checksum = 0;
    RecordCursor cursor(table);
    while (cursor.next()) {
        const RecordView& r = cursor.record();
        for (int f = 0; f < fieldCount; ++f) {
            switch (types[size_t(f)]) {
            case FieldType::Alpha:
                r.readText(f, texts[size_t(f)]);
                checksum += quint64(texts[size_t(f)].size());
                break;
            case FieldType::Date:
                checksum += quint64(r.toDate(f).toJulianDay());
                break;
            case FieldType::Long:
                checksum += quint64(r.toInt(f));
                break;
            default:
                checksum += std::bit_cast<quint64>(r.toDouble(f));
                break;
            }
        }
    }
    return double(checksum);
}

[[gnu::noinline]] double sumBytes(const ParadoxTable& table) {
    quint64 sum = 0;
    RecordCursor cursor(table);
    while (cursor.next()) {
        const QByteArrayView raw = cursor.record().raw();
        for (char c : raw)
            sum += quint8(c);
    }
    return double(sum);
}

// Processor time of this thread (user and system, so the reads of the blocks count): both
// scans run on one thread and wait on nothing, so on a quiet machine this is their elapsed
// time, and on a busy one the time other programs take the processor away is left out.
double threadSeconds() {
#ifdef CLOCK_THREAD_CPUTIME_ID
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
#else
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return double(clock.nsecsElapsed()) / 1e9;
#endif
}

template <typename Fn> double seconds(Fn&& fn, double& sink) {
    const double start = threadSeconds();
    sink += fn();
    return threadSeconds() - start;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qint64 size = 1000000;
    int rounds = 5;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--size" && i + 1 < args.size())
            size = args[++i].toLongLong();
        else if (args[i].startsWith("--size="))
            size = args[i].mid(7).toLongLong();
        else if (args[i] == "--rounds" && i + 1 < args.size())
            rounds = args[++i].toInt();
    }
    if (size <= 0 || rounds <= 0) {
        std::fprintf(stderr, "uso: brivalo-bench-paradox_scan [--size N] [--rounds R]\n");
        return 2;
    }
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    try {
        QElapsedTimer timer;
        timer.start();
        writeJournal(dir.path(), size);
        std::fprintf(stderr, "written %lld rows in %.2f s\n", static_cast<long long>(size),
                     double(timer.elapsed()) / 1000);
        const ParadoxTable table = ParadoxTable::open(dir.path(), "PNOTA.DB");
        double sink = 0, measured = 1e9, baseline = 1e9;
        for (int run = 0; run < rounds; ++run) {
            baseline = std::min(baseline, seconds([&] { return sumBytes(table); }, sink));
            measured = std::min(measured, seconds([&] { return decodeAll(table); }, sink));
        }
        std::printf("BENCH paradox_scan size=%lld measured_s=%.4f baseline_s=%.4f ratio=%.2f\n",
                    static_cast<long long>(size), measured, baseline, measured / baseline);
        std::fprintf(stderr, "checksum %g\n", sink);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
