#include "output/main_frame.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>

#include "calc/load_calc_dlg.h"
#include "output/zelk_doc.h"
#include "output/zelk_view.h"
#include "platform/command_actions.h"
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

}  // namespace

CMainFrame::CMainFrame(QWidget* parent)
    : QMainWindow(parent),
      document_(new CZelkDoc(this)),
      view_(new CZelkView(this)),
      commands_(new zelk::CommandActions(this)) {
    setObjectName(QStringLiteral("CMainFrame"));
    setWindowTitle(FrameTitle());
    setCentralWidget(view_);
    commands_->BuildMenuBar(menuBar(), IDR_MAINFRAME, IDR_MAINFRAME);
    CreateStatusBar();
    ConnectCommands();
    resize(800, 600);
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("id%1").arg(IDW_STATUS_BAR));
    // A command's prompt replaces the message pane while its menu item is highlighted; the pane
    // shows its idle text again afterwards.
    message_ = new QLabel(ResourceText(IDS_IDLE_MESSAGE), bar);
    message_->setObjectName(QStringLiteral("id%1").arg(ID_SEPARATOR));
    bar->addWidget(message_, 1);
    for (int indicator : {ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL}) {
        auto* pane = new QLabel(ResourceText(indicator), bar);
        pane->setObjectName(QStringLiteral("id%1").arg(indicator));
        pane->setAlignment(Qt::AlignCenter);
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        // The state of the lock keys is not read; the panes show their names dimmed.
        pane->setEnabled(false);
        bar->addPermanentWidget(pane);
    }
}

void CMainFrame::ConnectCommands() {
    SetCommandHandler(ID_APP_EXIT, [this] { OnAppExit(); });
}

void CMainFrame::SetCommandHandler(int command, std::function<void()> handler) {
    commands_->SetHandler(command, std::move(handler));
}

void CMainFrame::SetIdleMessage(const QString& text) {
    message_->setText(text);
}

void CMainFrame::ShowReport() {
    if (CalcDialog != nullptr)
        CalcDialog->hide();
    view_->viewport()->update();
    showMaximized();
    raise();
    activateWindow();
}

void CMainFrame::OnAppExit() {
    hide();
    if (CalcDialog != nullptr) {
        CalcDialog->show();
        CalcDialog->raise();
        CalcDialog->activateWindow();
    }
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // The window lives as long as the program; closing it only goes back to the dialog.
    event->ignore();
    OnAppExit();
}
