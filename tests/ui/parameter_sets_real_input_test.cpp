// 保存计算参数 and 读入计算参数 with real mouse and keys on an X server: the field left by the
// click on the button is stored before the save reads the groups, the name field has the focus when
// the save dialog opens, and the read dialog works from the keyboard alone.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "calc/load_calc_dlg.h"
#include "res/templates/dlg_102_ids.h"
#include "res/templates/dlg_137_ids.h"
#include "storage/oxlin_dp_data.h"
#include "tests/support/main_dialog_on_screen.h"
#include "tests/support/message_boxes.h"
#include "tests/support/modal_script.h"
#include "tests/support/real_input.h"
#include "tests/support/scratch_files.h"

namespace {

namespace fs = std::filesystem;
using namespace zelk::res::dlg102;
namespace dlg137 = zelk::res::dlg137;
using storage_test::ScratchInstall;
using zelk::test::ById;
using zelk::test::ModalScript;
using zelk::test::RealInput;

class ParameterSetsRealInput : public zelk::test::MainDialogOnScreen {
protected:
    void BeforeDialog() override {
        fs::create_directory(Dir / "user");
        Dir.NameDirectories({}, Dir / "user");
    }

    QLineEdit* Edit(int id) { return ById<QLineEdit>(dlg_, id); }
    // Lets the server's events arrive and be handled, up to `ms`, until `done` holds.
    template <class F>
    bool WaitFor(F done, int ms = 5000) {
        for (int waited = 0; !done() && waited < ms; waited += 50)
            QTest::qWait(50);
        return done();
    }
    void TypeInto(int id, const QString& text) {
        ASSERT_TRUE(RealInput::Click(Edit(id)));
        ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == Edit(id); }));
        ASSERT_TRUE(RealInput::Key(QStringLiteral("ctrl+a")));
        ASSERT_TRUE(RealInput::Type(text));
        ASSERT_TRUE(WaitFor([&] { return Edit(id)->text() == text; }));
    }
    std::string StoredPs() {
        COxlinDpData tree;
        if (tree.ReadDataFromOxdFile((Dir / "user/ZELK.Oxd").c_str()) == 0)
            return "<no file>";
        // 容量 in GBK.
        const COxlinDpData* ps = tree.GetSubValueFromPath(0, "A1\\1\\\xC8\xDD\xC1\xBF");
        return ps != nullptr && ps->MainValueLength > 0
                   ? std::string(reinterpret_cast<const char*>(ps->MainValue.get()))
                   : "<none>";
    }

    ScratchInstall Dir;
};

TEST_F(ParameterSetsRealInput, SavedByMouseReadBackByKeyboard) {
    TypeInto(kPsEdit, QStringLiteral("12.5"));
    {
        // The click on the button leaves the field: its value must be in the group that is saved.
        // Keys typed before the dialog has the X focus would go to the main dialog.
        ModalScript script({[](QWidget* modal) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(modal));
            RealInput::Type(QStringLiteral("A1"));
            RealInput::Key(QStringLiteral("Return"));
        }});
        ASSERT_TRUE(RealInput::Click(ById<QPushButton>(dlg_, kSaveParametersButton)));
        ASSERT_TRUE(WaitFor([&] { return StoredPs() != "<no file>"; }));
    }
    EXPECT_EQ(StoredPs(), "12.50");

    dlg_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg_));
    TypeInto(kPsEdit, QStringLiteral("3"));
    {
        // Focus starts on 取消 (确认 is disabled while nothing is chosen); Tab reaches the list,
        // whose first name then has the focus frame; Space chooses it, Enter presses 确认.
        // Each key waits for the one before to be handled: under load the server may deliver a
        // key before the dialog has acted on the last.
        ModalScript script({[this](QWidget* modal) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(modal));
            ASSERT_TRUE(WaitFor([&] {
                return QApplication::focusWidget() ==
                       ById<QPushButton>(modal, dlg137::kCancelButton);
            }));
            RealInput::Key(QStringLiteral("Tab"));
            ASSERT_TRUE(WaitFor([&] {
                return QApplication::focusWidget() == ById<QWidget>(modal, dlg137::kNameList);
            }));
            RealInput::Key(QStringLiteral("space"));
            ASSERT_TRUE(
                WaitFor([&] { return ById<QPushButton>(modal, dlg137::kOkButton)->isEnabled(); }));
            RealInput::Key(QStringLiteral("Return"));
        }});
        ASSERT_TRUE(RealInput::Click(ById<QPushButton>(dlg_, kReadParametersButton)));
        ASSERT_TRUE(WaitFor([&] { return Edit(kPsEdit)->text() == QStringLiteral("12.5"); }))
            << Edit(kPsEdit)->text().toStdString();
    }
    EXPECT_EQ(dlg_->Groups.at(0)->Ps, 12.5);
}

}  // namespace
