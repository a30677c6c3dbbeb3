// The print preview that takes the place of the print window's view: the report's pages as the
// printer will print them, one or two at a time (output/preview_pages.h), with a toolbar of its
// own (打印, 下一页, 前一页, 一页/两页, 放大, 缩小, 关闭) and the keys Page Down, Page Up and Esc.
#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

class CPreviewPages;
class LoadCalculation;
class QPrinter;
class QPushButton;

namespace zelk {
class CommandActions;
}

class CPreviewView : public QWidget {
    Q_OBJECT
public:
    // The pages are drawn by `view` for `printer`; neither is owned.
    CPreviewView(QPrinter* printer, const LoadCalculation& calc, QWidget* parent = nullptr);

    // Shows the pages anew from the current results and the printer's current set-up. Pages are
    // drawn only as they are shown, so this costs the same for any number of groups.
    void Refresh();
    // Page 1 from its top, as a preview opened anew shows it.
    void ShowFirstPage();

    int CurrentPage() const;
    int PageCount() const;
    bool ShowsTwoPages() const;
    // "第 %u 页" for one page shown, "第 %u 页-第 %u 页" for two.
    QString PageDescription() const;

    zelk::CommandActions& Commands() const { return *commands_; }
    CPreviewPages& Pages() const { return *pages_; }

signals:
    void CloseRequested();  // 关闭 or Esc
    void PrintRequested();  // 打印: leave the preview and print
    void PageDescriptionChanged(const QString& text);

private:
    QWidget* MakeToolbar();
    void ConnectCommands();
    void OnNumPage();
    void OnZoom(int step);
    void UpdateControls();

    CPreviewPages* pages_;
    zelk::CommandActions* commands_;
    QHash<int, QPushButton*> buttons_;
};
