/*
 * Turns a report job into output. When the application carries a print-folder property, a PDF is
 * written there under a name made from the title, and no preview is shown. Otherwise the pages are
 * painted into a print preview dialog. Both paths build a ReportRenderer from the job's layout,
 * data and break field and take the page layout from it.
 */
#include "ReportOutput.h"

#include "platform/files/FileError.h"
#include "platform/files/OutputFile.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <stdexcept>

namespace brivalo::print::module {

QString directPdfFolder() {
    if (!QCoreApplication::instance())
        return {};
    return QCoreApplication::instance()->property(kPrintFolderProperty).toString();
}

QString pdfFileName(const QString& title) {
    QString name = title.trimmed();
    for (QChar& c : name)
        if (c.unicode() < 0x20 || QString("\\/:*?\"<>|").contains(c))
            c = '_';
    return (name.isEmpty() ? QString("Stampa") : name) + ".pdf";
}

int writePdf(const ReportJob& job, const QString& path) {
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        throw std::runtime_error(
            ("impossibile creare la cartella " + QDir::toNativeSeparators(info.absolutePath()))
                .toStdString());
    ReportRenderer renderer(job.layout, job.data, job.breakField);
    // The PDF is built in memory at 600 dpi and written to disk only after painting returns, so a
    // failure while painting leaves no file.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    int pages = 0;
    {
        QPdfWriter writer(&pdf);
        writer.setTitle(job.title);
        writer.setCreator("Brivalo");
        writer.setResolution(600);
        writer.setPageLayout(renderer.pageLayout());
        pages = renderer.paint(writer);
    }
    try {
        files::OutputFile file(info.absolutePath(), info.fileName());
        file.write(pdf.data());
        file.commit();
    } catch (const files::FileError& e) {
        throw std::runtime_error((e.userMessage() + "\n" + e.detail()).toStdString());
    }
    return pages;
}

void showReport(const ReportJob& job) {
    const QString folder = directPdfFolder();
    if (!folder.isEmpty()) {
        writePdf(job, QDir(folder).absoluteFilePath(pdfFileName(job.title)));
        return;
    }
    ReportRenderer renderer(job.layout, job.data, job.breakField);
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageLayout(renderer.pageLayout());
    printer.setDocName(job.title);
    QPrintPreviewDialog preview(&printer, QApplication::activeWindow());
    preview.setObjectName("AnteprimaStampa");
    preview.setWindowTitle(job.title.isEmpty() ? QString("Anteprima di stampa") : job.title);
    preview.resize(900, 700);
    // A failure while painting is kept and raised after the preview closes: an exception
    // must not cross Qt's event handling.
    QString failure;
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter* target) {
        try {
            renderer.paint(*target);
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
            preview.reject();
        }
    });
    preview.exec();
    // reject() in the handler has already closed the preview; the kept message is raised here,
    // once exec() has returned.
    if (!failure.isEmpty())
        throw std::runtime_error(failure.toStdString());
}

} // namespace brivalo::print::module
