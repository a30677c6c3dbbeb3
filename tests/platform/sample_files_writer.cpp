// Writes the files of one fixed calculation into the working folder: the data file with two
// parameter sets (ZELK.Oxd), the text report (Zelkcal.txt) and the groups as CSV in UTF-8 and in
// GBK (groups.csv, groups-gbk.csv). Built for Linux and for Windows, so that the files of the two
// can be compared byte for byte.
#include <cstdio>
#include <string>

#include "calc/load_calculation.h"
#include "lists/equipment_list.h"
#include "output/report_file.h"
#include "output/text_report.h"
#include "platform/code_page.h"
#include "storage/oxlin_dp_data.h"
#include "storage/parameter_sets.h"

namespace {

void FillSample(LoadCalculation& calc, double kt) {
    calc.Kt = kt;
    zelk::ReplaceGroups(calc, {{100, 0.8, 0.8}, {50, 0.7, 0.85}, {7.5, 1, 1}, {0.37, 0.2, 0.5}});
    calc.Calculate();
}

bool Failed(const char* what, bool failed) {
    if (failed)
        std::fprintf(stderr, "sample_files_writer: %s not written\n", what);
    return failed;
}

}  // namespace

int main() {
    LoadCalculation workshop;
    FillSample(workshop, 0.9);
    LoadCalculation store;
    FillSample(store, 1.0);
    const zelk::ParameterSetFault saved =
        zelk::UpdateParameterFile("ZELK.Oxd", [&](COxlinDpData& tree) {
            return !zelk::StoreParameterSet(workshop, tree, "一车间") &&
                   !zelk::StoreParameterSet(store, tree, "仓库");
        });
    const zelk::TextReportBytes report = zelk::TextReport(workshop);
    zelk::ListFormat gbk;
    gbk.Encoding = zelk::ListEncoding::Gbk;
    bool failed = Failed("ZELK.Oxd", static_cast<bool>(saved));
    failed |=
        Failed("Zelkcal.txt",
               report.Fault || zelk::WriteReportFile(zelk::FilePath("Zelkcal.txt"), report.Bytes));
    failed |=
        Failed("groups.csv",
               static_cast<bool>(zelk::WriteEquipmentList(zelk::FilePath("groups.csv"), workshop)));
    failed |= Failed("groups-gbk.csv", static_cast<bool>(zelk::WriteEquipmentList(
                                           zelk::FilePath("groups-gbk.csv"), workshop, gbk)));
    return failed ? 1 : 0;
}
