#include "app/zelk_app.h"

#include <utility>

#include <QApplication>

#include "app/main_windows.h"
#include "app/single_instance.h"
#include "calc/load_calc_dlg.h"
#include "output/main_frame.h"
#include "output/print_setup.h"
#include "platform/message_box.h"
#include "res/resource_ids.h"
#include "storage/suite_resources.h"

namespace {

constexpr const char* kNoAnswer = "负荷计算已在运行，但没有响应。";

}  // namespace

CZelkApp::CZelkApp(QString instanceName) : instanceName_(std::move(instanceName)) {
    // The program ends with the dialog, not with its last window: the print window is hidden
    // and the dialog hides itself while the report is shown.
    QApplication::setQuitOnLastWindowClosed(false);
}

CZelkApp::~CZelkApp() {
    // The print window shows the dialog's calculation: it goes first.
    frame_.reset();
    delete dialog_.data();
}

CLoadCalcDlg* CZelkApp::Dialog() const {
    return dialog_;
}

bool CZelkApp::InitInstance() {
    if (!ClaimInstance())
        return false;
    BeforeTheFirstWindow();
    // A missing system directory is made and filled as the suite's installer did; a failure is
    // shown, and the file operations that need the directory report their own failures.
    zelk::InstallSuiteAtStart();
    CreateDialog();
    return true;
}

bool CZelkApp::ClaimInstance() {
    instance_ = std::make_unique<zelk::SingleInstance>(instanceName_);
    switch (instance_->ClaimInstance()) {
        case zelk::SingleInstance::Claim::First:
            return true;
        case zelk::SingleInstance::Claim::HandedOver:
            exitCode_ = 0;
            return false;
        case zelk::SingleInstance::Claim::NoAnswer:
            break;
    }
    BeforeTheFirstWindow();
    zelk::ShowMessage(nullptr, QString::fromUtf8(kNoAnswer), zelk::MessageButtons::Ok,
                      zelk::MessageIcon::Warning);
    exitCode_ = 1;
    return false;
}

void CZelkApp::BeforeTheFirstWindow() {
    if (BeforeFirstWindow)
        std::exchange(BeforeFirstWindow, nullptr)();
}

CMainFrame* CZelkApp::MainFrame() {
    if (dialog_ == nullptr)
        return nullptr;
    if (frame_ == nullptr)
        CreateMainFrame();
    return frame_.get();
}

void CZelkApp::CreateDialog() {
    dialog_ = new CLoadCalcDlg();
    dialog_->SetCommands(zelk::MainDialogCommands());
    connect(dialog_, &CLoadCalcDlg::Left, this, [this] {
        // The calculation the print window shows goes with the dialog.
        frame_.reset();
        emit Ended();
    });
    connect(dialog_, &CLoadCalcDlg::PrintDetailsRequested, this,
            [this] { MainFrame()->ShowReport(); });
    connect(instance_.get(), &zelk::SingleInstance::ActivationRequested, this,
            &CZelkApp::BringDialogToFront);
}

void CZelkApp::CreateMainFrame() {
    frame_ = std::make_unique<CMainFrame>(*dialog_);
    frame_->SetCommandHandler(zelk::res::ID_FILE_PRINT_SETUP, [this] { OnFilePrintSetup(); });
    zelk::JoinPrintWindow(*frame_, *dialog_);
}

void CZelkApp::BringDialogToFront() {
    if (dialog_ == nullptr || !dialog_->isVisible())
        return;
    if (dialog_->isMinimized())
        dialog_->showNormal();
    dialog_->raise();
    dialog_->activateWindow();
}

void CZelkApp::OnFilePrintSetup() {
    zelk::RunPrintSetup(frame_->Printer(), frame_.get());
}
