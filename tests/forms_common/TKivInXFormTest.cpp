// The scripted input dialog: controls and sizes from the script, answers written into the
// parameter store, the year check refusing bad values with its messages, cancel.

#include "forms_common/TKivInXForm.h"
#include "environment/TTabXForm.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/HostFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace brivalo;
using brivalo::forms::TKivInXForm;
using brivalo::testing::HostFixture;

namespace {

// Each test gets a fresh host folder and a scripted user interface whose texts() and shown() let
// it read back the messages. It also gets a TTabXForm store for user kUser that already holds an
// AUX entry named Anno.
class TKivInXFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        environment::HostSettings host;
        host.hostFolder = fixture.hostFolder();
        env = std::make_unique<environment::TTabXForm>(host, ui);
        env->SetUserPerNum(HostFixture::kUser);
        env->Inserisci("AUX", "Anno", {}, {}, {}, {}, {}, {}, "1"); // the launch's empty entry
    }

    // Builds the dialog without a parent for form "1", over the given script and variable names.
    // It is shown so that visibility and geometry can be checked; the caller owns it.
    std::unique_ptr<TKivInXForm> dialog(const QString& script, const QStringList& variables) {
        auto d = std::make_unique<TKivInXForm>(nullptr, "1", script, "DITTA PROVA", *env, variables);
        d->show();
        return d;
    }

    HostFixture fixture;
    ui::ScriptedUserInterface ui;
    std::unique_ptr<environment::TTabXForm> env;
};

// okLeft and cancelLeft are the buttons' x positions. controls lists the named children expected
// to exist, in the fixed order the test probes them.
struct LayoutCase {
    const char* name;
    QString script;
    int width;
    int okLeft, cancelLeft;
    bool okShown, cancelShown;
    QStringList controls; // object names created
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class ScriptLayout : public TKivInXFormTest, public ::testing::WithParamInterface<LayoutCase> {};

} // namespace

// Edit n brings Button n, labelled with the nth variable, and ComboBox n brings Label n. Across
// the cases, one, two and three slots give widths 208, 348 and 488. The OK button moves from 15 to
// 85 to 155, and Cancel stays 95 pixels to its right.
TEST_P(ScriptLayout, BuildsTheControlsTheScriptNames) {
    const LayoutCase& c = GetParam();
    auto d = dialog(c.script, {"Anno", "Mese", "Giorno"});
    EXPECT_EQ(d->objectName(), "TKivInXForm");
    EXPECT_EQ(d->windowTitle(), "Inserimento");
    EXPECT_EQ(d->width(), c.width);
    EXPECT_EQ(d->height(), 147);
    EXPECT_EQ(d->buttonOk()->x(), c.okLeft);
    EXPECT_EQ(d->buttonCancel()->x(), c.cancelLeft);
    EXPECT_EQ(d->buttonOk()->isVisible(), c.okShown);
    EXPECT_EQ(d->buttonCancel()->isVisible(), c.cancelShown);
    QStringList created;
    for (const char* name : {"Edit1", "Button1", "Edit2", "Button2", "Edit3", "Button3", "ComboBox1",
                             "Label1", "ComboBox2", "Label2", "ComboBox3", "Label3"})
        if (d->findChild<QWidget*>(name))
            created << name;
    EXPECT_EQ(created, c.controls);
    if (QLineEdit* e = d->edit(1); e != nullptr) {
        EXPECT_EQ(e->geometry(), QRect(40, 40, 120, 20));
        EXPECT_EQ(d->findChild<QPushButton*>("Button1")->text(), "Anno");
    }
    if (auto* label = d->findChild<QLabel*>("Label2")) {
        EXPECT_EQ(label->text(), "Mese");
    }
}

// Keys and control names match in any case and may be padded with spaces. BOk and BCancel decide
// which buttons are shown. Only the InputEdit_Inizio situation builds controls, so a script with
// just INPUTEDIT_OK creates nothing and shows neither button.
INSTANTIATE_TEST_SUITE_P(
    Scripts, ScriptLayout,
    ::testing::Values(
        LayoutCase{"Library", TKivInXForm::kScript, 208, 15, 110, true, true, {"Edit1", "Button1"}},
        LayoutCase{"TwoEdits",
                   "InputEdit_Inizio=Edit1,Edit2,BOk,BCancel;",
                   348,
                   85,
                   180,
                   true,
                   true,
                   {"Edit1", "Button1", "Edit2", "Button2"}},
        LayoutCase{"AnyCaseWithLists",
                   "inputedit_inizio= edit1 ,ComboBox2,edit3,bok;",
                   488,
                   155,
                   250,
                   true,
                   false,
                   {"Edit1", "Button1", "Edit3", "Button3", "ComboBox2", "Label2"}},
        LayoutCase{"OtherSituationOnly", "INPUTEDIT_OK=Edit1;", 282, 15, 110, false, false, {}}),
    [](const ::testing::TestParamInfo<LayoutCase>& caseInfo) { return std::string(caseInfo.param.name); });

// OK stores an edit's text and a combo box's current text under the variable for their slot
// number. A variable already in the store keeps its type; a new one is added as type Var, owned by
// user 1.
TEST_F(TKivInXFormTest, OkWritesEachKindOfFieldIntoTheStore) {
    auto d = dialog("InputEdit_Inizio=Edit1,ComboBox2,BOk,BCancel;", {"Anno", "NuovaVoce"});
    d->edit(1)->setText("2025");
    d->comboBox(2)->addItems({"N1", "N2"});
    d->comboBox(2)->setCurrentIndex(1);
    d->MemorizzaClick();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(env->GetV("Anno"), "2025");
    EXPECT_EQ(env->store().find("Anno")->tipo, "AUX"); // an existing entry is set, not added
    const environment::ParameterEntry* added = env->store().find("NuovaVoce");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->tipo, "Var");
    EXPECT_EQ(added->testo, "N2");
    EXPECT_EQ(added->utente, 1);
}

struct YearCase {
    const char* name;
    QString typed;
    QStringList messages;
    bool accepted;
};

void PrintTo(const YearCase& c, std::ostream* os) {
    *os << c.name;
}

class YearCheck : public TKivInXFormTest, public ::testing::WithParamInterface<YearCase> {};

// Sets the dialog up like the year prompt: at most four characters, and a close check that reads
// Anno back from the store, so the answer must be written before the check runs. A refusal shows
// one Information message and leaves the dialog open with result 0.
TEST_P(YearCheck, RefusesBadYearsWithTheirMessageAndKeepsTheDialogOpen) {
    const YearCase& c = GetParam();
    auto d = dialog(TKivInXForm::kScript, {"Anno"});
    d->setWindowTitle("Impostare anno");
    d->setMaxLength(4);
    d->setCloseCheck([this](TKivInXForm&) { return TKivInXForm::yearAcceptable(env->GetV("Anno"), ui); });
    QTest::keyClicks(d->edit(1), c.typed);
    d->MemorizzaClick();
    EXPECT_EQ(ui.texts(), c.messages);
    for (const auto& shown : ui.shown())
        EXPECT_EQ(shown.kind, ui::MessageKind::Information);
    EXPECT_EQ(d->isVisible(), !c.accepted);
    EXPECT_EQ(d->result(), c.accepted ? QDialog::Accepted : 0);
    EXPECT_EQ(d->edit(1)->text(), c.typed.left(4));
    EXPECT_EQ(env->GetV("Anno"), c.typed.left(4)); // a refused value is in the store until corrected
}

// An empty field gets kEmptyYear, and a letter or a space among the digits gets kInvalidYear. "99"
// passes, so the check asks for digits, not for four of them. "202512" is cut to 2025 by the
// length limit before the check runs.
INSTANTIATE_TEST_SUITE_P(Years, YearCheck,
                         ::testing::Values(YearCase{"Valid", "2025", {}, true},
                                           YearCase{"CutToFour", "202512", {}, true},
                                           YearCase{"Empty", "", {TKivInXForm::kEmptyYear}, false},
                                           YearCase{"Letters", "20x5", {TKivInXForm::kInvalidYear}, false},
                                           YearCase{"Blank", "2 25", {TKivInXForm::kInvalidYear}, false},
                                           YearCase{"TwoDigits", "99", {}, true}),
                         [](const ::testing::TestParamInfo<YearCase>& caseInfo) {
                             return std::string(caseInfo.param.name);
                         });

// Cancelling by the button or by closing the frame writes nothing: an existing value keeps 2019,
// and a variable not yet in the store is not created.
TEST_F(TKivInXFormTest, CancelLeavesTheStoreUnchanged) {
    env->SetV("Anno", "2019");
    auto d = dialog(TKivInXForm::kScript, {"Anno"});
    d->edit(1)->setText("2025");
    d->CancelClick();
    EXPECT_EQ(d->result(), QDialog::Rejected);
    EXPECT_EQ(env->GetV("Anno"), "2019");
    auto other = dialog(TKivInXForm::kScript, {"MaiVista"});
    other->edit(1)->setText("x");
    other->close(); // the frame's close is a cancel too
    EXPECT_EQ(env->store().find("MaiVista"), nullptr);
}

// askYear runs its own modal loop, so the answers are scripted in a zero-delay timer that fires
// once that loop runs and finds the dialog as the active modal widget. The first OK, on an empty
// field, is refused; the second, with 2024, closes the dialog, so askYear returns true.
TEST_F(TKivInXFormTest, AskYearShowsTheQuestionAndReturnsTheAnswer) {
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<TKivInXForm*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), "Impostare anno");
        EXPECT_EQ(d->edit(1)->maxLength(), 4);
        d->buttonOk()->click(); // empty: refused, still open
        QTest::keyClicks(d->edit(1), "2024");
        d->buttonOk()->click();
    });
    EXPECT_TRUE(TKivInXForm::askYear(nullptr, *env));
    EXPECT_EQ(env->GetV("Anno"), "2024");
    EXPECT_EQ(ui.texts(), QStringList({TKivInXForm::kEmptyYear}));
}
