// Control ids of template 102, the main calculation dialog: used by its template, its dialog and
// its tests, so that each control is named once.
#pragma once

namespace zelk::res::dlg102 {

enum Id : int {
    kGroupCountEdit = 1033,
    kGroupCountSpin = 1030,
    kVoltageCombo = 1014,
    kKtEdit = 1009,
    kKtSpin = 1031,
    kPreviousButton = 1034,
    kNextButton = 1015,
    kParametersBox = 1010,
    kPsEdit = 1035,
    kCapacityCalcButton = 1012,
    kCapacityExplainButton = 1013,
    kKxEdit = 1036,
    kKxSpin = 1032,
    kCosPhiEdit = 1008,
    kCosPhiSpin = 1037,
    kFactorLibraryButton = 1011,
    kThreePhaseRadio = 1038,
    kSinglePhaseRadio = 1039,
    kSinglePhaseExplainButton = 1019,
    kResultsBox = 1064,
    kPjsEdit = 1020,
    kQjsEdit = 1021,
    kSjsEdit = 1022,
    kIjsEdit = 1023,
    kCalculateButton = 1026,
    kClearButton = 1027,
    kPrintDetailsButton = 1028,
    kReadParametersButton = 1024,
    kSaveParametersButton = 1025,
    kExitButton = 2,  // IDCANCEL
    kHelpButton = 1066,
    kOutputFileButton = 1029,
};

}  // namespace zelk::res::dlg102
