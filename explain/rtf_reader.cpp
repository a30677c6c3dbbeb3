/*
 * Turns the bytes of an RTF page into an RtfDocument in a single forward pass. Reader::Run steps
 * through braces, control words and text bytes; a state per group is stacked at "{" and restored
 * at "}". Text bytes wait in pending_ until the next word or brace flushes them through the
 * current font's code page, and Emit passes the result to the current destination. Runs gather
 * into paragraphs, those into cells, rows and tables, and then into the document's blocks. The
 * font and colour tables must come before the text that uses them. Damage is noted and reading
 * goes on.
 */
#include "explain/rtf_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>

#include "platform/gbk_codec.h"

namespace zelk {

// A picture's run has an empty Text, so pictures leave no trace in the result.
std::string RtfParagraph::Text() const {
    std::string text;
    for (const RtfRun& run : Runs)
        text += run.Text;
    return text;
}

// The line break goes between paragraphs and not after the last: "a" and "b" give "a\nb", while a
// cell without paragraphs gives an empty text.
std::string RtfCell::Text() const {
    std::string text;
    for (std::size_t i = 0; i < Paragraphs.size(); ++i) {
        if (i > 0)
            text += '\n';
        text += Paragraphs[i].Text();
    }
    return text;
}

namespace {

// Lengths beyond 22 inches are no page's; clamping keeps every later sum far from overflow.
constexpr int kMaxTwips = 31680;
// Windows numbers its code pages this way, and \ansicpg carries the same numbers.
constexpr int kCodepageGbk = 936;
constexpr int kCodepageWestern = 1252;
constexpr std::size_t kMaxWordLength = 32;  // longer letter runs are no control word we know
// U+FFFD in UTF-8, put in place of a character that cannot be decoded.
constexpr char kReplacement[] = "\xEF\xBF\xBD";

// The bounds are ints, so the cast back from long long cannot lose anything, however large the
// number in the file was.
int Clamp(long long value, int low, int high) {
    return static_cast<int>(std::clamp<long long>(value, low, high));
}

// Appends one code point in one to four bytes. U+4F60 takes the three-byte branch: 0xE0 | 4 gives
// E4, the middle six bits 0x3D give BD, the low six 0x20 give A0. Nothing here rejects surrogates,
// so callers must combine or replace them first.
void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Code page 1252 where it differs from Latin-1 (0x80 to 0x9F); 0 marks an unassigned byte.
constexpr std::array<std::uint16_t, 32> kWestern80 = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The code page in which a font of this character set writes its \'hh bytes.
int CharsetCodepage(int charset, int ansiCodepage) {
    // The result is one of the two code pages this reader decodes. Font charset 1, which also
    // stands in for an unknown font, ends in the default branch and so follows \ansicpg.
    switch (charset) {
        case 134:  // GB2312, written by every Chinese word processor
            return kCodepageGbk;
        case 0:  // ANSI
        case 2:  // symbol fonts: their bytes are glyph numbers, shown as Western letters
            return kCodepageWestern;
        default:  // default character set and those we cannot decode: the document's code page
            return ansiCodepage;
    }
}

// Where the text of the current group goes. A nested group starts with its parent's destination,
// so a whole font table or a skipped header stays in effect through its inner groups until the
// group that set it closes.
enum class Destination {
    Text,        // shown
    FontTable,   // font names and their character sets
    ColorTable,  // colour entries
    Picture,     // hexadecimal or binary picture data
    Skip,        // not shown: read only for its braces and binary data
};

// Font and colours are kept as table indices and resolved in CurrentFormat when text is added to a
// run. The initial values are what \plain restores.
struct CharState {
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strike = false;
    RtfVertical Vertical = RtfVertical::Baseline;
    int HalfPoints = 24;
    int Font = -1;  // -1: the default font (\deff)
    int Color = 0;  // index into the colour table; 0 is automatic
    int Background = 0;
};

// Read when a paragraph ends, not when its text begins, so the values in force at \par count. They
// stay for the following paragraphs until \pard resets them.
struct ParaState {
    RtfAlignment Alignment = RtfAlignment::Left;
    int LeftIndent = 0;
    int RightIndent = 0;
    int FirstIndent = 0;
    int SpaceBefore = 0;
    int SpaceAfter = 0;
    bool InTable = false;
};

// What a group restores when it closes.
struct GroupState {
    // The initial values serve the outermost level. OpenGroup copies the whole struct for a nested
    // group and then clears the two flags below, which belong to a single group.
    Destination Dest = Destination::Text;
    CharState Char;
    ParaState Para;
    int UnicodeSkip = 1;       // \uc: fallback characters after each \u
    bool OwnsPicture = false;  // this group began the picture being read
    bool StarJustSet = false;  // the group began with \*: the next word names the destination
};

// An entry of the font table. Charset 1 is the default character set, so a font without \fcharset
// is decoded in the document's code page.
struct Font {
    std::string Name;
    int Charset = 1;
};

// What a control word means to this reader. Several names may share one meaning, such as "li" and
// "lin", or "sect" and "par". A word not in the table becomes Unknown and has no effect of its
// own, while the text of its group is still shown.
enum class Word {
    Unknown,
    Ansicpg,
    Deff,
    Uc,
    U,
    Fonttbl,
    Colortbl,
    SkippedDestination,
    Shppict,
    Pict,
    F,
    Fcharset,
    Red,
    Green,
    Blue,
    Plain,
    B,
    I,
    Underline,
    UlNone,
    Strike,
    Super,
    Sub,
    NoSuperSub,
    Up,
    Dn,
    Fs,
    Cf,
    Highlight,
    Pard,
    Par,
    Ql,
    Qc,
    Qr,
    Qj,
    Li,
    Ri,
    Fi,
    Sb,
    Sa,
    Intbl,
    Line,
    Tab,
    NestCell,
    NestRow,
    Trowd,
    Cellx,
    Cell,
    Row,
    Trleft,
    Trqc,
    Trqr,
    CellBorder,
    Emdash,
    Endash,
    Bullet,
    Lquote,
    Rquote,
    Ldblquote,
    Rdblquote,
    Emspace,
    Enspace,
    Qmspace,
    Pngblip,
    Jpegblip,
    OtherBlip,
    Picwgoal,
    Pichgoal,
    Picscalex,
    Picscaley,
    Bin,
};

// Name comes first and is the search key; the lookup compares it alone.
struct WordEntry {
    std::string_view Name;
    Word Meaning;
};

// Sorted by name for the binary search.
constexpr WordEntry kWords[] = {
    {"annotation", Word::SkippedDestination},
    {"ansicpg", Word::Ansicpg},
    {"author", Word::SkippedDestination},
    {"b", Word::B},
    {"bin", Word::Bin},
    {"blue", Word::Blue},
    {"brdrb", Word::CellBorder},
    {"brdrl", Word::CellBorder},
    {"brdrr", Word::CellBorder},
    {"brdrt", Word::CellBorder},
    {"bullet", Word::Bullet},
    {"cb", Word::Highlight},
    {"cell", Word::Cell},
    {"cellx", Word::Cellx},
    {"cf", Word::Cf},
    {"chcbpat", Word::Highlight},
    {"clbrdrb", Word::CellBorder},
    {"clbrdrl", Word::CellBorder},
    {"clbrdrr", Word::CellBorder},
    {"clbrdrt", Word::CellBorder},
    {"colortbl", Word::Colortbl},
    {"comment", Word::SkippedDestination},
    {"deff", Word::Deff},
    {"dibitmap", Word::OtherBlip},
    {"dn", Word::Dn},
    {"emdash", Word::Emdash},
    {"emfblip", Word::OtherBlip},
    {"emspace", Word::Emspace},
    {"endash", Word::Endash},
    {"enspace", Word::Enspace},
    {"f", Word::F},
    {"fcharset", Word::Fcharset},
    {"fi", Word::Fi},
    {"filetbl", Word::SkippedDestination},
    {"fldinst", Word::SkippedDestination},
    {"fonttbl", Word::Fonttbl},
    {"footer", Word::SkippedDestination},
    {"footerf", Word::SkippedDestination},
    {"footerl", Word::SkippedDestination},
    {"footerr", Word::SkippedDestination},
    {"footnote", Word::SkippedDestination},
    {"fs", Word::Fs},
    {"green", Word::Green},
    {"header", Word::SkippedDestination},
    {"headerf", Word::SkippedDestination},
    {"headerl", Word::SkippedDestination},
    {"headerr", Word::SkippedDestination},
    {"highlight", Word::Highlight},
    {"i", Word::I},
    {"info", Word::SkippedDestination},
    {"intbl", Word::Intbl},
    {"jpegblip", Word::Jpegblip},
    {"keywords", Word::SkippedDestination},
    {"ldblquote", Word::Ldblquote},
    {"li", Word::Li},
    {"lin", Word::Li},
    {"line", Word::Line},
    {"listoverridetable", Word::SkippedDestination},
    {"listtable", Word::SkippedDestination},
    {"lquote", Word::Lquote},
    {"macpict", Word::OtherBlip},
    {"nestcell", Word::NestCell},
    {"nestrow", Word::NestRow},
    {"nonshppict", Word::SkippedDestination},
    {"nosupersub", Word::NoSuperSub},
    {"operator", Word::SkippedDestination},
    {"par", Word::Par},
    {"pard", Word::Pard},
    {"pichgoal", Word::Pichgoal},
    {"picscalex", Word::Picscalex},
    {"picscaley", Word::Picscaley},
    {"pict", Word::Pict},
    {"picwgoal", Word::Picwgoal},
    {"plain", Word::Plain},
    {"pmmetafile", Word::OtherBlip},
    {"pn", Word::SkippedDestination},
    {"pngblip", Word::Pngblip},
    {"private", Word::SkippedDestination},
    {"qc", Word::Qc},
    {"qd", Word::Qj},
    {"qj", Word::Qj},
    {"ql", Word::Ql},
    {"qmspace", Word::Qmspace},
    {"qr", Word::Qr},
    {"rdblquote", Word::Rdblquote},
    {"red", Word::Red},
    {"revtbl", Word::SkippedDestination},
    {"ri", Word::Ri},
    {"rin", Word::Ri},
    {"row", Word::Row},
    {"rquote", Word::Rquote},
    {"rxe", Word::SkippedDestination},
    {"sa", Word::Sa},
    {"sb", Word::Sb},
    {"sect", Word::Par},
    {"shppict", Word::Shppict},
    {"strike", Word::Strike},
    {"striked", Word::Strike},
    {"stylesheet", Word::SkippedDestination},
    {"sub", Word::Sub},
    {"subject", Word::SkippedDestination},
    {"super", Word::Super},
    {"tab", Word::Tab},
    {"tc", Word::SkippedDestination},
    {"template", Word::SkippedDestination},
    {"title", Word::SkippedDestination},
    {"trbrdrb", Word::CellBorder},
    {"trbrdrl", Word::CellBorder},
    {"trbrdrr", Word::CellBorder},
    {"trbrdrt", Word::CellBorder},
    {"trleft", Word::Trleft},
    {"trowd", Word::Trowd},
    {"trqc", Word::Trqc},
    {"trqr", Word::Trqr},
    {"txe", Word::SkippedDestination},
    {"u", Word::U},
    {"uc", Word::Uc},
    {"ul", Word::Underline},
    {"uld", Word::Underline},
    {"uldash", Word::Underline},
    {"uldashd", Word::Underline},
    {"uldashdd", Word::Underline},
    {"uldb", Word::Underline},
    {"ulhwave", Word::Underline},
    {"ulldash", Word::Underline},
    {"ulnone", Word::UlNone},
    {"ulth", Word::Underline},
    {"ulthd", Word::Underline},
    {"ulthdash", Word::Underline},
    {"ulw", Word::Underline},
    {"ulwave", Word::Underline},
    {"up", Word::Up},
    {"wbitmap", Word::OtherBlip},
    {"wmetafile", Word::OtherBlip},
    {"xe", Word::SkippedDestination},
};

// The comparison is strict, so a name entered twice fails as well as one out of order.
constexpr bool WordsSorted() {
    for (std::size_t i = 1; i < std::size(kWords); ++i) {
        if (!(kWords[i - 1].Name < kWords[i].Name))
            return false;
    }
    return true;
}
// Checked when compiling: in an unsorted table the binary search would miss some words without any
// sign of it.
static_assert(WordsSorted(), "the control words must be sorted by name");

// lower_bound gives the first name not less than the one sought, which may be a different word or
// the end of the table, hence both tests. "bx", for example, lands on "cb" and comes out as
// Unknown.
Word LookUp(std::string_view name) {
    const auto* it =
        std::lower_bound(std::begin(kWords), std::end(kWords), name,
                         [](const WordEntry& e, std::string_view n) { return e.Name < n; });
    return it != std::end(kWords) && it->Name == name ? it->Meaning : Word::Unknown;
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
// Gives -1 for a character that is no hexadecimal digit; callers use that to find the end of a
// \'hh and to pass over white space in picture data.
int HexValue(char c) {
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Holds the whole state of one reading. Run moves the finished document out, so a Reader serves
// for one call.
class Reader {
public:
    explicit Reader(std::string_view in) : in_(in) {}

    // Requires "{\rtf" after optional white space and otherwise returns NotRtf with nothing read.
    // The opening brace is left for Step, so the outermost group goes on the stack like the others
    // and its closing ends the loop.
    RtfReadResult Run() {
        RtfReadResult result;
        std::size_t start = in_.find_first_not_of(" \t\r\n");
        if (start == std::string_view::npos || in_.substr(start, 5) != "{\\rtf") {
            result.Fault.What = RtfFaultKind::NotRtf;
            return result;
        }
        pos_ = start;
        while (pos_ < in_.size() && !finished_)
            Step();
        // The input ran out inside a group. What was read so far is kept, and the offset noted is
        // the end of the input.
        if (!finished_ && !stack_.empty())
            NoteDamage(kRtfUnclosedGroups, in_.size());
        // Text at the very end of a cut-off file has no following word or brace to flush it. This
        // must come before EndOfDocument, which turns the remaining runs into a paragraph.
        FlushBytes();
        EndOfDocument();
        result.Document = std::move(doc_);
        result.Damage = damage_;
        result.FirstDamageOffset = firstDamage_;
        return result;
    }

private:
    // There are two reasons to skip: groups nested too deep, which are merely counted and have no
    // state of their own, and groups whose destination is not shown.
    bool Skipping() const { return skippedDepth_ > 0 || st_.Dest == Destination::Skip; }

    // The kinds gather as bits, while the offset stays that of the first one noted.
    void NoteDamage(RtfDamage kind, std::size_t offset) {
        if (damage_ == kRtfIntact)
            firstDamage_ = offset;
        damage_ |= kind;
    }

    // One token: a brace, a control word or symbol, or a text byte. Every step moves on.
    void Step() {
        const char c = in_[pos_];
        switch (c) {
            case '{':
                ++pos_;
                OpenGroup();
                break;
            case '}':
                ++pos_;
                CloseGroup();
                break;
            case '\\':
                ++pos_;
                ControlToken();
                break;
            // Line ends in the source are layout of the file, not text. They do not flush
            // pending_, so a two-byte character written as two \'hh may be split across source
            // lines.
            case '\r':
            case '\n':
                ++pos_;
                break;
            default:
                ++pos_;
                TextByte(static_cast<unsigned char>(c));
                break;
        }
    }

    // Text before the brace is flushed first, as it belongs to the outer group. The count of
    // fallback characters does not reach across a brace, so it is dropped here and in CloseGroup.
    void OpenGroup() {
        FlushBytes();
        unicodeFallbackLeft_ = 0;
        // Beyond the depth limit groups are counted instead of stacked, which bounds the memory
        // that a run of braces can take. The damage is noted on entering the outermost such group,
        // at the offset of its brace.
        if (skippedDepth_ > 0 || stack_.size() >= static_cast<std::size_t>(kRtfMaxDepth)) {
            if (skippedDepth_ == 0)
                NoteDamage(kRtfTooDeep, pos_ - 1);
            ++skippedDepth_;
            return;
        }
        stack_.push_back(st_);
        st_.OwnsPicture = false;
        st_.StarJustSet = false;
    }

    // Undoes OpenGroup. The steps before the restore need the state of the closing group: its font
    // decodes the pending bytes, and its flags and destination tell whether a picture or the font
    // table ends here.
    void CloseGroup() {
        FlushBytes();
        unicodeFallbackLeft_ = 0;
        if (skippedDepth_ > 0) {
            --skippedDepth_;
            return;
        }
        if (stack_.empty())
            return;
        // Groups nested inside \pict inherit the Picture destination but not this flag, so the
        // picture ends once, with the group that began it.
        if (st_.OwnsPicture)
            EndPicture();
        // Catches a last font entry that had no ';'. Inner groups of the table do not pass this
        // test, as the group around them is still a font table.
        if (st_.Dest == Destination::FontTable && stack_.back().Dest != Destination::FontTable)
            CommitFont();
        st_ = stack_.back();
        stack_.pop_back();
        if (stack_.empty()) {
            // The outermost group has closed and Run stops. White space and NUL bytes may follow;
            // anything else is noted as trailing text and left unread.
            finished_ = true;
            // The length 5 is given because the set contains a NUL, at which a plain C string
            // would end.
            if (in_.find_first_not_of(std::string_view(" \t\r\n\0", 5), pos_) !=
                std::string_view::npos)
                NoteDamage(kRtfTrailingText, pos_);
        }
    }

    // A backslash that is the last byte of the input is dropped. Letters begin a control word; any
    // other character is a symbol of its own, taken here before it is handled.
    void ControlToken() {
        if (pos_ >= in_.size())
            return;
        const char c = in_[pos_];
        if (IsLetter(c)) {
            ControlWord();
            return;
        }
        ++pos_;
        if (c == '\'') {
            HexByte();
            return;
        }
        ControlSymbol(c);
    }

    // Reads the letters, an optional signed number and one delimiting space. "\fs24 Hi" gives the
    // name "fs" and the value 24, and the text begins at "H"; a second space would be text. Names
    // are matched in lower case as listed, so "\PAR" is Unknown.
    void ControlWord() {
        const std::size_t begin = pos_;
        while (pos_ < in_.size() && IsLetter(in_[pos_]))
            ++pos_;
        const std::string_view name = in_.substr(begin, pos_ - begin);
        bool hasParam = false;
        long long value = 0;
        bool negative = false;
        // A minus sign belongs to the word when a digit follows it. In "\b-x" it is text.
        if (pos_ + 1 < in_.size() && in_[pos_] == '-' && IsDigit(in_[pos_ + 1])) {
            negative = true;
            ++pos_;
        }
        // Digits beyond ten cannot change a clamped value; they are read and passed over.
        while (pos_ < in_.size() && IsDigit(in_[pos_])) {
            hasParam = true;
            // Once value has reached ten thousand million it no longer grows, so it stays below
            // 10^11, far inside a long long.
            if (value < 10'000'000'000LL)
                value = value * 10 + (in_[pos_] - '0');
            ++pos_;
        }
        if (pos_ < in_.size() && in_[pos_] == ' ')
            ++pos_;
        if (negative)
            value = -value;
        const Word word = name.size() <= kMaxWordLength ? LookUp(name) : Word::Unknown;
        Dispatch(word, hasParam, value);
    }

    // Reads up to two digits: \'c4 gives 12 * 16 + 4 = 196. With fewer than two the damage is
    // noted and a single digit already read is dropped.
    void HexByte() {
        int digits = 0;
        int byte = 0;
        while (digits < 2 && pos_ < in_.size() && HexValue(in_[pos_]) >= 0) {
            byte = byte * 16 + HexValue(in_[pos_]);
            ++pos_;
            ++digits;
        }
        if (digits < 2) {
            NoteDamage(kRtfCutOffHex, pos_);
            return;
        }
        if (SkipFallback() || Skipping())
            return;
        if (st_.Dest == Destination::Picture) {
            PictureByte(static_cast<char>(byte));
            return;
        }
        // The byte is kept raw, since it may be half of a two-byte character. FlushBytes decodes
        // the collected bytes together.
        pending_ += static_cast<char>(byte);
    }

    void ControlSymbol(char c) {
        switch (c) {
            case '\\':
            case '{':
            case '}':
                // Escaped braces and backslashes are ordinary text and take the same way as other
                // bytes, fallback count included.
                TextByte(static_cast<unsigned char>(c));
                return;
            case '*':
                // Only meaningful right after "{": the group is skipped unless its destination
                // is one we show.
                if (!Skipping()) {
                    // Skip is set at once and holds unless Dispatch finds \shppict as the next
                    // word.
                    st_.Dest = Destination::Skip;
                    st_.StarJustSet = true;
                }
                return;
            // A backslash before a line end means the same as \par.
            case '\r':
            case '\n':
                Dispatch(Word::Par, false, 0);
                return;
            case '\t':
                Dispatch(Word::Tab, false, 0);
                return;
            case '~':
                Special(0x00A0);
                return;
            case '_':
                Special(0x2011);
                return;
            default:  // \- optional hyphen, \| \: index formulas: nothing to show
                SkipFallback();
                return;
        }
    }

    // A byte of text, a literal or an escaped one.
    void TextByte(unsigned char byte) {
        if (SkipFallback() || Skipping())
            return;
        // In a picture the plain characters are hexadecimal digits, two to a byte, unlike a \'hh,
        // which gives a whole byte.
        if (st_.Dest == Destination::Picture) {
            PictureHexDigit(static_cast<char>(byte));
            return;
        }
        if (byte == '\t') {
            Dispatch(Word::Tab, false, 0);
            return;
        }
        // Control characters are dropped. A tab was handled above, as \tab.
        if (byte < 0x20)
            return;
        pending_ += static_cast<char>(byte);
    }

    // After \uN the next \uc characters are the fallback for readers without Unicode.
    bool SkipFallback() {
        if (unicodeFallbackLeft_ <= 0)
            return false;
        --unicodeFallbackLeft_;
        return true;
    }

    // Acts on one control word. The order of the tests matters: the word after \* first, then
    // \bin, whose data must be stepped over even in skipped groups, then skipping, fallback
    // counting and the flush.
    void Dispatch(Word word, bool hasParam, long long value) {
        if (st_.StarJustSet) {
            st_.StarJustSet = false;
            // \shppict holds the picture to show, so its group gets back the destination of the
            // group around it. For any other word after \* the group stays skipped.
            if (word == Word::Shppict && !stack_.empty())
                st_.Dest = stack_.back().Dest;
            return;
        }
        // The data may contain braces and backslashes, so its length has to be honoured before the
        // test for skipped groups; otherwise those bytes would be read as RTF and upset the
        // nesting.
        if (word == Word::Bin) {
            SkipFallback();
            BinaryData(hasParam ? value : 0);
            return;
        }
        if (Skipping())
            return;
        if (word != Word::U && SkipFallback())
            return;
        // Must precede the word's effect: text read before \b or \f still belongs to the old
        // format and the old font's code page.
        FlushBytes();
        // The chain stops at the first function that knows the word. An Unknown word passes
        // through all of them without effect.
        DocumentWord(word, value) || CharacterWord(word, hasParam, value) ||
            ParagraphWord(word, value) || TableWord(word, value) || SpecialWord(word) ||
            PictureWord(word, value);
    }

    // Words of the document, its destinations, fonts and colours; false for any other word.
    bool DocumentWord(Word word, long long value) {
        // Indices such as a font number need a wider range than lengths, so this bound is a
        // hundred times kMaxTwips and still fits an int.
        const int param = Clamp(value, -kMaxTwips * 100, kMaxTwips * 100);
        CharState& ch = st_.Char;
        switch (word) {
            case Word::Ansicpg:
                // Any code page other than 936 is read as Western.
                ansiCodepage_ = param == kCodepageGbk ? kCodepageGbk : kCodepageWestern;
                return true;
            case Word::Deff:
                defaultFont_ = param;
                return true;
            case Word::Uc:
                st_.UnicodeSkip = Clamp(value, 0, 16);
                return true;
            case Word::U:
                Unicode(value);
                return true;
            case Word::Fonttbl:
                st_.Dest = Destination::FontTable;
                return true;
            case Word::Colortbl:
                st_.Dest = Destination::ColorTable;
                colorComponents_ = false;
                color_ = {};
                return true;
            case Word::SkippedDestination:
                st_.Dest = Destination::Skip;
                return true;
            case Word::Shppict:
                return true;
            case Word::Pict:
                BeginPicture();
                return true;
            case Word::F:
                // \f has two uses: in the font table it begins the entry of that number, and
                // elsewhere it selects the font for the text that follows.
                if (st_.Dest == Destination::FontTable)
                    BeginFont(param);
                else
                    ch.Font = param;
                return true;
            case Word::Fcharset:
                if (st_.Dest == Destination::FontTable)
                    font_.Charset = param;
                return true;
            case Word::Red:
                ColorComponent(&RtfColor::Red, value);
                return true;
            case Word::Green:
                ColorComponent(&RtfColor::Green, value);
                return true;
            case Word::Blue:
                ColorComponent(&RtfColor::Blue, value);
                return true;
            default:
                return false;
        }
    }

    // Words of the character format; false for any other word.
    bool CharacterWord(Word word, bool hasParam, long long value) {
        // A toggle word without a number, or with one other than zero, switches on: \b and \b1 set
        // bold, \b0 clears it.
        const bool on = !hasParam || value != 0;
        CharState& ch = st_.Char;
        switch (word) {
            case Word::Plain:
                ch = CharState{};
                return true;
            case Word::B:
                ch.Bold = on;
                return true;
            case Word::I:
                ch.Italic = on;
                return true;
            case Word::Underline:
                ch.Underline = on;
                return true;
            case Word::UlNone:
                ch.Underline = false;
                return true;
            case Word::Strike:
                ch.Strike = on;
                return true;
            case Word::Super:
                ch.Vertical = RtfVertical::Superscript;
                return true;
            case Word::Sub:
                ch.Vertical = RtfVertical::Subscript;
                return true;
            case Word::NoSuperSub:
                ch.Vertical = RtfVertical::Baseline;
                return true;
            case Word::Up:
                ch.Vertical = on ? RtfVertical::Superscript : RtfVertical::Baseline;
                return true;
            case Word::Dn:
                ch.Vertical = on ? RtfVertical::Subscript : RtfVertical::Baseline;
                return true;
            case Word::Fs:
                // A missing, zero or negative size gives the default 24, which is 12 pt. Others
                // are held between 2 and 3276 half points: \fs21 is 10.5 pt.
                ch.HalfPoints = hasParam && value > 0 ? Clamp(value, 2, 3276) : 24;
                return true;
            case Word::Cf:
                ch.Color = Clamp(value, 0, 65535);
                return true;
            case Word::Highlight:
                ch.Background = Clamp(value, 0, 65535);
                return true;
            default:
                return false;
        }
    }

    // Words of the paragraph format and breaks; false for any other word.
    bool ParagraphWord(Word word, long long value) {
        ParaState& pa = st_.Para;
        switch (word) {
            case Word::Pard:
                // Clears InTable too, so a paragraph after \pard stands outside the table unless
                // \intbl follows.
                pa = ParaState{};
                return true;
            case Word::Par:
                EndParagraph();
                return true;
            case Word::Ql:
                pa.Alignment = RtfAlignment::Left;
                return true;
            case Word::Qc:
                pa.Alignment = RtfAlignment::Center;
                return true;
            case Word::Qr:
                pa.Alignment = RtfAlignment::Right;
                return true;
            case Word::Qj:
                pa.Alignment = RtfAlignment::Justify;
                return true;
            case Word::Li:
                pa.LeftIndent = Clamp(value, -kMaxTwips, kMaxTwips);
                return true;
            case Word::Ri:
                pa.RightIndent = Clamp(value, -kMaxTwips, kMaxTwips);
                return true;
            case Word::Fi:
                pa.FirstIndent = Clamp(value, -kMaxTwips, kMaxTwips);
                return true;
            case Word::Sb:
                // Spacing cannot be negative, unlike the indents above, where a negative \fi makes
                // a hanging indent.
                pa.SpaceBefore = Clamp(value, 0, kMaxTwips);
                return true;
            case Word::Sa:
                pa.SpaceAfter = Clamp(value, 0, kMaxTwips);
                return true;
            case Word::Intbl:
                pa.InTable = true;
                return true;
            // The rows of a nested table are not built as a table. A row ends in a line break and
            // a cell in a tab, so its text stays readable within the outer cell.
            case Word::Line:
            case Word::NestRow:
                Special('\n');
                return true;
            case Word::Tab:
            case Word::NestCell:
                Special('\t');
                return true;
            default:
                return false;
        }
    }

    // Words of the table rows and cells; false for any other word.
    bool TableWord(Word word, long long value) {
        switch (word) {
            // A new row definition drops the old boundaries. A row without its own \trowd keeps
            // those of the row before.
            case Word::Trowd:
                cellBounds_.clear();
                rowLeft_ = 0;
                rowAlignment_ = RtfAlignment::Left;
                return true;
            case Word::Cellx:
                // Boundaries are positions from the left, not widths; EndRow takes the
                // differences.
                cellBounds_.push_back(Clamp(value, -kMaxTwips, kMaxTwips));
                return true;
            case Word::Cell:
                EndCell();
                return true;
            case Word::Row:
                EndRow();
                return true;
            case Word::Trleft:
                rowLeft_ = Clamp(value, -kMaxTwips, kMaxTwips);
                return true;
            case Word::Trqc:
                rowAlignment_ = RtfAlignment::Center;
                return true;
            case Word::Trqr:
                rowAlignment_ = RtfAlignment::Right;
                return true;
            case Word::CellBorder:
                rowBorders_ = true;
                return true;
            default:
                return false;
        }
    }

    // Words of the named characters; false for any other word.
    bool SpecialWord(Word word) {
        switch (word) {
            case Word::Emdash:
                Special(0x2014);
                return true;
            case Word::Endash:
                Special(0x2013);
                return true;
            case Word::Bullet:
                Special(0x2022);
                return true;
            case Word::Lquote:
                Special(0x2018);
                return true;
            case Word::Rquote:
                Special(0x2019);
                return true;
            case Word::Ldblquote:
                Special(0x201C);
                return true;
            case Word::Rdblquote:
                Special(0x201D);
                return true;
            case Word::Emspace:
                Special(0x2003);
                return true;
            case Word::Enspace:
                Special(0x2002);
                return true;
            case Word::Qmspace:
                Special(0x2005);
                return true;
            default:
                return false;
        }
    }

    // Words of the picture being read; false for any other word.
    bool PictureWord(Word word, long long value) {
        switch (word) {
            case Word::Pngblip:
                PictureFormat(RtfPictureFormat::Png);
                return true;
            case Word::Jpegblip:
                PictureFormat(RtfPictureFormat::Jpeg);
                return true;
            case Word::OtherBlip:
                // Formats that are not shown, such as metafiles and bitmaps: their data is read
                // like the others', and EndPicture then drops it.
                pictureFormat_.reset();
                pictureSupported_ = false;
                return true;
            case Word::Picwgoal:
                pictureGoalWidth_ = Clamp(value, 0, kMaxTwips);
                return true;
            case Word::Pichgoal:
                pictureGoalHeight_ = Clamp(value, 0, kMaxTwips);
                return true;
            case Word::Picscalex:
                // Scales are percentages. With the bounds here and on the goal size, the product
                // in EndPicture is at most 31,680,000 and fits an int.
                pictureScaleX_ = Clamp(value, 1, 1000);
                return true;
            case Word::Picscaley:
                pictureScaleY_ = Clamp(value, 1, 1000);
                return true;
            default:
                return false;
        }
    }

    // --- Text ---

    void Special(std::uint32_t code) {
        FlushBytes();
        std::string text;
        DropLoneSurrogate(text);
        AppendUtf8(text, code);
        Emit(text);
    }

    // A high surrogate from \u that no low one followed stands for a character lost.
    void DropLoneSurrogate(std::string& text) {
        if (!highSurrogate_)
            return;
        highSurrogate_.reset();
        text += kReplacement;
    }

    void Unicode(long long value) {
        unicodeFallbackLeft_ = st_.UnicodeSkip;
        // \u takes a signed 16-bit number: characters above 32767 come negative. A number
        // outside both ranges names no character.
        std::uint32_t code = 0xFFFD;
        if (value >= -32768 && value < 0)
            code = static_cast<std::uint32_t>(value + 65536);
        else if (value >= 0 && value <= 65535)
            code = static_cast<std::uint32_t>(value);
        std::string text;
        // A low surrogate completes a waiting high one. Without one it falls to the branch below
        // and becomes a replacement character.
        if (code >= 0xDC00 && code <= 0xDFFF && highSurrogate_) {
            AppendUtf8(text, 0x10000 + ((*highSurrogate_ - 0xD800) << 10) + (code - 0xDC00));
            highSurrogate_.reset();
        } else {
            DropLoneSurrogate(text);
            if (code >= 0xD800 && code <= 0xDBFF)
                highSurrogate_ = code;
            else if (code >= 0xDC00 && code <= 0xDFFF)
                text += kReplacement;
            else if (code != 0)
                AppendUtf8(text, code);
        }
        Emit(text);
    }

    // In the font table the entry's own character set applies, since its name is written in that
    // set. Elsewhere the selected font decides, or the \deff font when none is selected.
    int CurrentCodepage() const {
        if (st_.Dest == Destination::FontTable)
            return CharsetCodepage(font_.Charset, ansiCodepage_);
        const int index = st_.Char.Font >= 0 ? st_.Char.Font : defaultFont_;
        const auto it = fonts_.find(index);
        return CharsetCodepage(it != fonts_.end() ? it->second.Charset : 1, ansiCodepage_);
    }

    // The bytes of text read since the last control word, decoded in the current font's code
    // page: the two bytes of a GBK character may come as two \'hh or as \'hh and a letter.
    void FlushBytes() {
        if (pending_.empty())
            return;
        std::string text;
        DropLoneSurrogate(text);
        // Pure ASCII is the same in both code pages and in UTF-8 and is taken over as it is,
        // without looking up the font.
        if (std::all_of(pending_.begin(), pending_.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            text += pending_;
        else if (CurrentCodepage() == kCodepageGbk)
            text += DecodeGbk(pending_);
        else
            text += DecodeWestern(pending_);
        pending_.clear();
        Emit(text);
    }

    // Tries the whole text at once and goes through it piece by piece when that fails.
    std::string DecodeGbk(const std::string& bytes) {
        GbkResult whole = GbkToUtf8(bytes);
        if (!whole.Fault)
            return std::move(whole.Text);
        // Character by character, so that one bad byte costs only itself.
        std::string text;
        for (std::size_t i = 0; i < bytes.size();) {
            const auto lead = static_cast<unsigned char>(bytes[i]);
            if (lead < 0x80) {
                text += bytes[i++];
                continue;
            }
            // A byte from 0x81 to 0xFE begins a pair if another byte follows; otherwise it is
            // tried alone.
            const std::size_t length = lead >= 0x81 && lead <= 0xFE && i + 1 < bytes.size() ? 2 : 1;
            GbkResult one = GbkToUtf8(std::string_view(bytes).substr(i, length));
            if (!one.Fault && !one.Text.empty()) {
                text += one.Text;
                i += length;
            } else {
                // The offset is where reading stood at the flush, so it lies after the bad byte.
                NoteDamage(kRtfBadBytes, pos_);
                text += kReplacement;
                // Moves on by one byte even if a pair was tried, so the second byte gets its own
                // chance: a letter after a bad lead byte is kept.
                i += 1;
            }
        }
        return text;
    }

    // From 0xA0 up, and below 0x80, the byte is itself the code point: 0xE9 gives U+00E9. The
    // range between goes through the table, where an unassigned byte becomes U+FFFD.
    static std::string DecodeWestern(const std::string& bytes) {
        std::string text;
        for (char c : bytes) {
            const auto byte = static_cast<unsigned char>(c);
            std::uint32_t code = byte;
            if (byte >= 0x80 && byte < 0xA0)
                code = kWestern80[byte - 0x80] != 0 ? kWestern80[byte - 0x80] : 0xFFFD;
            AppendUtf8(text, code);
        }
        return text;
    }

    // Decoded text goes where the current destination wants it.
    void Emit(const std::string& text) {
        if (text.empty())
            return;
        switch (st_.Dest) {
            case Destination::Text:
                AppendRunText(text);
                return;
            case Destination::FontTable:
                FontNameText(text);
                return;
            case Destination::ColorTable:
                // The colour values come as control words; in the text of the table only ';'
                // matters, as the end of an entry.
                for (char c : text) {
                    if (c == ';')
                        EndColor();
                }
                return;
            case Destination::Picture:
            case Destination::Skip:
                return;
        }
    }

    // Resolves the indices to a font name and colours as the tables stand now. A font number
    // without an entry leaves FontName empty.
    RtfCharFormat CurrentFormat() const {
        const CharState& ch = st_.Char;
        RtfCharFormat format;
        format.Bold = ch.Bold;
        format.Italic = ch.Italic;
        format.Underline = ch.Underline;
        format.Strike = ch.Strike;
        format.Vertical = ch.Vertical;
        format.HalfPoints = ch.HalfPoints;
        const auto font = fonts_.find(ch.Font >= 0 ? ch.Font : defaultFont_);
        if (font != fonts_.end())
            format.FontName = font->second.Name;
        format.Color = ColorAt(ch.Color);
        format.Background = ColorAt(ch.Background);
        return format;
    }

    // Index 0 is the automatic colour whatever its entry says. An index past the table, or an
    // entry without components, also gives no colour.
    std::optional<RtfColor> ColorAt(int index) const {
        if (index <= 0 || static_cast<std::size_t>(index) >= colors_.size())
            return std::nullopt;
        return colors_[static_cast<std::size_t>(index)];
    }

    void AppendRunText(const std::string& text) {
        RtfCharFormat format = CurrentFormat();
        // Text in an unchanged format joins the run before it, so words that alter nothing do not
        // split it. A picture's run is never extended.
        if (!runs_.empty() && !runs_.back().Picture && runs_.back().Format == format) {
            runs_.back().Text += text;
            return;
        }
        runs_.push_back(RtfRun{text, std::move(format), std::nullopt});
    }

    // --- Fonts and colours ---

    void BeginFont(int index) {
        // Stores the entry before, in case it had no closing ';'.
        CommitFont();
        fontIndex_ = index;
        font_ = Font{};
    }

    void FontNameText(const std::string& text) {
        // Going byte by byte is sound in UTF-8, as no byte of a multi-byte character equals ';'.
        // Text outside an entry is dropped.
        for (char c : text) {
            if (c == ';')
                CommitFont();
            else if (fontIndex_)
                font_.Name += c;
        }
    }

    // Does nothing when no entry is open, so the ';', the next \f and the end of the table may
    // each call it. The name loses its outer spaces, and a repeated font number replaces the
    // earlier entry.
    void CommitFont() {
        if (!fontIndex_)
            return;
        const std::size_t first = font_.Name.find_first_not_of(' ');
        const std::size_t last = font_.Name.find_last_not_of(' ');
        font_.Name =
            first == std::string::npos ? std::string() : font_.Name.substr(first, last - first + 1);
        fonts_[*fontIndex_] = font_;
        // Compares with the \deff known at this moment, so \deff has to stand before the font
        // table, as it does in an RTF header.
        if (*fontIndex_ == defaultFont_)
            doc_.DefaultFontName = font_.Name;
        fontIndex_.reset();
        font_ = Font{};
    }

    void ColorComponent(std::uint8_t RtfColor::*component, long long value) {
        if (st_.Dest != Destination::ColorTable)
            return;
        // Values outside a byte are held to its ends: \red300 becomes 255.
        color_.*component = static_cast<std::uint8_t>(Clamp(value, 0, 255));
        colorComponents_ = true;
    }

    void EndColor() {
        // An entry without components is stored empty so that the numbering holds: in
        // ";\red255\green0\blue0;" entry 0 is automatic and red is entry 1.
        colors_.push_back(colorComponents_ ? std::optional<RtfColor>(color_) : std::nullopt);
        color_ = {};
        colorComponents_ = false;
    }

    // --- Paragraphs and tables ---

    RtfParagraph TakeParagraph() {
        RtfParagraph paragraph;
        const ParaState& pa = st_.Para;
        paragraph.Alignment = pa.Alignment;
        paragraph.LeftIndent = pa.LeftIndent;
        paragraph.RightIndent = pa.RightIndent;
        paragraph.FirstIndent = pa.FirstIndent;
        paragraph.SpaceBefore = pa.SpaceBefore;
        paragraph.SpaceAfter = pa.SpaceAfter;
        paragraph.Runs = std::move(runs_);
        runs_.clear();
        return paragraph;
    }

    void EndParagraph() {
        // Inside a table the paragraph goes to the open cell. The first one outside ends the
        // table, which must enter the blocks before the paragraph does.
        if (st_.Para.InTable) {
            cell_.Paragraphs.push_back(TakeParagraph());
            return;
        }
        CloseTable();
        doc_.Blocks.push_back(TakeParagraph());
    }

    void EndCell() {
        // A cell gets at least one paragraph, even when empty. If \par has just closed the last
        // one and no text followed, none is added.
        if (!runs_.empty() || cell_.Paragraphs.empty())
            cell_.Paragraphs.push_back(TakeParagraph());
        row_.Cells.push_back(std::move(cell_));
        cell_ = RtfCell{};
    }

    void EndRow() {
        // Text or paragraphs after the last \cell become a cell of their own rather than being
        // lost.
        if (!runs_.empty() || !cell_.Paragraphs.empty())
            EndCell();
        // With \trleft-108 and boundaries 2000 and 5000 the widths are 2108 and 3000. A boundary
        // left of the one before gives 0, and cells beyond the last boundary keep width 0. As this
        // happens at \row, the row's definition may stand before or after its cells.
        int left = rowLeft_;
        for (std::size_t i = 0; i < row_.Cells.size() && i < cellBounds_.size(); ++i) {
            row_.Cells[i].Width = std::max(0, cellBounds_[i] - left);
            left = cellBounds_[i];
        }
        // The first row opens the table and gives it its alignment and indent; later rows join it
        // until CloseTable.
        if (!tableOpen_) {
            table_ = RtfTable{};
            table_.Alignment = rowAlignment_;
            table_.LeftIndent = rowLeft_;
            tableOpen_ = true;
        }
        table_.Borders = table_.Borders || rowBorders_;
        table_.Rows.push_back(std::move(row_));
        row_ = RtfRow{};
        rowBorders_ = false;
    }

    void CloseTable() {
        // A row that was begun but had no \row is ended first, so its cells reach the table.
        if (!row_.Cells.empty() || !cell_.Paragraphs.empty())
            EndRow();
        if (!tableOpen_)
            return;
        doc_.Blocks.push_back(std::move(table_));
        table_ = RtfTable{};
        tableOpen_ = false;
    }

    // Completes what the input left open. Remaining runs become a cell or a paragraph, and then an
    // open table is stored as the last block.
    void EndOfDocument() {
        highSurrogate_.reset();
        if (!runs_.empty()) {
            if (st_.Para.InTable || !cell_.Paragraphs.empty())
                EndCell();
            else
                EndParagraph();
        }
        CloseTable();
    }

    // --- Pictures ---

    void BeginPicture() {
        st_.Dest = Destination::Picture;
        st_.OwnsPicture = true;
        picture_ = RtfPicture{};
        pictureFormat_.reset();
        pictureSupported_ = true;
        pictureHalfByte_ = -1;
        pictureCut_ = false;
        pictureGoalWidth_ = pictureGoalHeight_ = 0;
        pictureScaleX_ = pictureScaleY_ = 100;
    }

    void PictureFormat(RtfPictureFormat format) {
        if (st_.Dest != Destination::Picture)
            return;
        pictureFormat_ = format;
    }

    void PictureHexDigit(char c) {
        const int value = HexValue(c);
        if (value < 0)
            return;  // white space between the digits
        // The first digit of a pair waits here: "8" then "9" gives 8 * 16 + 9 = 0x89. A pair may
        // be split by white space or line ends.
        if (pictureHalfByte_ < 0) {
            pictureHalfByte_ = value;
            return;
        }
        picture_.Bytes += static_cast<char>(pictureHalfByte_ * 16 + value);
        pictureHalfByte_ = -1;
    }

    void PictureByte(char byte) { picture_.Bytes += byte; }

    // Raw data begins at pos_, directly after the one space that ControlWord took. The length is
    // cut to what the input still holds, and pos_ moves past the data whether it is kept or not.
    void BinaryData(long long count) {
        const std::size_t available = in_.size() - pos_;
        std::size_t length = count > 0 ? static_cast<std::size_t>(std::min<long long>(
                                             count, static_cast<long long>(available)))
                                       : 0;
        if (count > 0 && static_cast<std::size_t>(count) > available) {
            NoteDamage(kRtfCutOffPicture, in_.size());
            pictureCut_ = true;
        }
        // Outside a picture that is shown, the data is passed over without being stored.
        if (!Skipping() && st_.Dest == Destination::Picture)
            picture_.Bytes.append(in_.substr(pos_, length));
        pos_ += length;
    }

    void EndPicture() {
        // An odd number of digits means that the data broke off, and such a picture is not shown.
        if (pictureHalfByte_ >= 0) {
            NoteDamage(kRtfCutOffPicture, pos_);
            pictureCut_ = true;
        }
        // A picture whose format was not named as PNG or JPEG, or that has no data, is left out
        // without noting damage.
        if (!pictureSupported_ || !pictureFormat_ || picture_.Bytes.empty() || pictureCut_)
            return;
        picture_.Format = *pictureFormat_;
        // The goal size times the percentage, rounded down: 3000 twips at 50 percent give 1500.
        // Without a goal the result stays 0, the picture's own size.
        picture_.Width = pictureGoalWidth_ * pictureScaleX_ / 100;
        picture_.Height = pictureGoalHeight_ * pictureScaleY_ / 100;
        doc_.Pictures.push_back(std::move(picture_));
        picture_ = RtfPicture{};
        // The picture stands in the text of the group around it.
        RtfRun run;
        run.Format = CurrentFormat();
        // The index is that of the picture just added, so the push above must come first.
        run.Picture = doc_.Pictures.size() - 1;
        runs_.push_back(std::move(run));
    }

    // A view of the caller's bytes, which must stay in place while Run works.
    std::string_view in_;
    std::size_t pos_ = 0;
    bool finished_ = false;

    // The state of the group being read; stack_ holds those of the groups around it.
    GroupState st_;
    std::vector<GroupState> stack_;
    int skippedDepth_ = 0;  // groups below kRtfMaxDepth, passed over
    int unicodeFallbackLeft_ = 0;
    std::optional<std::uint32_t> highSurrogate_;
    std::string pending_;  // text bytes not yet decoded

    int ansiCodepage_ = kCodepageWestern;
    int defaultFont_ = 0;
    std::map<int, Font> fonts_;
    std::optional<int> fontIndex_;  // the font table entry being read
    Font font_;
    // Empty entries are automatic colours and keep their index.
    std::vector<std::optional<RtfColor>> colors_;
    RtfColor color_;
    bool colorComponents_ = false;

    RtfDocument doc_;
    std::vector<RtfRun> runs_;  // of the paragraph being read
    RtfCell cell_;
    RtfRow row_;
    RtfTable table_;
    // True between a table's first \row and CloseTable; table_ means nothing otherwise.
    bool tableOpen_ = false;
    std::vector<int> cellBounds_;  // \cellx of the row being defined
    int rowLeft_ = 0;
    RtfAlignment rowAlignment_ = RtfAlignment::Left;
    bool rowBorders_ = false;

    RtfPicture picture_;
    std::optional<RtfPictureFormat> pictureFormat_;
    bool pictureSupported_ = true;
    // The first hexadecimal digit of a byte, or -1 when none waits.
    int pictureHalfByte_ = -1;
    bool pictureCut_ = false;
    int pictureGoalWidth_ = 0;
    int pictureGoalHeight_ = 0;
    int pictureScaleX_ = 100;
    int pictureScaleY_ = 100;

    unsigned damage_ = kRtfIntact;
    std::size_t firstDamage_ = 0;
};

}  // namespace

// NotRtf is the one failure. Damaged RTF still yields a document, with the damage given beside it.
RtfReadResult ReadRtf(std::string_view bytes) {
    return Reader(bytes).Run();
}

}  // namespace zelk
