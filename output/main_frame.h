// The print window 负荷计算打印: the application's main window, hidden while the user works in the
// calculation dialog. It shows the printed report of the calculation in its view, previews and
// prints it, and on closing (close box or 退出) hides itself; the application object then shows
// the dialog again.
#pragma once

#include <functional>

#include <QMainWindow>
#include <QPrinter>

#include "output/print_job.h"

class CPreviewView;
class CZelkDoc;
class CZelkView;
class LoadCalculation;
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
    // Made hidden; nothing shows it but ShowReport. calc: the calculation whose report it shows,
    // prints and previews; not owned, and it outlives the window.
    explicit CMainFrame(const LoadCalculation& calc, QWidget* parent = nullptr);
    ~CMainFrame() override;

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

    // 打印详细结果: shows this window maximized with the current results (in the preview, if the
    // window was closed while previewing), after ReportShown has hidden the dialog.
    void ShowReport();
    // The calculation's results changed in another window: the report shown (or previewed) shows
    // them. Nothing happens while the window is hidden: ShowReport brings them.
    void RefreshReport();
    // The close box and 退出: hides this window; Closed shows the dialog as it was.
    void OnAppExit();

    // The idle text of the status bar's message pane: "就绪", or the pages the preview shows.
    void SetIdleMessage(const QString& text);
    // Where the panes 大写, 数字 and 滚动 read the lock keys from (not owned); null for the
    // keyboard's own.
    void SetLockKeys(const zelk::LockKeys* keys);

signals:
    // The report takes over from the dialog, or gives it back.
    void ReportShown();
    void Closed();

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
    void ReportPrintFault(const zelk::PrintFault& fault);

    CZelkDoc* document_;
    CZelkView* view_;
    QStackedWidget* stack_;
    CPreviewView* preview_ = nullptr;
    zelk::CommandActions* commands_;
    QLabel* message_ = nullptr;
    zelk::LockKeyIndicators* locks_ = nullptr;
    QPrinter printer_;
};
