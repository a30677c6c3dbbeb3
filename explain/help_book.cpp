/*
 * Turns the help book's HTML into numbered topics and builds the pages that show them.
 * ReadHelpBook loads the bytes, converts GBK text to UTF-8 and hands the text to ParseHelpBook,
 * which cuts the body at its numbered headings. The parser is a plain text scan: it searches a
 * lowered copy and cuts the pieces from the original at the same positions. Titles are decoded to
 * plain text and so must be escaped again when put into a page, while styles and topic bodies stay
 * markup and go in as they are.
 */
#include "explain/help_book.h"

#include <algorithm>
#include <cctype>

#include "platform/gbk_codec.h"

namespace zelk {
namespace {

constexpr const char* kContentsTitle = "目录";
constexpr std::size_t kCharsetSearch = 4096;  // the <meta> stands in the head

// Bytes are changed one for one, so a position found in the lowered copy is valid in the original
// text too.
std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

// The position of a start tag "<name" (followed by white space, '/' or '>') from `from` on.
std::size_t FindTag(const std::string& lower, std::string_view name, std::size_t from,
                    std::size_t end) {
    std::string open(1, '<');
    open += name;
    for (std::size_t at = lower.find(open, from); at != std::string::npos && at < end;
         at = lower.find(open, at + 1)) {
        // The character after the name decides: a search for "h1" takes "<h1>" and "<h1 id=", but
        // not "<h10>". The limit applies only to where the tag begins.
        const std::size_t after = at + open.size();
        if (after >= lower.size() || IsSpace(lower[after]) || lower[after] == '>' ||
            lower[after] == '/')
            return at;
    }
    return std::string::npos;
}

void AppendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
}

// MarkupText, for the parser inside this file.
std::string PlainTextOf(std::string_view markup) {
    std::string text;
    bool inTag = false;
    for (std::size_t i = 0; i < markup.size(); ++i) {
        const char c = markup[i];
        if (inTag) {
            inTag = c != '>';
            continue;
        }
        if (c == '<') {
            inTag = true;
            continue;
        }
        if (c == '&') {
            // Each entity is decoded once, since the index jumps past it: "&amp;lt;" gives "&lt;"
            // and not "<". An entity that is not in the table, or is written in capitals, stays as
            // it stands.
            static constexpr std::pair<std::string_view, std::string_view> kEntities[] = {
                {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&nbsp;", " "}};
            bool known = false;
            for (const auto& [entity, character] : kEntities) {
                if (markup.substr(i, entity.size()) == entity) {
                    text += character;
                    i += entity.size() - 1;
                    known = true;
                    break;
                }
            }
            if (known)
                continue;
        }
        if (IsSpace(c)) {
            // A run of white space becomes one space, and none is put at the beginning of the
            // text.
            if (!text.empty() && text.back() != ' ')
                text += ' ';
            continue;
        }
        text += c;
    }
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// The value of an attribute in a start tag's text, or empty.
std::string AttributeValue(std::string_view tag, const std::string& lowerTag,
                           std::string_view name) {
    for (std::size_t at = lowerTag.find(name); at != std::string::npos;
         at = lowerTag.find(name, at + 1)) {
        // White space must come before the name, so that "id" is not found inside "data-id"; the
        // test for '=' below likewise rejects "idx=".
        if (at == 0 || !IsSpace(lowerTag[at - 1]))
            continue;
        std::size_t i = at + name.size();
        while (i < tag.size() && IsSpace(tag[i]))
            ++i;
        if (i >= tag.size() || tag[i] != '=')
            continue;
        ++i;
        while (i < tag.size() && IsSpace(tag[i]))
            ++i;
        if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
            const std::size_t close = tag.find(tag[i], i + 1);
            if (close == std::string_view::npos)
                return {};
            return std::string(tag.substr(i + 1, close - i - 1));
        }
        // A value without quotes ends at white space, '>' or '/'.
        std::size_t end = i;
        while (end < tag.size() && !IsSpace(tag[end]) && tag[end] != '>' && tag[end] != '/')
            ++end;
        return std::string(tag.substr(i, end - i));
    }
    return {};
}

// A topic number: one to nine digits.
int TopicNumber(const std::string& id) {
    // Nine digits are at most 999999999, which fits a 32-bit int, so stoi cannot overflow.
    // Anything else gives -1, which the parser takes as a heading without a number.
    if (id.empty() || id.size() > 9 ||
        !std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isdigit(c); }))
        return -1;
    return std::stoi(id);
}

std::string ElementText(std::string_view html, const std::string& lower, std::string_view name) {
    const std::size_t open = FindTag(lower, name, 0, lower.size());
    if (open == std::string::npos)
        return {};
    // When no '>' is found, start is npos and the next search finds nothing either, so one test
    // afterwards covers both cases.
    const std::size_t start = lower.find('>', open);
    const std::size_t close = lower.find("</" + std::string(name), start);
    if (start == std::string::npos || close == std::string::npos)
        return {};
    return std::string(html.substr(start + 1, close - start - 1));
}

std::string Styles(std::string_view html, const std::string& lower, std::size_t end) {
    std::string styles;
    for (std::size_t open = FindTag(lower, "style", 0, end); open != std::string::npos;
         open = FindTag(lower, "style", open + 1, end)) {
        const std::size_t start = lower.find('>', open);
        const std::size_t close = lower.find("</style", start);
        if (start == std::string::npos || close == std::string::npos)
            break;
        // The newline keeps the end of one style block apart from the beginning of the next.
        styles.append(html.substr(start + 1, close - start - 1));
        styles += '\n';
    }
    return styles;
}

}  // namespace

// The search runs in file order, so the first of two topics with the same number wins. The pointer
// refers into Topics and holds only while that vector is unchanged.
const HelpTopic* HelpBook::Find(int number) const {
    for (const HelpTopic& topic : Topics) {
        if (topic.Number == number)
            return &topic;
    }
    return nullptr;
}

std::string HelpBook::TopicPage(const HelpTopic& topic) const {
    std::string page = "<html><head><style>" + Style + "</style></head><body>";
    page += topic.Html;
    page += "</body></html>";
    return page;
}

std::string HelpBook::ContentsPage() const {
    std::string page = "<html><head><style>" + Style + "</style></head><body><h1>";
    AppendEscaped(page, Title.empty() ? kContentsTitle : Title);
    page += "</h1><h2>";
    page += kContentsTitle;
    page += "</h2><ul>";
    for (const HelpTopic& topic : Topics) {
        // The link carries just the topic number as its fragment, as the links written in the book
        // do; the help window turns it into a topic page.
        page += "<li><a href=\"#" + std::to_string(topic.Number) + "\">";
        AppendEscaped(page, topic.Title.empty() ? std::to_string(topic.Number) : topic.Title);
        page += "</a></li>";
    }
    page += "</ul></body></html>";
    return page;
}

std::string MarkupText(std::string_view markup) {
    return PlainTextOf(markup);
}

HelpBook ParseHelpBook(std::string_view html) {
    HelpBook book;
    const std::string lower = Lower(html);
    // Without a body tag the headings are searched from the start of the text; with a body tag
    // that never closes, the range is empty and no topic is found.
    std::size_t bodyStart = 0;
    const std::size_t body = FindTag(lower, "body", 0, lower.size());
    if (body != std::string::npos) {
        const std::size_t close = lower.find('>', body);
        bodyStart = close == std::string::npos ? lower.size() : close + 1;
    }
    // The last "</body" counts; if there is none after the body's start, the topics run to the end
    // of the text.
    std::size_t bodyEnd = lower.rfind("</body");
    if (bodyEnd == std::string::npos || bodyEnd < bodyStart)
        bodyEnd = lower.size();
    book.Title = PlainTextOf(ElementText(html, lower, "title"));
    book.Style = Styles(html, lower, body == std::string::npos ? lower.size() : body);

    std::vector<std::pair<std::size_t, int>> starts;  // heading position, topic number
    for (std::size_t at = FindTag(lower, "h1", bodyStart, bodyEnd); at != std::string::npos;
         at = FindTag(lower, "h1", at + 1, bodyEnd)) {
        const std::size_t close = lower.find('>', at);
        if (close == std::string::npos || close >= bodyEnd)
            break;
        const std::string_view tag = html.substr(at, close - at);
        const int number = TopicNumber(AttributeValue(tag, lower.substr(at, close - at), "id"));
        if (number >= 0)
            starts.emplace_back(at, number);
    }
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const std::size_t begin = starts[i].first;
        // With numbered headings at 100 and 400 and the body ending at 900, the topics cover 100
        // to 399 and 400 to 899.
        const std::size_t end = i + 1 < starts.size() ? starts[i + 1].first : bodyEnd;
        HelpTopic topic;
        topic.Number = starts[i].second;
        topic.Html = std::string(html.substr(begin, end - begin));
        // The '>' is sure to exist, because the loop above kept only headings whose start tag
        // closes.
        const std::size_t headingStart = lower.find('>', begin) + 1;
        std::size_t headingEnd = lower.find("</h1", headingStart);
        // A heading without its end tag must not take its title from the next topic, so the title
        // stops where the topic does.
        if (headingEnd == std::string::npos || headingEnd > end)
            headingEnd = end;
        topic.Title = PlainTextOf(html.substr(headingStart, headingEnd - headingStart));
        book.Topics.push_back(std::move(topic));
    }
    return book;
}

HelpBookFile ReadHelpBook(const std::filesystem::path& path) {
    HelpBookFile result;
    PageFile file = ReadPageFile(path);
    if (file.Error) {
        result.Error = file.Error;
        return result;
    }
    std::string_view bytes = file.Bytes;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    const std::string head = Lower(bytes.substr(0, kCharsetSearch));
    const std::size_t charset = head.find("charset");
    // The 7 is the length of "charset". Skipping '=', quotes and spaces lets charset=GBK and
    // charset="gb2312" both arrive at "gb", and a value that begins so selects GBK.
    std::size_t value = charset == std::string::npos ? std::string::npos
                                                     : head.find_first_not_of("=\"' ", charset + 7);
    if (value != std::string::npos && head.compare(value, 2, "gb") == 0) {
        GbkResult text = GbkToUtf8(bytes);
        // One faulty byte sequence rejects the whole book, so no half-converted text is parsed.
        if (text.Fault) {
            result.Error = PageFileError::Of(PageFileFaultKind::NotText);
            return result;
        }
        result.Book = ParseHelpBook(text.Text);
        return result;
    }
    result.Book = ParseHelpBook(bytes);
    return result;
}

}  // namespace zelk
