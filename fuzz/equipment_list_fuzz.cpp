// The equipment-list reader against any bytes: it reads or refuses them, never crashes. A list it
// refuses holds no rows and says why; a list it reads, exported in the form it came in and read
// back, gives the very same rows (names, counts and unit powers included; the board is not the
// calculation's) in the same form, and exporting those gives the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "calc/load_calculation.h"
#include "lists/equipment_list.h"

namespace {

void Check(bool holds) {
    if (!holds)
        std::abort();
}

bool SameRows(const zelk::EquipmentList& a, const zelk::EquipmentList& b) {
    if (a.Rows.size() != b.Rows.size())
        return false;
    for (std::size_t i = 0; i < a.Rows.size(); ++i) {
        const zelk::EquipmentRow& x = a.Rows[i];
        const zelk::EquipmentRow& y = b.Rows[i];
        if (x.Ps != y.Ps || x.Kx != y.Kx || x.CosPhi != y.CosPhi || x.Name != y.Name ||
            x.Count != y.Count || x.UnitPower != y.UnitPower)
            return false;
    }
    return true;
}

// The list as a calculation, calculated, written as the export writes it. Results beyond the
// numbers are refused by the calculation; the inputs are written either way.
std::string Exported(const zelk::EquipmentList& list) {
    LoadCalculation calc;
    zelk::ReplaceGroups(calc, list.Rows);
    calc.Calculate();
    return zelk::EquipmentListCsv(calc, list.Format);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const zelk::EquipmentList list =
        zelk::ParseEquipmentList(std::string_view(reinterpret_cast<const char*>(data), size));
    if (list.Fault) {
        Check(list.Rows.empty());
        Check(!list.Fault.Message.empty());
        return 0;
    }
    Check(!list.Rows.empty() && list.Rows.size() <= static_cast<std::size_t>(zelk::kMaxGroupCount));
    const std::string written = Exported(list);
    const zelk::EquipmentList again = zelk::ParseEquipmentList(written);
    Check(!again.Fault);
    Check(SameRows(list, again));
    Check(again.Format.Encoding == list.Format.Encoding &&
          again.Format.Delimiter == list.Format.Delimiter &&
          again.Format.SeparatorLine == list.Format.SeparatorLine);
    Check(Exported(again) == written);
    return 0;
}
