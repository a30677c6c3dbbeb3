// Control ids of template 30722, the status window of a print run: used by its template, its
// dialog and its tests, so that each control is named once.
#pragma once

namespace zelk::res::dlg30722 {

enum Id : int {
    kDocumentName = 30730,
    kPrinterName = 30731,
    kPortName = 30732,  // "于 %1" (the port) or "到 %1" (the file)
    kPageNumber = 30733,
    kCancelButton = 2,  // IDCANCEL
};

}  // namespace zelk::res::dlg30722
