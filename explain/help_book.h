// The help book "\Hlp\Olx30.Hlp": one HTML file that a person edits with any text editor and
// that any web browser shows. Each topic begins with a level-1 heading whose id is the topic's
// context number, <h1 id="906">…</h1>, and runs up to the next such heading or the end of the
// body; links to topics are written href="#906". The file is UTF-8 unless its <meta> names GBK.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "explain/page_file.h"

namespace zelk {

// The topic with which the program's 帮助 opens the book.
inline constexpr int kProgramHelpTopic = 906;
// The topic of the load schedule window 负荷计算表.
inline constexpr int kLoadScheduleHelpTopic = 918;

struct HelpTopic {
    int Number = 0;
    std::string Title;  // the heading's text, without markup
    std::string Html;   // the topic's markup, heading included
};

struct HelpBook {
    std::string Title;              // the book's <title>
    std::string Style;              // the content of the head's <style> elements, for every topic
    std::vector<HelpTopic> Topics;  // in the order of the file

    const HelpTopic* Find(int number) const;
    // A page of one topic, with the book's style.
    std::string TopicPage(const HelpTopic& topic) const;
    // A page that lists every topic with a link to it.
    std::string ContentsPage() const;
};

// The text of some markup as a reader sees it: tags dropped, the common entities decoded, white
// space collapsed.
std::string MarkupText(std::string_view markup);

// The topics of the book's text (UTF-8). Headings without a numeric id belong to the topic
// before them; a number that comes twice names its first topic.
HelpBook ParseHelpBook(std::string_view html);

struct HelpBookFile {
    HelpBook Book;
    PageFileError Error;
};

// The book at a host path.
HelpBookFile ReadHelpBook(const std::filesystem::path& path);

}  // namespace zelk
