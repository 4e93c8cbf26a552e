// The user interface behind which the library asks its questions: the scripted one answers
// from queues, the Qt one shows real dialogs (answered here as a user would).
#include "platform/text/HostPath.h"
#include "platform/ui/ItalianButtons.h"
#include "platform/ui/QtUserInterface.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/TempDir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>
#include <functional>
#include <gtest/gtest.h>

using namespace brivalo;

TEST(ScriptedUserInterface, AnswersEachKindOfQuestionFromItsQueueAndRecordsIt) {
    ui::ScriptedUserInterface ui;
    ui.queueYear("2013");
    ui.queueYearCancel();
    ui.queuePath("C:\\DITTE\\elenco.txt");
    ui.queuePathCancel();
    ui.queuePath("C:\\EXPORT");
    EXPECT_EQ(ui.askYear(), "2013");
    EXPECT_EQ(ui.askYear(), std::nullopt);
    EXPECT_EQ(ui.askYear(), std::nullopt); // nothing queued: Cancel
    EXPECT_EQ(ui.openFileName("Apri elenco", "C:\\DITTE\\", "*.txt"), "C:\\DITTE\\elenco.txt");
    EXPECT_EQ(ui.saveFileName("Salva file", "C:\\DITTE\\a.txt", "*.txt"), std::nullopt);
    EXPECT_EQ(ui.existingFolder("Cartella", "C:\\"), "C:\\EXPORT");
    EXPECT_EQ(ui.existingFolder("Cartella", "C:\\"), std::nullopt);
    EXPECT_EQ(ui.texts(),
              QStringList({"DIALOG Impostare anno", "DIALOG Impostare anno", "DIALOG Impostare anno",
                           "DIALOG Apri elenco", "DIALOG Salva file", "DIALOG Cartella", "DIALOG Cartella"}));
}

namespace {

// Answers the next file dialog as a user would: picks a native path and confirms, or cancels.
void answerFileDialog(std::function<void(QFileDialog&)> answer) {
    QTimer::singleShot(0, [answer] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        answer(*dialog);
    });
}

} // namespace

TEST(QtUserInterface, FileAndFolderDialogsSpeakInHostPaths) {
    brivalo::testing::TempDir dir;
    QFile(dir.file("elenco.txt")).open(QIODevice::WriteOnly);
    const QString hostFolder = text::hostPath(dir.path()) + "\\";
    ui::QtUserInterface ui;

    answerFileDialog([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Apri elenco");
        EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(QDir(dialog.directory()).absolutePath(), QDir(dir.path()).absolutePath());
        dialog.selectFile(dir.file("elenco.txt"));
        static_cast<QDialog&>(dialog).accept();
    });
    EXPECT_EQ(ui.openFileName("Apri elenco", hostFolder, "Testo (*.txt)"), hostFolder + "elenco.txt");

    answerFileDialog([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        dialog.reject();
    });
    EXPECT_EQ(ui.saveFileName("Salva", hostFolder + "nuovo.txt", "Testo (*.txt)"), std::nullopt);

    answerFileDialog([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.fileMode(), QFileDialog::Directory);
        dialog.selectFile(dir.path());
        static_cast<QDialog&>(dialog).accept();
    });
    EXPECT_EQ(ui.existingFolder("Cartella", hostFolder), text::hostPath(dir.path()));

    // Without a window there is no year question: it answers Cancel.
    EXPECT_EQ(ui.askYear(), std::nullopt);
}

TEST(QtUserInterface, MessageBoxesNameTheirButtonsInItalian) {
    ui::QtUserInterface ui;
    QStringList shown;
    const auto collect = [&shown](QMessageBox::StandardButton answer) {
        QTimer::singleShot(0, [&shown, answer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            shown.clear();
            for (QAbstractButton* button : box->buttons())
                shown << button->text();
            shown.sort();
            box->button(answer)->click();
        });
    };
    collect(QMessageBox::Yes);
    EXPECT_TRUE(ui.confirm("Procedere?"));
    EXPECT_EQ(shown, QStringList({"No", "Sì"}));
    collect(QMessageBox::No);
    EXPECT_FALSE(ui.confirm("Procedere?"));
    collect(QMessageBox::Ok);
    ui.message(ui::MessageKind::Warning, "Attenzione");
    EXPECT_EQ(shown, QStringList({"OK"}));
}

TEST(ItalianButtons, EveryStandardButtonOfABoxGetsItsItalianText) {
    QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel |
                         QDialogButtonBox::Ok | QDialogButtonBox::Close);
    ui::nameStandardButtons(box);
    const struct {
        QDialogButtonBox::StandardButton button;
        const char* text;
    } cases[] = {{QDialogButtonBox::Yes, "Sì"},
                 {QDialogButtonBox::No, "No"},
                 {QDialogButtonBox::Cancel, "Annulla"},
                 {QDialogButtonBox::Ok, "OK"},
                 {QDialogButtonBox::Close, "Chiudi"}};
    for (const auto& c : cases)
        EXPECT_EQ(box.button(c.button)->text(), QString::fromUtf8(c.text)) << c.text;
}

TEST(ItalianButtons, QtsOwnDialogsSpeakItalianOnceTheTranslationsAreLoaded) {
    ASSERT_TRUE(ui::loadQtItalianTranslations()) << "Debian package qt6-translations-l10n missing";
    QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Close);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), "Annulla");
    EXPECT_EQ(box.button(QDialogButtonBox::Close)->text(), "Chiudi");
    const int translators = int(qApp->findChildren<QTranslator*>().size());
    EXPECT_TRUE(ui::loadQtItalianTranslations()); // already there: nothing more is installed
    EXPECT_EQ(qApp->findChildren<QTranslator*>().size(), translators);
}
