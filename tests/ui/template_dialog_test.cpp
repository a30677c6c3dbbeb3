/*
 * Drives the program's template dialogs, message boxes and accessible names with real Qt widgets
 * and synthetic keys and clicks. A modal call blocks its caller, so the actions of a test are
 * queued on a zero timer, or left to a helper object, before the call, and run inside the dialog's
 * own event loop. The end code, the member values and the recorded texts are checked once the call
 * has returned. Message boxes are met in two ways: MessageBoxAnswerer answers one that comes up,
 * NextAnswers answers in its place. Either has to exist before the box is asked for.
 */
#include "platform/template_dialog.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "platform/dialog_units.h"
#include "platform/field_exchange.h"
#include "platform/message_box.h"
#include "platform/up_down.h"
#include "res/resource_ids.h"
#include "res/templates/dlg_102_ids.h"
#include "tests/support/message_boxes.h"

namespace {

using zelk::test::ById;
using zelk::test::MessageBoxAnswerer;
using zelk::test::NextAnswers;

TEST(DialogUnits, ScaleByTheFontsBaseUnits) {
    const zelk::DialogBaseUnits base{6, 12};
    // Horizontal units are quarters of X and vertical ones eighths of Y: 264 * 6 / 4 = 396, and
    // 229 * 12 / 8 = 343.5, which rounds to 344.
    EXPECT_EQ(zelk::DialogUnitsToPixels(base, 264, 229, 4, 8), QRect(396, 344, 6, 12));
    // Each of the four values ends in a half before rounding: 1.5, 1.5, 4.5 and 7.5 become 2, 2, 5
    // and 8. Truncation would give 1, 1, 4 and 7.
    EXPECT_EQ(zelk::DialogUnitsToPixels(base, 1, 1, 3, 5), QRect(2, 2, 5, 8)) << "MulDiv rounds";
    const zelk::DialogBaseUnits font = zelk::BaseUnitsOf(zelk::TemplateFont("宋体", 9));
    // Only loose bounds, since the exact sizes depend on the font installed on the machine.
    EXPECT_GT(font.X, 3);
    EXPECT_GT(font.Y, font.X);
}

// The dialogs name the installed font that 宋体 stands for, with the same metrics, so that later
// lookups need not search the substitutes again.
TEST(DialogUnits, TheTemplateFontNamesTheFontThat宋体StandsFor) {
    const QFont font = zelk::TemplateFont("宋体", 9);
    EXPECT_TRUE(font.family().contains(QStringLiteral("CJK"))) << font.family().toStdString();
    // QFontInfo tells which font is really used. An equal family means that the name needs no
    // further substitution.
    EXPECT_EQ(QFontInfo(font).family(), font.family());
    QFont named(QStringLiteral("宋体"), 9);
    // The reference font asks for the alias directly, with a serif hint to guide the matching. Its
    // base units must equal those of the resolved font, or dialogs laid out with one would change
    // size with the other.
    named.setStyleHint(QFont::Serif);
    const zelk::DialogBaseUnits expected = zelk::BaseUnitsOf(named);
    const zelk::DialogBaseUnits base = zelk::BaseUnitsOf(font);
    EXPECT_EQ(base.X, expected.X);
    EXPECT_EQ(base.Y, expected.Y);
    EXPECT_EQ(zelk::TemplateFont("宋体", 9), font) << "looked up once";
}

// The name dialog of the parameter sets, with a range-checked number in its field.
class NumberDialog : public zelk::TemplateDialog {
public:
    explicit NumberDialog(QWidget* owner) : TemplateDialog(zelk::res::IDD_SAVE_PARAM, owner) {}
    double Value = 0.5;

protected:
    // One override serves both directions: it fills field 1000 from Value when the dialog starts
    // and reads it back on OK. The last two arguments are the inclusive limits named in the range
    // message.
    void DoDataExchange(zelk::DataExchange& dx) override { dx.DoubleInRange(1000, Value, 0, 1); }
};

class ModalRun : public ::testing::Test {
protected:
    void SetUp() override {
        owner_.resize(200, 200);
        owner_.show();
        // A fatal failure here keeps the test body from running against an owner that never
        // appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner_));
    }

    // Runs the dialog modally; `act` is done to it once it is up. Returns the end code.
    int Run(NumberDialog& dialog, std::function<void(NumberDialog&)> act) {
        // Queued before DoModal blocks, so it fires in the modal loop, when the dialog is up. With
        // the dialog as context object the call is dropped if the dialog is destroyed first. `act`
        // has to end the dialog by some path, or DoModal does not return.
        QTimer::singleShot(0, &dialog, [&dialog, act] {
            EXPECT_TRUE(dialog.isModal());
            EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
            act(dialog);
        });
        return dialog.DoModal();
    }
    QLineEdit* Field(NumberDialog& d) { return ById<QLineEdit>(&d, 1000); }

    QWidget owner_;
};

TEST_F(ModalRun, OkReadsTheFieldsAndEndsWithOk) {
    NumberDialog dialog(&owner_);
    const int code = Run(dialog, [this](NumberDialog& d) {
        EXPECT_EQ(Field(d)->text(), "0.5") << "fields shown at the start";
        // The blanks around the number must not disturb the reading. 0.25 is exact in binary, so
        // the comparison below can be an exact one.
        Field(d)->setText(" 0.25 ");
        QTest::mouseClick(ById<QPushButton>(&d, 1), Qt::LeftButton);
    });
    EXPECT_EQ(code, zelk::kIdOk);
    EXPECT_EQ(dialog.Value, 0.25);
    // Ending the run does not destroy the dialog, so its buttons can still be looked up.
    EXPECT_EQ(dialog.DefaultButton(), ById<QPushButton>(&dialog, 1));
}

TEST_F(ModalRun, CancelButtonEscapeAndCloseBoxEndWithoutReading) {
    // Stored as std::function because each lambda has a type of its own and the second one
    // captures `this` to reach Field.
    const std::function<void(NumberDialog&)> cancels[] = {
        [](NumberDialog& d) { QTest::mouseClick(ById<QPushButton>(&d, 2), Qt::LeftButton); },
        [this](NumberDialog& d) { QTest::keyClick(Field(d), Qt::Key_Escape); },
        [](NumberDialog& d) { d.close(); },
    };
    for (const auto& cancel : cancels) {
        // A new dialog for each way of leaving, so that Value starts again at 0.5.
        NumberDialog dialog(&owner_);
        const int code = Run(dialog, [this, &cancel](NumberDialog& d) {
            // 0.75 lies within the range. If a cancel did read the fields, the value would be
            // accepted and show up in Value, and no message would hide the mistake.
            Field(d)->setText("0.75");
            cancel(d);
        });
        EXPECT_EQ(code, zelk::kIdCancel);
        EXPECT_EQ(dialog.Value, 0.5);
    }
}

TEST_F(ModalRun, AFailingReadKeepsTheDialogOpenWithTheFocusInTheField) {
    NumberDialog dialog(&owner_);
    // Created without answers: the two complaints get what their close box would give and are
    // recorded without blocking the run. It has to live until Run returns.
    NextAnswers answerer;
    const int code = Run(dialog, [this](NumberDialog& d) {
        // Whatever is found wrong on the way, the run ends.
        const auto end = qScopeGuard([&d] { d.EndDialog(7); });
        // A number, but outside 0 to 1: it is read into Value and then refused with the range
        // message.
        Field(d)->setText("2");
        QTest::keyClick(Field(d), Qt::Key_Return);  // Enter presses 确认
        // Gives queued events time to be handled. Checked at once, a dialog about to close could
        // still look open.
        QTest::qWait(50);
        EXPECT_TRUE(d.isVisible()) << "a value out of range does not end the run";
        EXPECT_EQ(QApplication::focusWidget(), Field(d));
        // No number at all, which leads to the second message. Value keeps the 2 from the first
        // attempt, as the last check shows.
        Field(d)->setText("x");
        QTest::mouseClick(ById<QPushButton>(&d, 1), Qt::LeftButton);
        QTest::qWait(50);
    });
    // The 7 comes from the scope guard, which runs when the lambda is left, whether or not the
    // checks in it succeeded.
    EXPECT_EQ(code, 7) << "another end code passes through";
    EXPECT_EQ(answerer.Texts(), (QStringList{QStringLiteral("“请填入一个在0和1之间的数字。”"),
                                             QStringLiteral("请键入一个数。")}));
    EXPECT_EQ(dialog.Value, 2)
        << "the read value stays in the member, as the field exchange has it";
}

// Asks the interface that assistive programs use, so the answer is what a screen reader would be
// told. The interface belongs to Qt's cache and must not be deleted here. The control must not be
// null.
QString AccessibleName(QWidget* control) {
    return QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name);
}

// Every dialog built from a template tells a screen reader what each of its controls is: its own
// text, or its label's.
TEST(TemplateAccessibility, EveryControlThatTakesInputHasAName) {
    for (int id :
         {zelk::res::IDD_LOADCALC, zelk::res::IDD_FACTOR_SELECT, zelk::res::IDD_CAPACITY_CALC,
          zelk::res::IDD_READ_PARAM, zelk::res::IDD_SAVE_PARAM}) {
        // The dialog is never shown: the names have to be there once it is built.
        zelk::TemplateDialog dialog(id, nullptr);
        for (const zelk::res::ControlTemplate& t : dialog.Template().Controls) {
            // Looks only at controls that have an id to find them by and that Tab can reach.
            if (t.Id == zelk::res::kNoId || !(t.Style & zelk::res::kTabStop))
                continue;
            QWidget* control = dialog.Control(t.Id);
            QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(control);
            // Either a text of its own or a related label is enough. The relation is asked for
            // separately because a control may be labelled while its name comes back empty.
            const bool labelled = !a11y->relations(QAccessible::Label).isEmpty();
            EXPECT_TRUE(!AccessibleName(control).isEmpty() || labelled)
                << "template " << id << ", control " << t.Id;
        }
    }
}

// The dialogs that run modally: each is used by keyboard alone. Tab visits every enabled tab
// stop in template order and comes round again; Esc ends the dialog with cancel.
constexpr int kModalTemplates[] = {zelk::res::IDD_FACTOR_SELECT, zelk::res::IDD_CAPACITY_CALC,
                                   zelk::res::IDD_READ_PARAM, zelk::res::IDD_SAVE_PARAM};

TEST(TemplateKeyboard, TabVisitsEveryTabStopInTemplateOrderAndEscCancels) {
    for (int id : kModalTemplates) {
        SCOPED_TRACE(id);
        zelk::TemplateDialog dialog(id, nullptr);
        QStringList expected;
        for (const zelk::res::ControlTemplate& t : dialog.Template().Controls) {
            // A disabled or hidden control cannot take the focus, so Tab passes over it even when
            // the template marks it as a tab stop.
            const bool enabled =
                !(t.Style & zelk::res::kDisabled) && !(t.Style & zelk::res::kHidden);
            if (t.Id != zelk::res::kNoId && (t.Style & zelk::res::kTabStop) && enabled)
                expected.append(QStringLiteral("id%1").arg(t.Id));
        }
        // The first entry is used below as the starting point and as the end of the round.
        ASSERT_FALSE(expected.isEmpty());
        QStringList visited;
        int code = -1;
        // Capturing the locals by reference works because DoModal does not return before this has
        // run, so they outlive it.
        QTimer::singleShot(0, &dialog, [&] {
            dialog.activateWindow();
            // Without an active window there is no focus widget to follow. On failure the dialog
            // is ended by hand, since otherwise DoModal would wait for ever.
            if (!QTest::qWaitForWindowActive(&dialog)) {
                ADD_FAILURE() << "the dialog never became active";
                return dialog.EndDialog(zelk::kIdCancel);
            }
            // The controls carry "id" plus their number as object name, the same form in which
            // `expected` was built.
            dialog.findChild<QWidget*>(expected.front())->setFocus(Qt::TabFocusReason);
            // One step more than there are stops, to record the return to the first. With three
            // stops, four names are recorded: first, second, third, first. The fixed count also
            // ends the loop if Tab gets stuck or wanders elsewhere.
            for (int i = 0; i <= expected.size(); ++i) {
                QWidget* focused = QApplication::focusWidget();
                if (focused == nullptr)
                    break;
                visited.append(focused->objectName());
                QTest::keyClick(focused, Qt::Key_Tab);
            }
            // Sent to the dialog itself, so that it works wherever the focus ended up. It is also
            // what lets DoModal return.
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        code = dialog.DoModal();
        EXPECT_EQ(visited, expected + QStringList{expected.front()});
        EXPECT_EQ(code, zelk::kIdCancel);
    }
}

TEST(TemplateAccessibility, NamesFollowTextsSetThroughTheLayer) {
    zelk::TemplateDialog dialog(zelk::res::IDD_LOADCALC, nullptr);
    struct Case {
        int id;
        const char* text;
    };
    using namespace zelk::res::dlg102;
    // These four are named by their own text. Setting it must change both what ControlText reads
    // back and the accessible name.
    for (Case c : {Case{kCalculateButton, "重新计算"}, Case{kParametersBox, "第7组设备参数"},
                   Case{kResultsBox, "第7组计算结果"}, Case{kThreePhaseRadio, "三相四线"}}) {
        QWidget* control = dialog.Control(c.id);
        zelk::SetControlText(control, QString::fromUtf8(c.text));
        EXPECT_EQ(zelk::ControlText(control), QString::fromUtf8(c.text));
        EXPECT_EQ(AccessibleName(control), QString::fromUtf8(c.text)) << c.id;
    }
    // A field is named by its label, and follows the label too.
    QWidget* ps = dialog.Control(zelk::res::dlg102::kPsEdit);
    QLabel* psLabel = nullptr;
    // The buddy link is what ties a label to its field, so the label is found through it and needs
    // no id.
    for (QLabel* l : dialog.findChildren<QLabel*>()) {
        if (l->buddy() == ps)
            psLabel = l;
    }
    ASSERT_NE(psLabel, nullptr);
    EXPECT_EQ(AccessibleName(ps), QStringLiteral("设备容量Ps:"));
    zelk::SetControlText(psLabel, QStringLiteral("容量Ps:"));
    // Only the label was changed, yet the field answers with the new text: a name copied once
    // while building the dialog would be out of date here.
    EXPECT_EQ(AccessibleName(ps), QStringLiteral("容量Ps:"));
}

// Each arrow says which field it steps.
TEST(TemplateAccessibility, UpDownArrowsAreNamedWithTheirField) {
    zelk::TemplateDialog dialog(zelk::res::IDD_LOADCALC, nullptr);
    using namespace zelk::res::dlg102;
    struct Case {
        int id;
        const char* field;
    };
    // The expected name is the label's text without its colon, then a blank and the direction. The
    // rename below shows it: "同时系数K∑:" gives "同时系数K∑ 增加".
    for (Case c : {Case{kGroupCountSpin, "用电设备组数"}, Case{kKtSpin, "同时系数Kt"},
                   Case{kKxSpin, "需用系数Kx"}, Case{kCosPhiSpin, "功率因数Cosφ"}}) {
        auto* upDown = dialog.ControlAs<zelk::UpDownControl>(c.id);
        ASSERT_NE(upDown, nullptr) << c.id;
        EXPECT_EQ(AccessibleName(upDown->UpArrow()), QString::fromUtf8(c.field) + " 增加");
        EXPECT_EQ(AccessibleName(upDown->DownArrow()), QString::fromUtf8(c.field) + " 减少");
    }
    // They follow the field's label when its text changes.
    auto* kt = dialog.ControlAs<zelk::UpDownControl>(kKtSpin);
    for (QLabel* l : dialog.findChildren<QLabel*>()) {
        // Goes through SetControlText, the layer's own way of changing a text, as the arrows are
        // expected to follow changes made there.
        if (l->buddy() == kt->Buddy())
            zelk::SetControlText(l, QStringLiteral("同时系数K∑:"));
    }
    EXPECT_EQ(AccessibleName(kt->UpArrow()), QStringLiteral("同时系数K∑ 增加"));
    EXPECT_EQ(AccessibleName(kt->DownArrow()), QStringLiteral("同时系数K∑ 减少"));
}

// The real box, as a user sees it: the program's caption, Chinese buttons, the icon asked for.
TEST(MessageBoxes, SpeakChineseAndReturnEndCodes) {
    struct Case {
        zelk::MessageButtons buttons;
        zelk::MessageIcon icon;
        // Handed to MessageBoxAnswerer to pick the button: 1 on a Yes/No box has to return kIdNo,
        // 0 on a Yes/No/Cancel box kIdYes.
        int answer;
        // Joined with '|', the form in which the answerer reports the buttons of a box. The
        // mnemonics such as (&Y) are part of the text.
        const char* buttonTexts;
        QMessageBox::Icon shownIcon;
        int code;
    };
    const Case cases[] = {
        {zelk::MessageButtons::Ok, zelk::MessageIcon::Warning, 0, "确定", QMessageBox::Warning,
         zelk::kIdOk},
        {zelk::MessageButtons::YesNo, zelk::MessageIcon::Question, 1, "是(&Y)|否(&N)",
         QMessageBox::Question, zelk::kIdNo},
        {zelk::MessageButtons::OkCancel, zelk::MessageIcon::Error, 1, "确定|取消",
         QMessageBox::Critical, zelk::kIdCancel},
        {zelk::MessageButtons::YesNoCancel, zelk::MessageIcon::Information, 0, "是(&Y)|否(&N)|取消",
         QMessageBox::Information, zelk::kIdYes},
        {zelk::MessageButtons::Ok, zelk::MessageIcon::None, 0, "确定", QMessageBox::NoIcon,
         zelk::kIdOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttonTexts);
        // Has to be in place before ShowMessage, which does not return until the box is answered.
        MessageBoxAnswerer answerer(c.answer);
        EXPECT_EQ(zelk::ShowMessage(nullptr, QStringLiteral("文本"), c.buttons, c.icon), c.code);
        // Fatal, because the front() calls below need an entry.
        ASSERT_EQ(answerer.Captions().size(), 1);
        EXPECT_EQ(answerer.Captions().front(), QStringLiteral("负荷计算"));
        EXPECT_EQ(answerer.Texts().front(), QStringLiteral("文本"));
        EXPECT_EQ(answerer.Icons().front(), c.shownIcon);
        // Qt orders the buttons by the conventions of the platform, so both lists are sorted and
        // only the set of texts is compared.
        QStringList sorted = answerer.ButtonTexts().front().split('|');
        QStringList expected = QString::fromUtf8(c.buttonTexts).split('|');
        sorted.sort();
        expected.sort();
        EXPECT_EQ(sorted, expected);
    }
}

// The answers set for the boxes to come: each box takes the next, in order, shows nothing, and is
// kept with what it asked; a box with no answer left, or one that it cannot give, gets what its
// close box gives.
TEST(MessageBoxes, TakeTheNextAnswersSetWithoutComingUp) {
    QWidget owner;
    owner.show();
    owner.activateWindow();
    // The owner must really be active first, or the later check that it still is would mean
    // nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    QStringList windowsSeen;
    QTimer look;
    // A zero timer fires whenever an event loop turns. A box that came up would run such a loop,
    // and its title would be noted here.
    QObject::connect(&look, &QTimer::timeout, [&windowsSeen] {
        if (QWidget* modal = QApplication::activeModalWidget())
            windowsSeen.append(modal->windowTitle());
    });
    look.start(0);
    {
        NextAnswers answers({zelk::kIdNo, zelk::kIdCancel});
        // Joins the end of the queue, so the answers are used up as No, Cancel, Yes.
        answers.SetNextAnswer(zelk::kIdYes);
        EXPECT_EQ(zelk::ShowMessage(&owner, QStringLiteral("一"), zelk::MessageButtons::YesNo,
                                    zelk::MessageIcon::Question),
                  zelk::kIdNo);
        EXPECT_EQ(zelk::ShowMessage(&owner, QStringLiteral("二"), zelk::MessageButtons::OkCancel),
                  zelk::kIdCancel);
        EXPECT_EQ(
            zelk::ShowMessage(&owner, QStringLiteral("三"), zelk::MessageButtons::YesNoCancel),
            zelk::kIdYes);
        // Three boxes took three answers. From here on the close-box rule applies: No for Yes/No,
        // OK for a box with OK alone.
        EXPECT_EQ(zelk::PendingMessageAnswers(), 0);
        // No answer left: as the close box answers.
        EXPECT_EQ(zelk::ShowMessage(&owner, QStringLiteral("四"), zelk::MessageButtons::YesNo),
                  zelk::kIdNo);
        EXPECT_EQ(zelk::ShowMessage(&owner, QStringLiteral("五")), zelk::kIdOk);
        // An answer that the box has no button for is not given.
        answers.SetNextAnswer(zelk::kIdYes);
        // The queued Yes does not fit OK/Cancel, so the box returns Cancel.
        EXPECT_EQ(zelk::ShowMessage(&owner, QStringLiteral("六"), zelk::MessageButtons::OkCancel),
                  zelk::kIdCancel);
        EXPECT_EQ(answers.Texts(), (QStringList{"一", "二", "三", "四", "五", "六"}));
        const QList<zelk::AnsweredMessage> asked = answers.Asked();
        ASSERT_EQ(asked.size(), 6);
        EXPECT_EQ(asked[0].Buttons, zelk::MessageButtons::YesNo);
        EXPECT_EQ(asked[0].Icon, zelk::MessageIcon::Question);
        EXPECT_EQ(asked[0].Answer, zelk::kIdNo);
        // The fifth box was asked for with a text only, so its record shows the default icon.
        EXPECT_EQ(asked[4].Icon, zelk::MessageIcon::Warning) << "the default icon";
        EXPECT_EQ(asked[5].Answer, zelk::kIdCancel);
        // Gives the timer a turn. Without it the list could be empty merely because nobody had
        // looked.
        QCoreApplication::processEvents();
        EXPECT_TRUE(windowsSeen.isEmpty()) << windowsSeen.join(' ').toStdString();
        EXPECT_EQ(QApplication::activeWindow(), &owner);
    }
    // Once the answers are gone, a box comes up again for the user.
    EXPECT_TRUE(zelk::AnsweredMessages().isEmpty());
    // With the prepared answers gone the box is real and blocks, so something has to press its
    // button.
    MessageBoxAnswerer user;
    EXPECT_EQ(zelk::ShowMessage(&owner, QStringLiteral("七")), zelk::kIdOk);
    EXPECT_EQ(user.Texts(), QStringList{QStringLiteral("七")});
}

}  // namespace
