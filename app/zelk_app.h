// The application object: start-up, one instance per user, the two top-level windows (the
// calculation dialog, and the print window made hidden when it is first needed) and how control
// passes between them until the dialog's 退出 ends the program.
#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QPointer>
#include <QString>

class CLoadCalcDlg;
class CMainFrame;

namespace zelk {
class SingleInstance;
}

// Made after the QApplication has been set up (platform/app_setup.h).
class CZelkApp : public QObject {
    Q_OBJECT
public:
    // instanceName: the instance's name (see SingleInstance); empty for the user's own on this
    // display.
    explicit CZelkApp(QString instanceName = {});
    ~CZelkApp() override;

    // Start-up. False when the program is to end at once with ExitCode(): another instance runs
    // (it has been brought to the front; status 0) or cannot be reached (status 1).
    bool InitInstance();
    int ExitCode() const { return exitCode_; }

    // The print window, handed the dialog's calculation; made (hidden) at the first call, so that
    // start-up does not wait for it and the printing system it opens. Only while the dialog is.
    CMainFrame* MainFrame();
    CLoadCalcDlg* Dialog() const;

    // Run once the instance question is settled and a window (the dialog, or a message) is about
    // to be made; not on a start that hands over. Start-up finishes there what it began beside
    // Qt's start.
    std::function<void()> BeforeFirstWindow;

signals:
    // The dialog has gone: the program ends (main ends the event loop).
    void Ended();

private:
    bool ClaimInstance();
    void BeforeTheFirstWindow();
    void CreateDialog();
    void CreateMainFrame();
    // A later start: the dialog comes to the front, unless it is hidden behind the print window.
    void BringDialogToFront();
    // 打印设置: the printer and paper for the next print and preview.
    void OnFilePrintSetup();

    std::unique_ptr<zelk::SingleInstance> instance_;
    std::unique_ptr<CMainFrame> frame_;
    QPointer<CLoadCalcDlg> dialog_;
    QString instanceName_;
    int exitCode_ = 0;
};
