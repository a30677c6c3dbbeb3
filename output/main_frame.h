// The print window 负荷计算打印: the application's main window, hidden while the user works in the
// calculation dialog. It shows the printed report in its view, previews and prints it, and on
// closing (close box or 退出) hides itself and shows the dialog again.
#pragma once

#include <functional>

#include <QMainWindow>
#include <QPointer>
#include <QPrinter>

class CLoadCalcDlg;
class CPreviewView;
class CZelkDoc;
class CZelkView;
class QLabel;
class QStackedWidget;
class QStatusBar;

namespace zelk {
class CommandActions;
class LockKeyIndicators;
class LockKeys;
}  // namespace zelk

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    // Made hidden; nothing shows it but ShowReport.
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // The calculation dialog, shown again when the window closes; set once at start-up.
    QPointer<CLoadCalcDlg> CalcDialog;

    CZelkDoc* Document() const { return document_; }
    CZelkView* View() const { return view_; }
    QStatusBar* StatusBar() const { return statusBar(); }
    // The preview while one is showing (or kept behind the hidden window), else null.
    CPreviewView* Preview() const { return preview_; }
    // The printer that print, preview and print set-up share: the set-up's choice holds for the
    // next print and preview.
    QPrinter& Printer() { return printer_; }

    // What a command of the menu or the keys does; a command without a handler is disabled.
    // Items are added to the menu table (res/menus.cpp) and given their handler here or by the
    // application.
    void SetCommandHandler(int command, std::function<void()> handler);
    zelk::CommandActions& Commands() const { return *commands_; }

    // 打印详细结果: hides the dialog, shows this window maximized with the current results (in
    // the preview, if the window was closed while previewing).
    void ShowReport();
    // The close box and 退出: hide this window, show the dialog as it was.
    void OnAppExit();

    // The idle text of the status bar's message pane: "就绪", or the pages the preview shows.
    void SetIdleMessage(const QString& text);
    // Where the panes 大写, 数字 and 滚动 read the lock keys from (not owned); null for the
    // keyboard's own.
    void SetLockKeys(const zelk::LockKeys* keys);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateStatusBar();
    void ConnectCommands();
    // 打印 (with the print dialog) and the same without it.
    void OnFilePrint(bool withDialog);
    void OnFilePrintPreview();
    void ClosePreview();
    void PrintPages();

    CZelkDoc* document_;
    CZelkView* view_;
    QStackedWidget* stack_;
    CPreviewView* preview_ = nullptr;
    zelk::CommandActions* commands_;
    QLabel* message_ = nullptr;
    zelk::LockKeyIndicators* locks_ = nullptr;
    QPrinter printer_;
};
