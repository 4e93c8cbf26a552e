// The entry points of the print module "VrCb" (VrCbInterface.h). Each reads its report
// definition and its rows, then shows the report (preview, or the direct PDF a script
// asks for) or, on request, opens the designer on the definition; it returns when that
// is done. Failures leave as std::runtime_error with the cause in Italian.

#include "GridRows.h"
#include "ReportDesigner.h"
#include "ReportOutput.h"
#include "platform/firebird/FirebirdError.h"
#include "platform/print/ParameterBlock.h"
#include "platform/print/VrCbInterface.h"
#include "platform/text/HostFormat.h"
#include "platform/text/HostPath.h"

#include <QFile>
#include <QMap>
#include <stdexcept>

#define VRCB_EXPORT extern "C" __attribute__((visibility("default")))

namespace brivalo::print::module {
namespace {

QString textOf(const char* utf8) {
    return utf8 ? QString::fromUtf8(utf8) : QString();
}

ReportData dataOf(const VrCbRows* rows) {
    ReportData data;
    if (!rows)
        return data;
    const int fields = rows->fieldCount(rows->context);
    for (int f = 0; f < fields; ++f)
        data.fields << textOf(rows->fieldName(rows->context, f));
    const int count = rows->rowCount(rows->context);
    data.rows.reserve(size_t(std::max(0, count)));
    for (int r = 0; r < count; ++r) {
        QStringList row;
        for (int f = 0; f < fields; ++f)
            row << textOf(rows->text(rows->context, r, f));
        data.rows.push_back(row);
    }
    return data;
}

QString valueOf(const VrCbEnvironment* const* environment, const char* name) {
    if (!environment || !*environment)
        return {};
    const VrCbEnvironment* e = *environment;
    return textOf(e->value(e->context, name));
}

ReportLayout layoutOf(const QString& hostPath) {
    if (hostPath.trimmed().isEmpty())
        throw std::runtime_error("nessuna definizione di stampa indicata (NomeReport)");
    QFile file(text::nativePath(hostPath));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            ("impossibile leggere la definizione di stampa " + hostPath + ": " + file.errorString())
                .toStdString());
    return ReportLayout::fromDocument(LstDocument::parse(file.readAll()));
}

/// Runs the work of an entry point with the host's formatting; any failure leaves as a
/// std::runtime_error that the caller can read.
template <typename Work> void guarded(Work&& work) {
    text::applyHostFormat();
    try {
        work();
    } catch (const firebird::Error& e) {
        throw std::runtime_error((e.userMessage() + "\n" + e.technical()).toStdString());
    } catch (const std::exception& e) {
        throw std::runtime_error(e.what());
    }
}

void showRows(const VrCbRows* rows, const VrCbEnvironment* const* environment) {
    guarded([&] {
        ReportJob job{layoutOf(valueOf(environment, "NomeReport")),
                      dataOf(rows),
                      {},
                      valueOf(environment, "TitoloStampa")};
        showReport(job);
    });
}

} // namespace
} // namespace brivalo::print::module

using namespace brivalo::print;
using namespace brivalo::print::module;

VRCB_EXPORT void ShowVrCb11FormD(const VrCbRows* rows, const VrCbEnvironment* const* environment) {
    showRows(rows, environment);
}

VRCB_EXPORT void ShowVrCb11MemFormD(const VrCbRows* rows, const VrCbEnvironment* const* environment) {
    showRows(rows, environment);
}

VRCB_EXPORT void ShowVrCb11UniFormD(int32_t user, int32_t /*reserved*/, const char* blockText) {
    guarded([&] {
        const std::optional<ParameterBlock> block = ParameterBlock::parse(textOf(blockText));
        if (!block)
            throw std::runtime_error("parametri di stampa non validi");
        if (block->mode == ParameterBlock::Mode::Designer) {
            runDesigner(brivalo::text::nativePath(block->reportPath));
            return;
        }
        ReportJob job{layoutOf(block->reportPath), readGridRows(user, *block), {}, block->title};
        showReport(job);
    });
}

VRCB_EXPORT void ShowVRCb11VTMemFormD(const VrCbRows* pages, const VrCbRows* const* contents,
                                      const VrCbEnvironment* const* environment) {
    guarded([&] {
        const QString breakField = valueOf(environment, "CampoVariazioniSaltoPagina");
        ReportData data = dataOf(contents ? *contents : nullptr);
        // Each page's title, from the page table, is a field of its contents too.
        const ReportData titles = dataOf(pages);
        const int pageField = titles.fieldIndex(breakField.isEmpty() ? "NUMEROPAGINA" : breakField);
        const int titleField = titles.fieldIndex("TITOLO");
        const int key = data.fieldIndex(breakField.isEmpty() ? "NUMEROPAGINA" : breakField);
        if (pageField >= 0 && titleField >= 0 && key >= 0 && data.fieldIndex("TITOLO") < 0) {
            QMap<QString, QString> titleOf;
            for (const QStringList& row : titles.rows)
                titleOf.insert(row.value(pageField), row.value(titleField));
            data.fields << "TITOLO";
            for (QStringList& row : data.rows)
                row << titleOf.value(row.value(key));
        }
        ReportJob job{layoutOf(valueOf(environment, "NomeReport")), std::move(data), breakField,
                      valueOf(environment, "TitoloStampa")};
        showReport(job);
    });
}
