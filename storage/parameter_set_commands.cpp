#include "storage/parameter_set_commands.h"

#include <functional>

#include <QString>
#include <QStringList>

#include "calc/load_calc_form.h"
#include "platform/message_box.h"
#include "storage/busy_cursor.h"
#include "storage/oxlin_dp_data.h"
#include "storage/parameter_sets.h"
#include "storage/read_param_dlg.h"
#include "storage/save_param_dlg.h"

namespace zelk {
namespace {

constexpr const char* kOverwriteQuestion = "此名称已存在,是否覆盖?";

// The message for the user; a failed file step also goes to the log with its error code.
void ShowFault(QWidget* owner, const ParameterSetFault& fault, const char* outcome) {
    LogParameterSetFault(fault);
    ShowMessage(owner, QString::fromStdString(fault.Message) + QString::fromUtf8(outcome));
}

// The question before sets are written over: the main dialog's own for its one name.
QString OverwriteQuestion(const std::vector<std::string>& names) {
    if (names.size() == 1)
        return QString::fromUtf8(kOverwriteQuestion);
    QStringList quoted;
    for (const std::string& name : names)
        quoted << QStringLiteral("“%1”").arg(QString::fromStdString(name));
    return QStringLiteral("参数文件中已有名为%1的参数，是否覆盖?")
        .arg(quoted.join(QStringLiteral("、")));
}

// Reads the data file for the set under the key; a file that cannot be read is named in a message
// unless it still lists the set (a damaged file whose list was read: the list named it damaged).
bool ReadFileWithSet(QWidget* owner, const std::string& key, COxlinDpData& tree, BusyCursor& busy) {
    const ParameterSetFault fault = ReadParameterFile(ParameterFilePath(), tree);
    if (fault && !HasParameterSet(tree, key)) {
        busy.Pause();
        ShowFault(owner, fault, "\n没有读入参数，当前的计算保持不变。");
        return false;
    }
    return true;
}

// Stores into the data file under its lock. `question` is what to ask before sets of the tree
// are written over (empty: nothing is); `store` writes into the tree. A failure is shown and
// leaves the file as it was. True when written.
bool StoreAskingFirst(QWidget* owner,
                      const std::function<QString(const COxlinDpData& tree)>& question,
                      const std::function<ParameterSetFault(COxlinDpData& tree)>& store) {
    ParameterSetFault stored;
    bool written = false;
    BusyCursor busy;
    const ParameterSetFault fault =
        UpdateParameterFile(ParameterFilePath(), [&](COxlinDpData& tree) {
            if (const QString asked = question(tree); !asked.isEmpty()) {
                busy.Pause();
                const bool overwrite = ShowMessage(owner, asked, MessageButtons::YesNo,
                                                   MessageIcon::Question) == kIdYes;
                busy.Resume();
                if (!overwrite)
                    return false;
            }
            stored = store(tree);
            written = !stored;
            return written;
        });
    busy.Pause();
    if (fault.What == ParameterSetFaultKind::ReadFile)
        ShowFault(owner, fault, "\n为免覆盖其中已存的参数，本次没有保存。");
    else if (fault)
        ShowFault(owner, fault, "\n参数没有保存。");
    else if (stored)
        ShowFault(owner, stored, "");
    return written && !fault;
}

}  // namespace

bool SaveParameters(LoadCalcForm& form) {
    CSaveParamDlg dlg(form.Window());
    return dlg.DoModal() == kIdOk && SaveParameterSet(form, dlg.DataKey);
}

bool ReadParameters(LoadCalcForm& form) {
    CReadParamDlg dlg(form.Window());
    return dlg.DoModal() == kIdOk && !dlg.DataKey.empty() && LoadParameterSet(form, dlg.DataKey);
}

bool SaveParameterSet(LoadCalcForm& form, const std::string& key) {
    // The groups are kept up to date as fields are left; what the fields hold now is taken as
    // the input that lives in the fields, whatever its validation says.
    form.ReadFields();
    return StoreAskingFirst(
        form.Window(),
        [&key](const COxlinDpData& tree) {
            return HasParameterSet(tree, key) ? QString::fromUtf8(kOverwriteQuestion) : QString();
        },
        [&form, &key](COxlinDpData& tree) {
            return StoreParameterSet(form.Calculation(), tree, key);
        });
}

bool LoadParameterSet(LoadCalcForm& form, const std::string& key) {
    COxlinDpData tree;
    {
        BusyCursor busy;
        if (!ReadFileWithSet(form.Window(), key, tree, busy))
            return false;
    }
    return LoadParameterSetFrom(form, tree, key);
}

bool LoadParameterSetFrom(LoadCalcForm& form, const COxlinDpData& tree, const std::string& key) {
    BusyCursor busy;
    StoredSetRead read = ReadParameterSet(tree, key);
    if (read.Fault) {
        busy.Pause();
        ShowFault(form.Window(), read.Fault, "\n当前的计算保持不变。");
        return false;
    }
    ApplyStoredSet(std::move(read.Set), form.Calculation());
    form.ShowFields();
    form.ShowFirstGroup();
    return true;
}

bool SaveBoardSets(QWidget* owner, const LoadSchedule& schedule, const std::string& topName) {
    const std::vector<std::string> names = BoardsStoredWith(schedule, topName);
    return StoreAskingFirst(
        owner,
        [&names](const COxlinDpData& tree) {
            std::vector<std::string> existing;
            for (const std::string& name : names) {
                const SetKey key = SetKeyOfName(name);
                if (!key.Fault && HasParameterSet(tree, key.Key))
                    existing.push_back(name);
            }
            return existing.empty() ? QString() : OverwriteQuestion(existing);
        },
        [&](COxlinDpData& tree) { return StoreBoards(schedule, topName, tree); });
}

std::optional<BoardsRead> ReadBoardSets(QWidget* owner, const std::string& key,
                                        COxlinDpData& tree) {
    BusyCursor busy;
    if (!ReadFileWithSet(owner, key, tree, busy))
        return std::nullopt;
    BoardsRead read = ReadBoards(tree, key);
    if (read.Fault) {
        busy.Pause();
        ShowFault(owner, read.Fault, "\n当前的计算保持不变。");
        return std::nullopt;
    }
    return read;
}

}  // namespace zelk
