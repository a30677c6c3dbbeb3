// 输出计算文件: the save-file dialog, the calculation after its OK, the file and its failures.
#include <functional>
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/main_windows.h"
#include "calc/load_calc_dlg.h"
#include "output/text_report.h"
#include "res/templates/dlg_102_ids.h"
#include "tests/support/file_faults.h"
#include "tests/support/main_dialog.h"
#include "tests/support/message_boxes.h"
#include "tests/support/modal_watch.h"

namespace {

using namespace zelk::res::dlg102;
using zelk::test::ById;

// What a message box showed before it was answered.
struct SeenBox {
    QString Caption;
    QString Text;
    // In the order in which the box lists its buttons.
    QStringList Buttons;
    QMessageBox::Icon Icon;
};

// Watches for the modal windows of one command while alive: the save-file dialog is handed to
// `onFileDialog` once; every message box is recorded and answered Yes (or with its only button),
// or No when told so.
class ModalWatcher {
public:
    explicit ModalWatcher(std::function<void(QFileDialog*)> onFileDialog)
        : onFileDialog_(std::move(onFileDialog)), poll_([this] { Look(); }) {}

    // Must be called before the command starts. It applies to the boxes that come after it and
    // does not change one that has only a single OK button.
    void AnswerNo() { answerNo_ = true; }
    int FileDialogsSeen() const { return fileDialogs_; }
    const QList<SeenBox>& Boxes() const { return boxes_; }

private:
    // Run by poll_, also within the loops of nested modal windows. A window that is not visible
    // yet is left for a later look.
    void Look() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible())
            return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            Answer(box);
        } else if (auto* fileDialog = qobject_cast<QFileDialog*>(modal);
                   fileDialog != nullptr && fileDialog != handled_) {
            // Marked before the action runs: after an overwrite question closes, the same file
            // dialog is the active modal window again and must not be handled twice. The QPointer
            // clears itself when the dialog is destroyed, so a later dialog at the same address
            // still counts as new.
            handled_ = fileDialog;
            ++fileDialogs_;
            // Acted on later, so that this watch goes on over the windows it opens.
            QTimer::singleShot(0, fileDialog, [this, fileDialog] { onFileDialog_(fileDialog); });
        }
    }

    // Records the box first and clicks last, since the click closes it and may let its owner
    // destroy it.
    void Answer(QMessageBox* box) {
        SeenBox seen{box->windowTitle(), box->text(), {}, box->icon()};
        for (QAbstractButton* button : box->buttons())
            seen.Buttons.append(button->text());
        boxes_.append(seen);
        // button() gives null when the box has no such standard button. The failure message has
        // only 确定, so the first button is pressed there.
        QAbstractButton* answer = box->button(answerNo_ ? QMessageBox::No : QMessageBox::Yes);
        (answer != nullptr ? answer : box->buttons().front())->click();
    }

    std::function<void(QFileDialog*)> onFileDialog_;
    QPointer<QFileDialog> handled_;
    bool answerNo_ = false;
    int fileDialogs_ = 0;
    QList<SeenBox> boxes_;
    // Declared last, so that it is created after the members Look uses and destroyed before them.
    zelk::test::ModalPoll poll_;
};

// Relies on the object name that Qt's own widget dialog gives its name field. A dialog without a
// child of that name yields null.
QLineEdit* FileNameEdit(QFileDialog* dialog) {
    return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

// Looks for the role and not the text, because the texts are translated. Null means that no button
// has the role, and the callers use the result unchecked.
QAbstractButton* DialogButton(QFileDialog* dialog, QDialogButtonBox::ButtonRole role) {
    auto* box = dialog->findChild<QDialogButtonBox*>();
    for (QAbstractButton* button : box->buttons()) {
        if (box->buttonRole(button) == role)
            return button;
    }
    return nullptr;
}

// Goes to the folder, types the name over the proposed one and presses the save button.
std::function<void(QFileDialog*)> SaveAs(const QString& folder, const QString& name) {
    // Both strings are captured by value: the action runs later from a timer, when the caller's
    // temporaries are gone.
    return [folder, name](QFileDialog* dialog) {
        dialog->setDirectory(folder);
        QLineEdit* edit = FileNameEdit(dialog);
        // The field holds the proposed name. Selecting it makes the typing replace it and not add
        // to it.
        edit->selectAll();
        QTest::keyClicks(edit, name);
        // If the file exists, this call returns only after the overwrite question is answered, as
        // the question runs its own event loop inside it. The watcher answers from there.
        DialogButton(dialog, QDialogButtonBox::AcceptRole)->click();
    };
}

std::function<void(QFileDialog*)> CancelWithButton() {
    return [](QFileDialog* dialog) {
        // A mouse event at the button's place, so the button also has to be enabled and reachable
        // by mouse.
        QTest::mouseClick(DialogButton(dialog, QDialogButtonBox::RejectRole), Qt::LeftButton);
    };
}

std::function<void(QFileDialog*)> CancelWithEscape() {
    return [](QFileDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); };
}

// A file that cannot be opened gives a marker text, so a missing report is not mistaken for an
// empty one when a comparison fails.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "(unreadable)";
    return file.readAll();
}

// Passes UTF-8 text through the program's report encoder, so that a literal from this source can
// be searched for in the bytes on disk.
QByteArray Gbk(const char* utf8) {
    return QByteArray::fromStdString(zelk::EncodeReport(utf8).Bytes);
}

// The group row of Ps 100, Kx 0.8, CosPhi 0.8 at 0.38 kV, once calculated.
const char* const kCalculatedRow =
    "    │   1  │  100.00  │    0.80  │    0.80  │   80.00  │   60.00  │  100.00  │  151.93  │";

class TextReportCommand : public zelk::test::MainDialogTest<> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The base class has to bring up the dialog before anything can be typed into it.
        MainDialogTest::SetUp();
        // Entered but not calculated: only the command's own calculation shows results.
        TypeAndLeave(kPsEdit, "100");
        TypeAndLeave(kKxEdit, "0.8");
        TypeAndLeave(kCosPhiEdit, "0.8");
        // The starting point of the tests: a result of 80 later can only come from the command,
        // and a 0 means that nothing was calculated.
        ASSERT_EQ(Text(kPjsEdit), "0");
    }

    // The click returns when the command is over, file dialog and messages included, so results
    // can be checked straight after it. The dialog is then made active again, since the modal
    // windows took that from it.
    void ClickOutputFile() {
        Click(kOutputFileButton);
        dlg_->activateWindow();
    }
    QString InDir(const char* name) { return dir_.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir_;
};

TEST_F(TextReportCommand, OffersZelkcalTxtInAChineseSaveDialogOwnedByTheDialog) {
    QString title, proposed, suffix;
    QStringList filters;
    bool confirmsOverwrite = false;
    QWidget* owner = nullptr;
    // The properties are copied out while the dialog is open, as it may no longer exist when the
    // click returns. The checks wait until then.
    ModalWatcher watcher([&](QFileDialog* dialog) {
        title = dialog->windowTitle();
        proposed = FileNameEdit(dialog)->text();
        filters = dialog->nameFilters();
        suffix = dialog->defaultSuffix();
        // Qt asks about overwriting only in save mode and when the option against it is off, so
        // both are needed.
        confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite) &&
                            dialog->acceptMode() == QFileDialog::AcceptSave;
        owner = dialog->parentWidget();
        // Ends the dialog without choosing a file. Otherwise the click would not return.
        dialog->reject();
    });
    ClickOutputFile();
    ASSERT_EQ(watcher.FileDialogsSeen(), 1);
    EXPECT_EQ(title, QStringLiteral("另存为"));
    EXPECT_EQ(proposed, QStringLiteral("Zelkcal.txt"));
    EXPECT_EQ(filters, QStringList{QStringLiteral("文本文件(*.txt)")});
    EXPECT_EQ(suffix, QStringLiteral("txt"));
    EXPECT_TRUE(confirmsOverwrite);
    EXPECT_EQ(owner, dlg_.data());
}

TEST_F(TextReportCommand, CalculatesAndWritesTheReportUnderTheNameTyped) {
    // Has to be alive before the click, because the click blocks on the dialog that the watcher
    // handles.
    ModalWatcher watcher(SaveAs(dir_.path(), "bericht"));
    ClickOutputFile();
    // The name is new and the write succeeds, so there is neither a question nor a failure
    // message.
    EXPECT_TRUE(watcher.Boxes().isEmpty());
    EXPECT_EQ(Text(kPjsEdit), "80");
    EXPECT_EQ(Text(kIjsEdit), "151.93");
    // The default suffix is added to a name typed without one.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"bericht.txt"});
    const QByteArray written = ReadFile(InDir("bericht.txt"));
    // The dialog now holds the calculated values, so formatting it again has to give the very
    // bytes in the file.
    EXPECT_EQ(written, QByteArray::fromStdString(zelk::TextReport(*dlg_).Bytes));
    // The row worked out: 0.8 * 100 = 80 active power, 80 * 0.75 = 60 reactive, since the tangent
    // is 0.75 for a cosine of 0.8, 100 apparent, and 100 / (√3 * 0.38) = 151.93 for the current.
    EXPECT_TRUE(written.contains(Gbk(kCalculatedRow) + "\r\n"));
}

TEST_F(TextReportCommand, ReplacesAnExistingFileOnlyWhenConfirmed) {
    QFile old(InDir("Zelkcal.txt"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Plainly not a report, so the later comparisons tell an untouched file from a replaced one.
    old.write(QByteArray(5000, 'x'));
    old.close();

    // Declining the question keeps the file dialog open; leaving it then changes nothing.
    ModalWatcher declined([&](QFileDialog* dialog) {
        // Runs the save action at once. It returns with the question already declined and the file
        // dialog still open, which then has to be closed here for the command to end.
        SaveAs(dir_.path(), "Zelkcal.txt")(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    declined.AnswerNo();
    ClickOutputFile();
    EXPECT_EQ(declined.Boxes().size(), 1);
    // The calculation belongs to an accepted file name. Declining and leaving must not start it.
    EXPECT_EQ(Text(kPjsEdit), "0");
    EXPECT_EQ(ReadFile(InDir("Zelkcal.txt")), QByteArray(5000, 'x'));

    ModalWatcher confirmed(SaveAs(dir_.path(), "Zelkcal.txt"));
    ClickOutputFile();
    EXPECT_EQ(confirmed.Boxes().size(), 1);
    EXPECT_EQ(ReadFile(InDir("Zelkcal.txt")),
              QByteArray::fromStdString(zelk::TextReport(*dlg_).Bytes));
    EXPECT_EQ(Text(kPjsEdit), "80");
}

struct CancelWay {
    const char* Name;
    // A plain function that makes the action, called by the test to build its watcher.
    std::function<void(QFileDialog*)> (*Leave)();
};

class TextReportCommandCancel : public TextReportCommand,
                                public ::testing::WithParamInterface<CancelWay> {};

TEST_P(TextReportCommandCancel, NeitherCalculatesNorWrites) {
    ModalWatcher watcher(GetParam().Leave());
    ClickOutputFile();
    // Without this, the checks that nothing happened would also pass if the command had not run at
    // all.
    ASSERT_EQ(watcher.FileDialogsSeen(), 1);
    EXPECT_TRUE(watcher.Boxes().isEmpty());
    EXPECT_EQ(Text(kPjsEdit), "0");
    EXPECT_EQ(Text(kIjsEdit), "0");
    EXPECT_TRUE(QDir(dir_.path()).isEmpty());
}

// GoogleTest accepts only letters, digits and underscores in these names, hence cancel_button.
INSTANTIATE_TEST_SUITE_P(Ways, TextReportCommandCancel,
                         ::testing::Values(CancelWay{"cancel_button", &CancelWithButton},
                                           CancelWay{"escape", &CancelWithEscape}),
                         [](const auto& info) { return std::string(info.param.Name); });

struct FailingFile {
    const char* Name;
    const char* FileName;
    const char* LinkedTo;  // the chosen name is a link to this file, which exists
};

class TextReportCommandFailure : public TextReportCommand,
                                 public ::testing::WithParamInterface<FailingFile> {};

TEST_P(TextReportCommandFailure, ShowsTheMessageAndKeepsTheFreshResults) {
    const FailingFile& c = GetParam();
    const QString name = QString::fromLatin1(c.FileName);
    QStringList leftInFolder;
    if (c.LinkedTo != nullptr) {
        // Not all systems have the device that the link points to. The case is skipped there and
        // not failed.
        if (!QFile::exists(QString::fromLatin1(c.LinkedTo)))
            GTEST_SKIP() << c.LinkedTo << " is not here";
        ASSERT_TRUE(QFile::link(QString::fromLatin1(c.LinkedTo), dir_.filePath(name)));
        // The link itself was put there by the test, so it is expected to remain.
        leftInFolder.append(name);
    }
    ModalWatcher watcher(SaveAs(dir_.path(), name));
    ClickOutputFile();
    QStringList texts;
    for (const SeenBox& seen : watcher.Boxes())
        texts.append(seen.Text);
    // The file exists: replacing it is confirmed first.
    const int questions = c.LinkedTo != nullptr ? 1 : 0;
    // A missing folder gives 0 + 1 boxes, the link 1 + 1. The texts are printed because a wrong
    // count alone would not say which box was unexpected.
    ASSERT_EQ(watcher.Boxes().size(), questions + 1)
        << texts.join(QStringLiteral(" | ")).toStdString();
    // The failure comes after any question, so it is the last box.
    const SeenBox& box = watcher.Boxes().back();
    EXPECT_EQ(box.Text, QStringLiteral("打开文件失败!"));
    EXPECT_EQ(box.Caption, QStringLiteral("负荷计算"));
    EXPECT_EQ(box.Buttons, QStringList{QStringLiteral("确定")});
    EXPECT_EQ(box.Icon, QMessageBox::NoIcon);
    // The calculation is finished before the file is opened, and a failed write does not take its
    // results back.
    EXPECT_EQ(Text(kPjsEdit), "80");
    EXPECT_EQ(Text(kIjsEdit), "151.93");
    // Hidden entries are listed to catch a leftover temporary file, and system entries because a
    // link to a device is not an ordinary file.
    EXPECT_EQ(QDir(dir_.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              leftInFolder);
}

// The first name leads into a subfolder that does not exist. The second can be opened, but writes
// to /dev/full fail as on a full disk.
INSTANTIATE_TEST_SUITE_P(Files, TextReportCommandFailure,
                         ::testing::Values(FailingFile{"folder_missing", "missing/report.txt",
                                                       nullptr},
                                           FailingFile{"full_disk", "disk.txt", "/dev/full"}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Each step of replacing an existing report failing in turn: the user is told, the old report
// stays whole, and the next 输出计算文件 writes the report.
class TextReportCommandFault : public TextReportCommand,
                               public ::testing::WithParamInterface<zelk::test::FileFault> {};

TEST_P(TextReportCommandFault, ShowsTheMessageKeepsTheOldReportAndGoesOn) {
    QFile old(InDir("Zelkcal.txt"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(5000, 'x'));
    old.close();
    {
        // Limited to this block, so that the second attempt below meets a working file system.
        const zelk::test::InjectedFault fault(GetParam());
        ModalWatcher watcher(SaveAs(dir_.path(), "Zelkcal.txt"));
        ClickOutputFile();
        // If the chosen step was never reached, the test would prove nothing about its failure.
        ASSERT_TRUE(fault.Injected());
        ASSERT_EQ(watcher.Boxes().size(), 2);  // the question before replacing, then the failure
        EXPECT_EQ(watcher.Boxes().back().Text, QStringLiteral("打开文件失败!"));
    }
    EXPECT_EQ(ReadFile(InDir("Zelkcal.txt")), QByteArray(5000, 'x'));
    // Hidden files are included, so a half-written temporary file under a dotted name would be
    // noticed.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Zelkcal.txt"});

    ModalWatcher again(SaveAs(dir_.path(), "Zelkcal.txt"));
    ClickOutputFile();
    // Only the overwrite question this time: a second box would mean that the failure had lasted
    // beyond the injected one.
    EXPECT_EQ(again.Boxes().size(), 1);
    EXPECT_EQ(ReadFile(InDir("Zelkcal.txt")),
              QByteArray::fromStdString(zelk::TextReport(*dlg_).Bytes));
}

// A new report on a full disk: the user is told, and no file of that name is left behind.
TEST_F(TextReportCommand, AFailedNewReportLeavesNoFile) {
    {
        const zelk::test::InjectedFault fault(
            {"WriteOnAFullDisk", zelk::FileStep::Write, 1, ENOSPC});
        ModalWatcher watcher(SaveAs(dir_.path(), "Zelkcal.txt"));
        ClickOutputFile();
        ASSERT_TRUE(fault.Injected());
        // There is no old file to ask about, so the single box is the failure message.
        ASSERT_EQ(watcher.Boxes().size(), 1);
        EXPECT_EQ(watcher.Boxes().back().Text, QStringLiteral("打开文件失败!"));
    }
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

// Runs the test once for each entry of the shared list, so a step added there is covered here too.
INSTANTIATE_TEST_SUITE_P(EveryStep, TextReportCommandFault,
                         ::testing::ValuesIn(zelk::test::kFileFaults), zelk::test::FileFaultName);

}  // namespace
