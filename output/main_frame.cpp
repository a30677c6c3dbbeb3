#include "output/main_frame.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QStackedWidget>
#include <QStatusBar>

#include "output/preview_view.h"
#include "output/printing_dlg.h"
#include "output/project_file_commands.h"
#include "output/zelk_doc.h"
#include "output/zelk_view.h"
#include "platform/command_actions.h"
#include "platform/lock_keys.h"
#include "platform/message_box.h"
#include "res/resource_ids.h"
#include "res/strings.h"

namespace {

using namespace zelk::res;

QString ResourceText(int id) {
    return QString::fromUtf8(LoadResourceString(id));
}

// The window title is the first part of the document string.
QString FrameTitle() {
    return ResourceText(IDS_DOCUMENT).section(QLatin1Char('\n'), 0, 0);
}

QString IdleText() {
    return ResourceText(IDS_IDLE_MESSAGE);
}

// A PDF file has no printer of its own.
QString PrinterName(const QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat && printer.printerName().isEmpty())
        return QStringLiteral("PDF");
    return printer.printerName();
}

bool PrintsToFile(const QPrinter& printer) {
    return printer.outputFormat() == QPrinter::PdfFormat || !printer.outputFileName().isEmpty();
}

// Where the job goes, as the status window names it: the printer's location, or its name when
// it has none (CUPS does not tell the port).
QString PortOf(const QPrinter& printer) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer.printerName());
    return info.location().isEmpty() ? printer.printerName() : info.location();
}

// A lock key's pane at the right end of the bar, wide enough for its name.
QLabel* AddIndicatorPane(QStatusBar* bar, int indicator) {
    auto* pane = new QLabel(ResourceText(indicator), bar);
    pane->setObjectName(QStringLiteral("id%1").arg(indicator));
    pane->setAlignment(Qt::AlignCenter);
    pane->setFrameShape(QFrame::Panel);
    pane->setFrameShadow(QFrame::Sunken);
    pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(pane->text()) + 12);
    bar->addPermanentWidget(pane);
    return pane;
}

}  // namespace

CMainFrame::CMainFrame(const LoadCalculation& calc, QWidget* parent)
    : QMainWindow(parent),
      document_(new CZelkDoc(this)),
      view_(new CZelkView(calc, this)),
      stack_(new QStackedWidget(this)),
      commands_(new zelk::CommandActions(this)),
      printer_(QPrinter::HighResolution) {
    setObjectName(QStringLiteral("CMainFrame"));
    setWindowTitle(FrameTitle());
    stack_->addWidget(view_);
    setCentralWidget(stack_);
    commands_->BuildMenuBar(menuBar(), IDR_MAINFRAME, IDR_MAINFRAME);
    CreateStatusBar();
    ConnectCommands();
    printer_.setDocName(document_->Title());
    // The margins of `zelk calc --pdf`, so that the same paper gives the same pages.
    printer_.setPageMargins(zelk::DefaultReportPaper().Layout.margins(QPageLayout::Millimeter),
                            QPageLayout::Millimeter);
    resize(800, 600);
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("id%1").arg(IDW_STATUS_BAR));
    // A command's prompt replaces the message pane while its menu item is highlighted; the pane
    // shows its idle text again afterwards.
    message_ = new QLabel(IdleText(), bar);
    message_->setObjectName(QStringLiteral("id%1").arg(ID_SEPARATOR));
    bar->addWidget(message_, 1);
    QLabel* caps = AddIndicatorPane(bar, ID_INDICATOR_CAPS);
    QLabel* num = AddIndicatorPane(bar, ID_INDICATOR_NUM);
    QLabel* scroll = AddIndicatorPane(bar, ID_INDICATOR_SCRL);
    locks_ = new zelk::LockKeyIndicators(this, caps, num, scroll);
}

void CMainFrame::ConnectCommands() {
    SetCommandHandler(ID_FILE_PRINT, [this] { OnFilePrint(true); });
    SetCommandHandler(ID_FILE_PRINT_DIRECT, [this] { OnFilePrint(false); });
    SetCommandHandler(ID_FILE_PRINT_PREVIEW, [this] { OnFilePrintPreview(); });
    SetCommandHandler(ID_APP_EXIT, [this] { OnAppExit(); });
    SetCommandHandler(ID_FILE_SAVE_PROJECT_AS,
                      [this] { zelk::SaveCalculationAsProject(this, view_->Calculation()); });
    SetCommandHandler(ID_FILE_OPEN_PROJECT, [this] { zelk::OpenProjectFile(this); });
}

void CMainFrame::SetCommandHandler(int command, std::function<void()> handler) {
    commands_->SetHandler(command, std::move(handler));
}

void CMainFrame::SetIdleMessage(const QString& text) {
    message_->setText(text);
}

void CMainFrame::SetLockKeys(const zelk::LockKeys* keys) {
    locks_->SetLockKeys(keys);
}

void CMainFrame::ShowReport() {
    emit ReportShown();
    if (preview_ != nullptr && stack_->currentWidget() == preview_)
        preview_->Refresh();
    view_->ResultsChanged();
    showMaximized();
    raise();
    activateWindow();
}

void CMainFrame::RefreshReport() {
    if (!isVisible())
        return;
    if (preview_ != nullptr && stack_->currentWidget() == preview_)
        preview_->Refresh();
    view_->ResultsChanged();
}

void CMainFrame::OnAppExit() {
    hide();
    emit Closed();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // The window lives as long as the program; closing it only goes back to the dialog, and a
    // preview stays for the next showing.
    event->ignore();
    OnAppExit();
}

void CMainFrame::OnFilePrint(bool withDialog) {
    if (withDialog) {
        QPrintDialog dialog(&printer_, this);
        dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                          QAbstractPrintDialog::PrintShowPageSize |
                          QAbstractPrintDialog::PrintCollateCopies);
        dialog.setMinMax(1, std::max(view_->PageCount(printer_), 1));
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    PrintPages();
}

// The chosen pages, one band each, with the status window up until the job ends or 取消 stops
// it. A PDF goes through the same routine as `zelk calc --pdf` and replaces its file only once
// it is complete.
void CMainFrame::PrintPages() {
    printer_.setDocName(document_->Title());
    if (view_->PageCount(printer_) == 0) {
        zelk::ShowMessage(this, ResourceText(IDP_FAILED_TO_START_PRINT));
        return;
    }
    CPrintingDlg status(document_->Title(), PrinterName(printer_), this);
    if (PrintsToFile(printer_))
        status.SetFile(printer_.outputFileName());
    else
        status.SetPort(PortOf(printer_));
    // Application-modal: this window takes no input until the job ends. (Disabling it would
    // disable the status window it owns, and with it 取消.)
    status.show();
    const auto onPage = [&status](int page) {
        status.SetPage(page);
        // Lets 取消 be pressed between pages.
        QCoreApplication::processEvents();
        return !status.Cancelled();
    };
    const zelk::PrintJob job = zelk::JobOf(printer_);
    const LoadCalculation& calc = view_->Calculation();
    const zelk::PrintFault fault = PrintsToFile(printer_)
                                       ? zelk::WriteReportPdf(printer_.outputFileName(), calc,
                                                              zelk::PaperOf(printer_), job, onPage)
                                       : zelk::PrintReport(printer_, calc, job, onPage);
    status.hide();
    ReportPrintFault(fault);
}

void CMainFrame::ReportPrintFault(const zelk::PrintFault& fault) {
    switch (fault.What) {
        case zelk::PrintFaultKind::None:
        case zelk::PrintFaultKind::Cancelled:
            return;
        case zelk::PrintFaultKind::NotStarted:
            zelk::ShowMessage(this, ResourceText(IDP_FAILED_TO_START_PRINT));
            return;
        case zelk::PrintFaultKind::NotWritten:
            zelk::ShowMessage(this,
                              QStringLiteral("无法写入文件“%1”，打印的报表没有保存。")
                                  .arg(QDir::toNativeSeparators(printer_.outputFileName())),
                              zelk::MessageButtons::Ok, zelk::MessageIcon::Warning);
            return;
    }
}

void CMainFrame::OnFilePrintPreview() {
    if (preview_ == nullptr) {
        preview_ = new CPreviewView(&printer_, view_->Calculation(), stack_);
        stack_->addWidget(preview_);
        connect(preview_, &CPreviewView::CloseRequested, this, &CMainFrame::ClosePreview);
        connect(preview_, &CPreviewView::PrintRequested, this, [this] {
            ClosePreview();
            OnFilePrint(true);
        });
        connect(preview_, &CPreviewView::PageDescriptionChanged, this, [this](const QString& text) {
            if (stack_->currentWidget() == preview_)
                SetIdleMessage(text);
        });
    }
    // The current results and printer set-up, from page 1; pages are drawn only as they are
    // shown. (A preview kept behind the hidden window keeps its page: see ShowReport.)
    preview_->Refresh();
    preview_->ShowFirstPage();
    stack_->setCurrentWidget(preview_);
    menuBar()->hide();
    commands_->SetAllEnabled(false);
    SetIdleMessage(preview_->PageDescription());
    preview_->setFocus();
}

void CMainFrame::ClosePreview() {
    stack_->setCurrentWidget(view_);
    menuBar()->show();
    commands_->SetAllEnabled(true);
    SetIdleMessage(IdleText());
    view_->setFocus();
}
