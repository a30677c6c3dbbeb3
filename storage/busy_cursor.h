// The wait cursor over the program's windows while work on the data file runs that can take more
// than a moment (a set of many groups read, stored or deleted, the file replaced).
#pragma once

#include <QApplication>

namespace zelk {

// Shows the wait cursor from its making to its end. Pause gives the normal cursor back while a
// message asks or tells the user something; Resume shows the wait cursor again.
class BusyCursor {
public:
    BusyCursor() { Resume(); }
    ~BusyCursor() { Pause(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

    void Pause() {
        if (shown_)
            QApplication::restoreOverrideCursor();
        shown_ = false;
    }
    void Resume() {
        if (!shown_)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        shown_ = true;
    }

private:
    bool shown_ = false;
};

}  // namespace zelk
