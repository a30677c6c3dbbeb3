// The print preview that takes the place of the print window's view: the report's pages as the
// printer will print them, one or two at a time, with a toolbar of its own (打印, 下一页, 前一页,
// 一页/两页, 放大, 缩小, 关闭) and the keys Page Down, Page Up and Esc.
#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

class CZelkView;
class QPrintPreviewWidget;
class QPrinter;
class QPushButton;

namespace zelk {
class CommandActions;
}

class CPreviewView : public QWidget {
    Q_OBJECT
public:
    // The pages are drawn by `view` for `printer`; neither is owned.
    CPreviewView(QPrinter* printer, CZelkView* view, QWidget* parent = nullptr);

    // Draws the pages anew from the current results and the printer's current set-up.
    void Refresh();

    int CurrentPage() const;
    int PageCount() const;
    bool ShowsTwoPages() const { return twoPages_; }
    // "第 %u 页" for one page shown, "第 %u 页-第 %u 页" for two.
    QString PageDescription() const;

    zelk::CommandActions& Commands() const { return *commands_; }

signals:
    void CloseRequested();  // 关闭 or Esc
    void PrintRequested();  // 打印: leave the preview and print
    void PageDescriptionChanged(const QString& text);

private:
    QWidget* MakeToolbar();
    void ConnectCommands();
    void PaintPages(QPrinter* printer);
    int FirstShownPage() const;
    int LastShownPage() const;
    void GoTo(int page);
    void OnNextPage();
    void OnPrevPage();
    void OnNumPage();
    void OnZoomIn();
    void OnZoomOut();
    void ApplyZoom();
    void UpdateControls();

    QPrinter* printer_;
    CZelkView* view_;
    QPrintPreviewWidget* pages_;
    zelk::CommandActions* commands_;
    QHash<int, QPushButton*> buttons_;
    bool twoPages_ = false;
    int zoomLevel_ = 0;  // 0: whole pages; 1 and 2: larger
};
