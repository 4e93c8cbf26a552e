/*
 * Calls the print module's entry points with the caller's rows and parameters. Each call wraps
 * them in adapters that expose them as tables of C callbacks. callModule then loads the first
 * candidate file that loads, resolves the entry point, runs it with those tables and unloads the
 * module again. The adapters live on the caller's stack for the whole call, and each adapter
 * returns its texts through one buffer of its own.
 */
#include "platform/print/PrintLibrary.h"

#include "platform/print/PrintTexts.h"
#include "platform/print/VrCbInterface.h"
#include "platform/text/HostFormat.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <exception>

#if defined(__unix__)
#include <dlfcn.h>
#endif

namespace brivalo::print {
namespace {

/// Rows as the module reads them, over the caller's PrintRows.
class RowsAdapter {
public:
    // The field names are read once here. The table holds this adapter's address as context, so
    // the adapter must stay where it was built while the module uses the table.
    explicit RowsAdapter(PrintRows& rows) : m_rows(rows), m_names(rows.fieldNames()) {
        m_table = {this, &fieldCount, &fieldName, &rowCount, &text};
    }
    const VrCbRows* table() const { return &m_table; }

private:
    static RowsAdapter& self(void* context) { return *static_cast<RowsAdapter*>(context); }
    static int32_t fieldCount(void* context) { return int32_t(self(context).m_names.size()); }
    static const char* fieldName(void* context, int32_t field) {
        RowsAdapter& a = self(context);
        // The returned pointer points into m_buffer and stays valid only until the next fieldName
        // or text call on the same adapter; a field outside 0 to count-1 gives an empty text.
        a.m_buffer = field >= 0 && field < a.m_names.size() ? a.m_names[field].toUtf8() : QByteArray();
        return a.m_buffer.constData();
    }
    static int32_t rowCount(void* context) { return int32_t(self(context).m_rows.rowCount()); }
    static const char* text(void* context, int32_t row, int32_t field) {
        RowsAdapter& a = self(context);
        const QVariant value = a.m_rows.value(row, field);
        // Byte arrays are handed over as "(BLOB)" instead of their contents; any other value goes
        // through text::valueToText and is passed as UTF-8.
        a.m_buffer = value.typeId() == QMetaType::QByteArray ? QByteArray("(BLOB)")
                                                             : text::valueToText(value).toUtf8();
        return a.m_buffer.constData();
    }

    PrintRows& m_rows;
    QStringList m_names;
    QByteArray m_buffer;
    VrCbRows m_table{};
};

/// The environment's values as the module reads them.
class EnvironmentAdapter {
public:
    explicit EnvironmentAdapter(const PrintParameters& values) : m_values(values) {
        m_table = {this, &value};
    }
    const VrCbEnvironment* table() const { return &m_table; }

private:
    static const char* value(void* context, const char* name) {
        auto& a = *static_cast<EnvironmentAdapter*>(context);
        // A name that is not among the parameters gives an empty text, because QMap::value returns
        // an empty QString for it.
        a.m_buffer = a.m_values.value(QString::fromUtf8(name)).toUtf8();
        return a.m_buffer.constData();
    }

    PrintParameters m_values;
    QByteArray m_buffer;
    VrCbEnvironment m_table{};
};

QString ownModuleFolder() {
#if defined(__unix__)
    // dladdr on this function's own address gives the file of the shared object holding this code.
    // On other platforms, or when it fails, the folder is empty and defaultCandidates skips it.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ownModuleFolder), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
#endif
    return {};
}

/// Loads the module, looks up the entry point, lets `invoke` call it, unloads the module.
template <typename Function, typename Invoke>
PrintResult callModule(const QStringList& candidates, const char* entry, Invoke&& invoke) {
    QLibrary module;
    QString technical;
    bool loaded = false;
    // Candidates are tried in order and the first that loads is used. Each failure's error is kept
    // for the log, joined with "; ".
    for (const QString& candidate : candidates) {
        module.setFileName(candidate);
        if (module.load()) {
            loaded = true;
            break;
        }
        technical += (technical.isEmpty() ? "" : "; ") + module.errorString();
    }
    if (!loaded)
        return {PrintOutcome::NotAvailable, texts::kModuleMissing, technical};
    auto function = reinterpret_cast<Function>(module.resolve(entry));
    // The module is unloaded on every path once it has loaded, including this one of a missing
    // entry point.
    if (!function) {
        PrintResult result{PrintOutcome::NotAvailable, QString(texts::kEntryMissing) + entry + ".",
                           module.errorString()};
        module.unload();
        return result;
    }
    PrintResult result;
    // An exception from the call becomes Failed, with what() as both message and cause; anything
    // else thrown gets the generic text. With no exception the result stays Printed.
    try {
        invoke(function);
    } catch (const std::exception& e) {
        result = {PrintOutcome::Failed, QString::fromUtf8(e.what()), QString::fromUtf8(e.what())};
    } catch (...) {
        result = {PrintOutcome::Failed, texts::kUnknownFailure, texts::kUnknownFailure};
    }
    module.unload();
    return result;
}

} // namespace

ModulePrintLibrary::ModulePrintLibrary(QStringList candidates) : m_candidates(std::move(candidates)) {}

QStringList ModulePrintLibrary::defaultCandidates() {
    QStringList candidates;
    // An empty folder is skipped, and the application's folder and this code's folder give only
    // one candidate when they are the same.
    auto addFolder = [&](const QString& folder) {
        const QString candidate = folder + "/" + kModuleName;
        if (!folder.isEmpty() && !candidates.contains(candidate))
            candidates << candidate;
    };
    // applicationDirPath needs an application object, so that folder is added only when one
    // exists.
    if (QCoreApplication::instance())
        addFolder(QCoreApplication::applicationDirPath());
    addFolder(ownModuleFolder());
    // Last come the bare name, left to the system's own search, and the same name with ".dll".
    candidates << kModuleName << QString(kModuleName) + ".dll";
    return candidates;
}

PrintResult ModulePrintLibrary::printDataSet(bool fromQuery, PrintRows& rows,
                                             const PrintParameters& parameters) {
    RowsAdapter rowTable(rows);
    EnvironmentAdapter environment(parameters);
    return callModule<VrCbShowRows>(m_candidates, fromQuery ? kEntryRowsOfQuery : kEntryRowsOfDataSet,
                                    [&](VrCbShowRows show) {
                                        const VrCbEnvironment* handle = environment.table();
                                        show(rowTable.table(), &handle);
                                    });
}

PrintResult ModulePrintLibrary::printParameterBlock(int user, const QString& block) {
    const QByteArray text = block.toUtf8();
    // text holds the UTF-8 bytes for the whole call, because the module receives only a pointer
    // into them.
    return callModule<VrCbShowBlock>(m_candidates, kEntryParameterBlock,
                                     [&](VrCbShowBlock show) { show(int32_t(user), 0, text.constData()); });
}

PrintResult ModulePrintLibrary::printPages(PrintRows& pages, PrintRows& contents,
                                           const PrintParameters& parameters) {
    // Pages and contents get separate adapters, so a text returned for one table is not
    // overwritten by a call on the other.
    RowsAdapter pageTable(pages);
    RowsAdapter contentTable(contents);
    EnvironmentAdapter environment(parameters);
    return callModule<VrCbShowPages>(m_candidates, kEntryPages, [&](VrCbShowPages show) {
        const VrCbRows* contentHandle = contentTable.table();
        const VrCbEnvironment* environmentHandle = environment.table();
        show(pageTable.table(), &contentHandle, &environmentHandle);
    });
}

std::unique_ptr<PrintLibrary> createPrintLibrary() {
    return std::make_unique<ModulePrintLibrary>();
}

} // namespace brivalo::print
