#include "calc/zelk_app.h"

#include <utility>

#include <QApplication>

#include "calc/load_calc_dlg.h"
#include "lists/list_menu.h"
#include "output/main_frame.h"
#include "output/print_setup.h"
#include "output/zelk_view.h"
#include "platform/message_box.h"
#include "platform/single_instance.h"
#include "res/resource_ids.h"
#include "storage/suite_resources.h"

namespace {

constexpr const char* kNoAnswer = "负荷计算已在运行，但没有响应。";

}  // namespace

CZelkApp::CZelkApp(QString lockPath) : lockPath_(std::move(lockPath)) {
    // The program ends with the dialog, not with its last window: the print window is hidden
    // and the dialog hides itself while the report is shown.
    QApplication::setQuitOnLastWindowClosed(false);
}

CZelkApp::~CZelkApp() {
    // The dialog goes first, then the print window.
    delete dialog_.data();
    frame_.reset();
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
    instance_ = std::make_unique<zelk::SingleInstance>(lockPath_);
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
    if (frame_ == nullptr)
        CreateMainFrame();
    return frame_.get();
}

void CZelkApp::CreateDialog() {
    dialog_ = new CLoadCalcDlg();
    connect(dialog_, &CLoadCalcDlg::Left, this, &CZelkApp::Ended);
    connect(dialog_, &CLoadCalcDlg::PrintDetailsRequested, this,
            [this] { MainFrame()->ShowReport(); });
    connect(instance_.get(), &zelk::SingleInstance::ActivationRequested, this,
            &CZelkApp::BringDialogToFront);
}

void CZelkApp::CreateMainFrame() {
    frame_ = std::make_unique<CMainFrame>();
    frame_->CalcDialog = dialog_;
    frame_->View()->CalcDialog = dialog_;
    frame_->SetCommandHandler(zelk::res::ID_FILE_PRINT_SETUP, [this] { OnFilePrintSetup(); });
    if (dialog_ != nullptr)
        zelk::AddListCommands(*frame_, *dialog_);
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
