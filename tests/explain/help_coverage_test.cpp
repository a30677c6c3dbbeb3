// Every text the program shows on its dialogs, menus, toolbars and keys, and every option of its
// command line, is named in the help book, so that a user who meets one can look it up. The
// texts are read from the resource tables and from the command line's own usage text: a control,
// menu item, key or option added later and not yet described fails here, named.
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "explain/help_book.h"
#include "lists/calc_command.h"
#include "lists/equipment_list.h"
#include "res/dialog_template.h"
#include "res/menu.h"

namespace {

const std::string kBookPath = std::string(ZELK_SUITE_DIR) + "/Hlp/Olx30.Hlp";
constexpr int kCommandLineTopic = 915;

// A shown text as the help names it: without its mnemonic ("打印(&P)..." → "打印", "&OK" → "OK",
// "&&" → "&"), without the dots of a command that opens a dialog and without a label's colon.
std::string AsNamed(std::string text) {
    static const std::regex kMnemonic(R"(\(&[^)]\))");
    text = std::regex_replace(text, kMnemonic, "");
    std::string named;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size() && text[i + 1] == '&')
            named += text[++i];
        else if (text[i] != '&')
            named += text[i];
    }
    for (const std::string tail : {"...", "…", ":", "：", " "}) {
        while (named.size() >= tail.size() &&
               named.compare(named.size() - tail.size(), tail.size(), tail) == 0)
            named.erase(named.size() - tail.size());
    }
    while (!named.empty() && named.front() == ' ')
        named.erase(0, 1);
    return named;
}

// Texts that need no description of their own: units beside fields, and captions that the
// program replaces before they are seen (第X组设备参数 becomes 第1组设备参数).
bool NeedsNoDescription(const std::string& text) {
    static const std::set<std::string> kUnits = {"kW", "kV", "kVar", "kvar", "kVA", "A", "%"};
    return text.empty() || kUnits.count(text) > 0 || text.find("X组") != std::string::npos;
}

// The name of a key with its modifiers, as the menus write shortcuts ("Ctrl+P", "Alt+Up", "Del");
// the help may spell it out ("Delete" names "Del" too).
std::string KeyName(int key, std::uint32_t modifiers) {
    std::string name;
    if (modifiers & zelk::res::kControl)
        name += "Ctrl+";
    if (modifiers & zelk::res::kShift)
        name += "Shift+";
    if (modifiers & zelk::res::kAlt)
        name += "Alt+";
    constexpr int kQtF1 = 0x01000030;
    static const std::vector<std::pair<int, const char*>> kNames = {
        {zelk::res::kKeyEscape, "Esc"},
        {zelk::res::kKeyBackspace, "Backspace"},
        {zelk::res::kKeyInsert, "Ins"},
        {zelk::res::kKeyDelete, "Del"},
        {zelk::res::kKeyPageUp, "Page Up"},
        {zelk::res::kKeyPageDown, "Page Down"},
        {0x01000001, "Tab"},
        {0x01000004, "Enter"},
        {0x01000005, "Enter"},
        {0x01000010, "Home"},
        {0x01000011, "End"},
        {0x01000012, "Left"},
        {0x01000013, "Up"},
        {0x01000014, "Right"},
        {0x01000015, "Down"},
    };
    for (const auto& [code, keyName] : kNames) {
        if (code == key)
            return name + keyName;
    }
    if (key >= kQtF1 && key < kQtF1 + 24)
        return name + "F" + std::to_string(key - kQtF1 + 1);
    if (key >= 0x20 && key < 0x7f)
        return name + static_cast<char>(key);
    return name + "(a key this test has no name for: add it to KeyName) " + std::to_string(key);
}

// One window, menu, toolbar, key table or the command line, with the texts it shows.
struct Place {
    std::string Name;
    std::vector<std::string> Texts;
    int Topic = 0;  // the topic that must describe it, or 0 for any one topic naming all texts
};

void AddText(Place& place, const std::string& shown) {
    const std::string text = AsNamed(shown);
    if (NeedsNoDescription(text))
        return;
    for (const std::string& known : place.Texts) {
        if (known == text)
            return;
    }
    place.Texts.push_back(text);
}

std::vector<Place> DialogPlaces() {
    std::vector<Place> places;
    for (const zelk::res::DialogTemplate* dialog : zelk::res::DialogTemplates()) {
        Place place{"dialog " + std::to_string(dialog->Id) + " “" + dialog->Title + "”", {}};
        if (std::string(dialog->Title) != "Dialog")  // the caption is set when it opens
            AddText(place, dialog->Title);
        for (const zelk::res::ControlTemplate& control : dialog->Controls) {
            AddText(place, control.Text);
            std::string items = control.Items != nullptr ? control.Items : "";
            for (std::size_t start = 0; start < items.size();) {
                std::size_t end = items.find('\n', start);
                if (end == std::string::npos)
                    end = items.size();
                AddText(place, items.substr(start, end - start));
                start = end + 1;
            }
        }
        places.push_back(place);
    }
    return places;
}

std::vector<Place> MenuPlaces() {
    std::vector<Place> places;
    for (const zelk::res::MenuTemplate& menu : zelk::res::Menus()) {
        Place place{"menu " + std::to_string(menu.Id), {}};
        for (const zelk::res::MenuItem& item : menu.Items) {
            const std::string text = item.Text;
            const std::size_t tab = text.find('\t');
            AddText(place, text.substr(0, tab));
            if (tab != std::string::npos)
                AddText(place, text.substr(tab + 1));  // the shortcut
        }
        places.push_back(place);
    }
    for (const zelk::res::ToolbarTemplate& toolbar : zelk::res::Toolbars()) {
        Place place{"toolbar " + std::to_string(toolbar.Id), {}};
        for (const zelk::res::ToolbarButton& button : toolbar.Buttons)
            AddText(place, button.Text);
        places.push_back(place);
    }
    for (const zelk::res::AcceleratorTable& table : zelk::res::AcceleratorTables()) {
        Place place{"keys " + std::to_string(table.Id), {}};
        for (const zelk::res::Accelerator& key : table.Keys)
            AddText(place, KeyName(key.Key, key.Modifiers));
        places.push_back(place);
    }
    return places;
}

// The commands and options that `zelk --help` lists, and the columns of the lists it writes.
Place CommandLinePlace() {
    Place place{"the command line (zelk --help)", {}, kCommandLineTopic};
    const std::string usage = zelk::HelpText();
    static const std::regex kOption(R"((^|[ \[])(--?[a-z][a-z0-9-]*))");
    for (std::sregex_iterator it(usage.begin(), usage.end(), kOption), end; it != end; ++it)
        AddText(place, (*it)[2].str());
    AddText(place, "zelk calc");
    for (const char* column : zelk::kLoadTableHeader)  // the columns of the lists it writes
        AddText(place, column);
    return place;
}

std::string Quoted(const std::vector<std::string>& texts) {
    std::string list;
    for (const std::string& text : texts)
        list += (list.empty() ? "“" : "、“") + text + "”";
    return list;
}

std::vector<std::string> Missing(const Place& place, const std::string& topicText) {
    std::vector<std::string> missing;
    for (const std::string& text : place.Texts) {
        if (topicText.find(text) == std::string::npos)
            missing.push_back(text);
    }
    return missing;
}

// Empty when one topic (the place's own, if it has one) names every text of the place; else
// what the topic that comes nearest lacks.
std::string Lack(const Place& place, const zelk::HelpBook& book) {
    const zelk::HelpTopic* nearest = nullptr;
    std::vector<std::string> nearestMissing = place.Texts;
    for (const zelk::HelpTopic& topic : book.Topics) {
        if (place.Topic != 0 && topic.Number != place.Topic)
            continue;
        std::vector<std::string> missing = Missing(place, zelk::MarkupText(topic.Html));
        if (nearest == nullptr || missing.size() < nearestMissing.size()) {
            nearest = &topic;
            nearestMissing = std::move(missing);
        }
    }
    if (nearest != nullptr && nearestMissing.empty())
        return {};
    std::string where = nearest == nullptr ? "the book has no topic " + std::to_string(place.Topic)
                                           : "topic " + std::to_string(nearest->Number) + " “" +
                                                 nearest->Title + "”, which comes nearest, lacks";
    return "The help (res/suite/Hlp/Olx30.Hlp) has no topic that names every text of " +
           place.Name + ": " + where + " " + Quoted(nearestMissing) +
           ". Describe them in the topic of that window (texts are compared without the "
           "mnemonic, the dots and a label's colon).";
}

TEST(HelpCoverage, NamesEveryControlMenuItemKeyAndOption) {
    const zelk::HelpBookFile file = zelk::ReadHelpBook(kBookPath);
    ASSERT_FALSE(file.Error);
    std::vector<Place> places = DialogPlaces();
    for (Place& place : MenuPlaces())
        places.push_back(std::move(place));
    places.push_back(CommandLinePlace());
    for (const Place& place : places) {
        if (const std::string lack = Lack(place, file.Book); !lack.empty())
            ADD_FAILURE() << lack;
    }
}

}  // namespace
