#!/usr/bin/env python3
"""Writes the two explanation pages of the suite, res/suite/Image/Rljs.RTF (容量计算说明) and
res/suite/Image/dxfhqd.RTF (单相设备负荷确定说明), as a Chinese word processor writes RTF: code
page 936, every Chinese character as two \\'hh bytes of GBK, fonts with \\fcharset134, tables
with cell borders.

The page view does not wrap lines, so paragraphs are broken here into lines that fit the view of
the explanation dialog. Inline markup in the texts: _{x} subscript, ^{x} superscript, **x** bold.
Every number is computed below from its formula, so that text and arithmetic cannot disagree.

Usage: scripts/explain_pages.py [output folder, default res/suite/Image]
"""

import math
import os
import re
import sys
from decimal import ROUND_HALF_UP, Decimal

# The view of the explanation dialog is about 570 pixels wide inside its scroll bar: 8550 twips;
# a margin stays free.
LINE_TWIPS = 7800
BODY_SIZE = 21  # half points: 10.5 pt, the size of Chinese body text
CJK_TWIPS = BODY_SIZE * 10  # a Chinese character is one em wide
ASCII_TWIPS = BODY_SIZE * 10 * 0.55  # Latin letters and digits, a little over half an em

SQRT3 = math.sqrt(3.0)


def fixed(value, places=2):
    """The value with `places` decimals, halves rounded away from zero (as designers round)."""
    quantum = Decimal(1).scaleb(-places)
    text = str(Decimal(repr(value)).quantize(quantum, rounding=ROUND_HALF_UP))
    return text


def num(value, places=2):
    """Like fixed, without a fraction that is zero: 30.00 → 30, 12.50 → 12.5."""
    text = fixed(value, places)
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    return text


def short(value, places=2):
    """Like fixed, without trailing zeros: 1.00 → 1.0, 0.80 → 0.8."""
    text = fixed(value, places)
    if "." in text:
        text = text.rstrip("0")
        if text.endswith("."):
            text += "0"
    return text


# ---------------------------------------------------------------- RTF writing


# Characters the pages use that GBK cannot hold, with the ASCII character that stands for each.
GBK_FALLBACK = {"−": "-"}


def encode_text(text):
    out = []
    for ch in text:
        if ch in "\\{}":
            out.append("\\" + ch)
        elif ch == "\t":
            out.append("\\tab ")
        elif ord(ch) < 0x80:
            out.append(ch)
        elif ch in GBK_FALLBACK:
            # GBK has no such character: RTF's Unicode escape, with the ASCII fallback that
            # \uc1 announces for readers without Unicode.
            out.append("\\u%d%s" % (ord(ch), GBK_FALLBACK[ch]))
        else:
            out.append("".join("\\'%02x" % b for b in ch.encode("gbk")))
    return "".join(out)


TOKEN = re.compile(r"(_\{[^}]*\}|\^\{[^}]*\}|\*\*[^*]+\*\*)")


def runs(text):
    """(kind, text) pieces of a marked-up text: kind is '', 'sub', 'super' or 'b'."""
    pieces = []
    for part in TOKEN.split(text):
        if not part:
            continue
        if part.startswith("_{"):
            pieces.append(("sub", part[2:-1]))
        elif part.startswith("^{"):
            pieces.append(("super", part[2:-1]))
        elif part.startswith("**"):
            pieces.append(("b", part[2:-2]))
        else:
            pieces.append(("", part))
    return pieces


def char_twips(ch, kind):
    width = ASCII_TWIPS if ord(ch) < 0x2000 or ch in "·√" else CJK_TWIPS
    return width * (0.7 if kind in ("sub", "super") else 1.0)


NO_LINE_START = set("，。、；：？！）》”’%·")
NO_LINE_END = set("（《“‘")


OPERATORS = set("=<>≤≥×÷+−-/·")
UNIT_WORDS = {"kW", "kvar", "kVA", "kV", "A", "min"}


def is_latin(text):
    return bool(text) and not text.isspace() and ord(text[0]) < 0x2000


def breaks_before(units, index):
    """Whether a line may begin at units[index] (a space there is left at the end of the line
    before). Formulas and a number with its unit stay on one line where a break elsewhere will
    do: a line breaks at a space between words, before a Chinese character, or anywhere as a
    last resort."""
    kind, unit = units[index]
    before = units[index - 1][1] if index > 0 else ""
    after = units[index + 1][1] if index + 1 < len(units) else ""
    if kind in ("sub", "super") or unit[0] in NO_LINE_START or (before and before[-1] in NO_LINE_END):
        return False
    if unit.isspace():
        return before not in OPERATORS and after not in OPERATORS and after not in UNIT_WORDS
    if before.isspace():
        return False  # a line breaks at the space itself
    return not (is_latin(unit) and (is_latin(before) or units[index - 1][0] != ""))


def width_of(units):
    return sum(sum(char_twips(ch, kind) for ch in text) for kind, text in units)


def wrap(pieces, first_twips, rest_twips):
    """Lines of (kind, text) pieces, each no wider than its room, broken where breaks_before
    allows; a space at a break stays, unseen, at the end of its line, so that the paragraph's text
    is whole without its line breaks."""
    units = []  # (kind, text) units that must not be split
    for kind, text in pieces:
        for unit in re.findall(r"[A-Za-z0-9.+\-−=<:;()/×÷√·%εφ\[\]]+|\s+|.", text):
            units.append((kind, unit))
    while units and units[0][1].isspace():
        units.pop(0)
    lines, start, room = [], 0, first_twips
    index = start
    while index < len(units):
        if width_of(units[start:index + 1]) <= room or index == start:
            index += 1
            continue
        # units[index] does not fit: break at the last place allowed on this line.
        at = next((i for i in range(index, start, -1) if breaks_before(units, i)), index)
        if units[at][1].isspace():
            lines.append(units[start:at + 1])
            start = at + 1
        else:
            lines.append(units[start:at])
            start = at
        index, room = start, rest_twips
    if start < len(units):
        lines.append(units[start:])
    return lines


def rtf_pieces(pieces):
    out = []
    for kind, text in pieces:
        if kind == "":
            out.append(encode_text(text))
        else:
            control = {"sub": "\\sub", "super": "\\super", "b": "\\b"}[kind]
            out.append("{" + control + " " + encode_text(text) + "}")
    return "".join(out)


class Page:
    def __init__(self):
        self.body = []

    def paragraph(self, text, left=0, first=0, before=0, after=60, align="\\ql", size=BODY_SIZE,
                  bold=False, color=0):
        room = LINE_TWIPS - left
        lines = wrap(runs(text), room - first, room)
        content = "\\line ".join(rtf_pieces(line) for line in lines)
        style = "\\b" if bold else "\\b0"
        colour = "\\cf%d" % color if color else "\\cf0"
        self.body.append(
            "\\pard%s\\li%d\\fi%d\\sb%d\\sa%d\\f0\\fs%d%s%s %s\\par\n"
            % (align, left, first, before, after, size, style, colour, content))

    def title(self, text):
        self.paragraph(text, align="\\qc", size=28, bold=True, after=200, color=2)

    def heading(self, text):
        self.paragraph(text, before=160, after=80, size=21, bold=True, color=2)

    def text(self, text):
        self.paragraph(text, first=2 * CJK_TWIPS)

    def item(self, label, text):
        """A numbered or bulleted item with a hanging indent."""
        indent = 2 * CJK_TWIPS
        self.paragraph(label + text, left=indent, first=-indent, after=40)

    def formula(self, text, left=2 * CJK_TWIPS):
        """A formula on a line of its own: never broken, so keep it short."""
        self.body.append("\\pard\\ql\\li%d\\sa40\\f0\\fs%d\\b0\\cf3 %s\\par\n"
                         % (left, BODY_SIZE, rtf_pieces(runs(text))))

    def blank(self):
        self.body.append("\\pard\\sa0\\f0\\fs%d\\par\n" % BODY_SIZE)

    def table(self, widths, rows, header_rows=1, align="\\qc"):
        """Rows of cell texts; widths in twips. Header rows are bold."""
        border = "".join("\\clbrdr%s\\brdrs\\brdrw10" % side for side in "tlbr")
        for number, row in enumerate(rows):
            definition = "\\trowd\\trgaph60\\trleft60\\trqc"
            right = 60
            for width in widths:
                right += width
                definition += "%s\\clvertalc\\cellx%d" % (border, right)
            cells = []
            for text in row:
                bold = "\\b" if number < header_rows else "\\b0"
                cells.append("\\pard\\intbl%s\\f0\\fs%d%s %s\\cell"
                             % (align, BODY_SIZE, bold, rtf_pieces(runs(text))))
            self.body.append(definition + "\n" + "\n".join(cells) + "\n\\row\n")
        self.body.append("\\pard\\sa60\\par\n")

    def rtf(self):
        fonts = ("{\\fonttbl{\\f0\\fnil\\fcharset134 %s;}{\\f1\\froman\\fcharset0 Times New Roman;}"
                 "{\\f2\\fnil\\fcharset134 %s;}}" % (encode_text("宋体"), encode_text("黑体")))
        colours = "{\\colortbl ;\\red0\\green0\\blue0;\\red0\\green51\\blue102;\\red128\\green0\\blue0;}"
        head = ("{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052" + fonts + "\n"
                + colours + "\n{\\*\\generator zelk explain_pages.py;}\n"
                "\\viewkind4\\uc1\\pard\\lang2052\\f0\\fs%d\n" % BODY_SIZE)
        return (head + "".join(self.body) + "}\n").replace("\n", "\r\n").encode("ascii")


# ---------------------------------------------------------------- 容量计算说明


HANDBOOK = "《工业与民用供配电设计手册》（第四版）"


def capacity_page():
    page = Page()
    page.title("用电设备容量的确定")
    page.text("设备容量P_{s}（kW）是需用系数法负荷计算的基础数据：一组用电设备的设备容量是该组"
              "各台设备的设备容量之和，计算负荷P_{js} = K_{x}·P_{s}由它求得。设备容量并不总是铭牌"
              "上的额定功率，应按设备的工作制确定。")

    page.heading("一、按工作制确定设备容量")
    page.item("1．", "长期连续工作制设备（通风机、水泵、空压机、电阻炉、照明等）：设备容量等于"
              "铭牌额定功率，P_{s} = P_{e}。")
    page.item("2．", "短时工作制设备（机床辅助电动机、闸门电动机等）：设备容量也等于铭牌额定功率，"
              "P_{s} = P_{e}。")
    page.item("3．", "反复短时工作制设备（电焊机、吊车电动机等）：铭牌功率是在某一负载持续率下的"
              "额定值，计算时必须换算到统一规定的负载持续率下，见下文。")

    page.heading("二、负载持续率（暂载率）")
    page.text("负载持续率ε是一个工作周期内工作时间所占的比例：")
    page.formula("ε = t / T × 100% = t / (t + t_{0}) × 100%")
    page.text("式中t为工作时间，t_{0}为停歇时间，T为工作周期（一般不超过10 min）。吊车电动机"
              "的标准负载持续率有15%、25%、40%、60%四种，电焊设备的标准负载持续率有50%、65%、"
              "75%、100%四种。")
    page.text("同一设备在不同负载持续率下工作时，按发热相等的条件，其输出功率与负载持续率的平方根"
              "成反比：负载持续率为ε_{e}时的额定功率P_{e}，换算到负载持续率ε时为")
    page.formula("P_{s} = P_{e}·√(ε_{e} / ε)")
    page.text("公式中的负载持续率以小数代入，如25%写作0.25，100%写作1。")

    page.heading("三、换算公式")
    page.table(
        [2700, 1200, 3900],
        [["设备组", "换算到", "设备容量"],
         ["电焊机及电焊变压器", "ε = 100%", "P_{s} = S_{e}·cosφ·√ε_{e}"],
         ["吊车电动机（传统规定）", "ε = 25%", "P_{s} = P_{e}·√(ε_{e}/0.25) = 2P_{e}·√ε_{e}"],
         ["吊车电动机（手册第四版）", "ε = 100%", "P_{s} = P_{e}·√ε_{e}"],
         ["一般情况", "ε", "P_{s} = P_{e}·√(ε_{e}/ε)"]])
    page.text("式中：P_{e}为铭牌额定功率（kW）；S_{e}为电焊机铭牌额定视在功率（kVA）；ε_{e}为与"
              "铭牌额定值对应的负载持续率；cosφ为电焊机的额定功率因数。")
    page.text("需用系数法的传统做法把吊车电动机换算到ε = 25%%。%s把反复短时工作制电动机统一换算"
              "到ε = 100%%，并指出需用系数应与所用的换算方法相对应选取。两种换算结果相差一倍，"
              "选用需用系数时务必注意。" % HANDBOOK)

    page.heading("四、计算示例")
    crane_pe, crane_eps = 40.0, 0.40
    at25 = crane_pe * math.sqrt(crane_eps / 0.25)
    at100 = crane_pe * math.sqrt(crane_eps)
    page.item("例1　", "某机修车间吊车电动机，铭牌P_{e} = 40 kW，ε_{e} = 40%。换算到ε = 25%：")
    page.formula("P_{s} = 40 × √(0.40/0.25) = 40 × %s = %s kW"
                 % (fixed(math.sqrt(crane_eps / 0.25), 3), fixed(at25, 1)))
    page.paragraph("换算到ε = 100%：", left=2 * CJK_TWIPS, after=40)
    page.formula("P_{s} = 40 × √0.40 = 40 × %s = %s kW"
                 % (fixed(math.sqrt(crane_eps), 4), fixed(at100, 1)))
    se, eps, cos = 30.0, 0.60, 0.5
    weld = se * cos * math.sqrt(eps)
    page.item("例2　", "电焊变压器S_{e} = 30 kVA，ε_{e} = 60%，cosφ = 0.5，换算到ε = 100%：")
    page.formula("P_{s} = 30 × 0.5 × √0.60 = 15 × %s = %s kW" % (fixed(math.sqrt(eps), 4),
                                                                   fixed(weld, 2)))
    each_se, each_eps, each_cos, count = 22.0, 0.65, 0.6, 3
    # Each unit's capacity is kept to two decimals, as the program keeps it; the group is the sum
    # of those.
    each = float(fixed(each_se * each_cos * math.sqrt(each_eps), 2))
    page.item("例3　", "某车间有3台电焊机，每台S_{e} = 22 kVA，ε_{e} = 65%，cosφ = 0.6。每台")
    page.formula("P_{s} = 22 × 0.6 × √0.65 = 13.2 × %s = %s kW" % (fixed(math.sqrt(each_eps), 4),
                                                                     fixed(each, 2)))
    page.formula("该组设备容量P_{s} = 3 × %s = %s kW" % (fixed(each, 2), fixed(count * each, 2)))

    page.heading("五、注意事项")
    page.item("1．", "备用设备的容量不计入设备容量。")
    page.item("2．", "消防用电设备（消防水泵、排烟风机等）平时不工作，一般不计入正常运行时的计算"
              "负荷，火灾时的负荷另行核算。")
    page.item("3．", "不同时使用的季节性负荷（如冬季采暖和夏季制冷），取其中较大者计入。")
    page.item("4．", "气体放电灯的设备容量应计入镇流器的功率损耗。")
    page.item("5．", "单相用电设备的容量按“单相设备负荷确定说明”换算为等效三相容量。")

    page.heading("六、在本程序中")
    page.text("在主对话框的“设备容量Ps”中填入换算后的设备容量P_{s}。反复短时工作制设备可按“<-容量"
              "计算”：在“容量计算”对话框中选“反复短时工作制”，选择用电设备组（电焊机组或吊车"
              "电动机组），输入“已知暂载率εe”、“已知额定容量Pe或Se”和“换算暂载率ε”（电焊机组"
              "默认为1，吊车电动机组默认为0.25），电焊机组还要输入"
              "“功率因数Cosφ”，按“计算”得出“换算设备容量Ps”，再按“确认”。P_{s}填回当前设备组；"
              "电焊机组的功率因数同时填入主对话框的“功率因数Cosφ”。")
    page.text("长期和短时工作制设备在该对话框中直接输入“额定容量Pe”即可。负载持续率以小数输入，"
              "0.25表示25%。")
    return page


# ---------------------------------------------------------------- 单相设备负荷确定说明


def coefficients(cos_phi):
    phi = math.acos(cos_phi)
    base = SQRT3 * cos_phi
    return (math.cos(phi - math.pi / 6) / base, math.cos(phi + math.pi / 6) / base,
            math.sin(phi - math.pi / 6) / base, math.sin(phi + math.pi / 6) / base)


def signed(text):
    """A number's text with a typographic minus sign."""
    return text.replace("-", "−")


# The conversion coefficients as the handbook publishes them, which designers check against:
# p(ab)a, p(ab)b, q(ab)a, q(ab)b for each cosφ.
PUBLISHED_COS = [0.35, 0.4, 0.5, 0.6, 0.65, 0.7, 0.8, 0.9, 1.0]
PUBLISHED = {
    0.35: ("1.27", "-0.27", "1.05", "1.63"),
    0.4: ("1.17", "-0.17", "0.86", "1.44"),
    0.5: ("1.0", "0", "0.58", "1.16"),
    0.6: ("0.89", "0.11", "0.38", "0.96"),
    0.65: ("0.84", "0.16", "0.30", "0.88"),
    0.7: ("0.8", "0.2", "0.22", "0.8"),
    0.8: ("0.72", "0.28", "0.09", "0.67"),
    0.9: ("0.64", "0.36", "-0.05", "0.53"),
    1.0: ("0.5", "0.5", "-0.29", "0.29"),
}
COEFFICIENT_NAMES = ["p_{(ab)a}", "p_{(ab)b}", "q_{(ab)a}", "q_{(ab)b}"]


def rounding_differences():
    """(cosφ, [(name, formula value rounded), ...]) where the formula rounds to another value."""
    differences = []
    for cos_phi in PUBLISHED_COS:
        found = []
        for name, published, value in zip(COEFFICIENT_NAMES, PUBLISHED[cos_phi],
                                          coefficients(cos_phi)):
            rounded = fixed(value) if abs(value) > 1e-9 else "0"
            assert abs(float(published) - value) < 0.0101, (cos_phi, name)
            if Decimal(rounded) != Decimal(published):
                found.append((name, rounded))
        if found:
            differences.append((cos_phi, found))
    return differences


def single_phase_page():
    page = Page()
    page.title("单相用电设备负荷的确定")
    page.text("单相用电设备（单相电焊机、电热器、照明等）接于相电压（相负荷）或线电压（线间负荷）。"
              "它们应尽可能均衡地分配在三相上，使各相负荷接近平衡。")

    page.heading("一、15%的规定")
    page.text("教材的表述：单相设备的总容量不超过三相设备总容量的15%时，可按三相平衡负荷考虑，"
              "单相设备容量直接与三相设备容量相加。")
    page.text("JGJ 16-2008《民用建筑电气设计规范》第3.5.5条以计算容量表述：单相负荷的总计算容量"
              "小于三相负荷总计算容量的15%时，全部按三相负荷计算。")
    page.text("超过15%时，应把单相负荷换算为等效三相负荷P_{d}，再与三相负荷相加。")

    page.heading("二、换算的对象是计算功率")
    page.text("换算针对的是计算功率：在需用系数法中，先求出每一单相用电设备组的计算功率"
              "K_{x}·P_{e}，再按下面的方法换算。只有线间负荷（或相负荷）是同一种设备时，才可以"
              "直接用设备容量换算，得出的是该种设备的等效三相设备容量。")
    page.text("由计算功率换算得到的等效三相负荷已含各组的需用系数，在本程序中作为一组设备输入，"
              "需用系数K_{x} = 1。")

    page.heading("三、只有相负荷")
    page.text("等效三相负荷取最大一相负荷的3倍：")
    page.formula("P_{d} = 3P_{mφ}")
    page.text("式中P_{mφ}为最大一相的单相负荷（kW）。")

    page.heading("四、只有线间负荷")
    page.item("1．", "只有接于同一线电压的线间负荷时：P_{d} = √3·P_{UV}")
    page.item("2．", "线间负荷接于不同的线电压时，先把各线间负荷按所接线电压分别相加，设P_{UV} ≥ "
              "P_{VW} ≥ P_{WU}，则")
    page.formula("P_{d} = √3·P_{UV} + (3 − √3)·P_{VW}")
    page.text("当P_{UV} = P_{VW}时，P_{d} = 3P_{UV}。")

    page.heading("五、既有线间负荷又有相负荷")
    page.text("先用换算系数把各线间负荷分配到它所接的两相上，与各相的相负荷相加，得出各相的有功和"
              "无功负荷，例如U相：")
    page.formula("P_{U} = p_{(UV)U}·P_{UV} + p_{(WU)U}·P_{WU} + P_{U0}", left=2 * CJK_TWIPS)
    page.formula("Q_{U} = q_{(UV)U}·P_{UV} + q_{(WU)U}·P_{WU} + Q_{U0}", left=2 * CJK_TWIPS)
    page.text("V相、W相依此类推（V相用P_{VW}、P_{UV}，W相用P_{WU}、P_{VW}）。P_{U0}、Q_{U0}为接于"
              "U相的相负荷。取有功负荷最大的一相，其3倍即为等效三相负荷：")
    page.formula("P_{d} = 3P_{mφ}，Q_{d} = 3Q_{mφ}")
    page.text("换算系数p、q由线间负荷的功率因数决定，见下节。")

    page.heading("六、线间负荷换算为相负荷的换算系数")
    page.text("线间负荷ab（UV、VW或WU）分配到前一相a（U、V或W）和后一相b（V、W或U）的系数为")
    page.formula("p_{(ab)a} = cos(φ − 30°) / (√3·cosφ)")
    page.formula("p_{(ab)b} = cos(φ + 30°) / (√3·cosφ)")
    page.formula("q_{(ab)a} = sin(φ − 30°) / (√3·cosφ)")
    page.formula("q_{(ab)b} = sin(φ + 30°) / (√3·cosφ)")
    table = [["cosφ"] + [short(v) for v in PUBLISHED_COS]]
    for row, name in enumerate(COEFFICIENT_NAMES):
        table.append([name] + [signed(PUBLISHED[v][row]) for v in PUBLISHED_COS])
    page.table([1000] + [740] * len(PUBLISHED_COS), table)
    differences = rounding_differences()
    count = sum(len(found) for _, found in differences)
    listed = "；".join(
        "cosφ = %s时%s为%s" % (short(cos_phi), "、".join(name for name, _ in found),
                              "、".join(signed(value) for _, value in found))
        for cos_phi, found in differences)
    page.text("表中是设计手册所列的数值，设计人员据以核对。按上面的公式计算并"
              "取两位小数时，%d个数值中有%d个与手册相差0.01：%s。这些差别对计算结果的影响可以"
              "忽略。" % (4 * len(PUBLISHED_COS), count, listed))
    page.text("p_{(ab)a} + p_{(ab)b} = 1，即线间负荷的有功功率全部分配到两相上。cosφ < 0.5时"
              "p_{(ab)b}为负：线间负荷使后一相的有功负荷减小。")

    page.heading("七、计算示例")
    three, single = 200.0, 24.0
    page.item("例1　", "三相负荷的总计算容量%s kW，单相负荷的总计算容量%s kW：%s/%s = %s%% < 15%%，"
              "单相负荷按三相负荷计算，与三相设备一样分组输入即可。"
              % (num(three), num(single), num(single), num(three), num(single / three * 100, 1)))
    three = 100.0
    u, v, w, heater_kx = 10.0, 8.0, 6.0, 0.8
    share = heater_kx * (u + v + w)
    page.item("例2　", "三相负荷的总计算容量%s kW；另有同一种单相设备（电热器，K_{x} = %s，"
              "cosφ = 1）接于相电压：U相%s kW，V相%s kW，W相%s kW。其计算容量%s × %s = %s kW，"
              "为三相的%s%%，超过15%%。因是同一种设备，可以按设备容量换算：等效三相设备容量"
              "P_{d} = 3 × %s = %s kW，作为一组输入：P_{s} = %s kW，K_{x} = %s，cosφ = 1。"
              % (num(three), short(heater_kx), num(u), num(v), num(w), short(heater_kx),
                 num(u + v + w), num(share), num(share / three * 100, 1), num(max(u, v, w)),
                 num(3 * max(u, v, w)), num(3 * max(u, v, w)), short(heater_kx)))
    p_uv, p_vw = 20.0, 12.0
    pd = SQRT3 * p_uv + (3 - SQRT3) * p_vw
    page.item("例3　", "只有线间负荷（均为计算功率K_{x}·P_{e}）：P_{UV} = %s kW，P_{VW} = %s kW，"
              "P_{WU} = 8 kW。" % (num(p_uv), num(p_vw)))
    page.formula("P_{d} = √3 × %s + (3 − √3) × %s = %s + %s = %s kW"
                 % (num(p_uv), num(p_vw), fixed(SQRT3 * p_uv), fixed((3 - SQRT3) * p_vw),
                    fixed(pd)))
    page.paragraph("作为一组输入：P_{s} = %s kW，K_{x} = 1。" % fixed(pd), left=2 * CJK_TWIPS,
                   after=40)

    welder_kx, welder_cos, pe_uv, pe_vw = 0.5, 0.4, 40.0, 20.0
    heat_kx, pe_u, pe_v, pe_w = 0.8, 10.0, 15.0, 10.0
    page.item("例4　", "自动弧焊变压器（K_{x} = %s，cosφ = %s）接于线电压：UV间P_{e} = %s kW，"
              "VW间P_{e} = %s kW（已换算到ε = 100%%）；电热器（K_{x} = %s，cosφ = 1）接于相电压："
              "U相%s kW，V相%s kW，W相%s kW。"
              % (short(welder_kx), short(welder_cos), num(pe_uv), num(pe_vw), short(heat_kx),
                 num(pe_u), num(pe_v), num(pe_w)))
    p_uv, p_vw = welder_kx * pe_uv, welder_kx * pe_vw
    u0, v0, w0 = heat_kx * pe_u, heat_kx * pe_v, heat_kx * pe_w
    page.paragraph("先求各组的计算功率K_{x}·P_{e}：P_{UV} = %s × %s = %s kW，P_{VW} = %s × %s = "
                   "%s kW；P_{U0} = %s × %s = %s kW，P_{V0} = %s × %s = %s kW，P_{W0} = %s × %s = "
                   "%s kW。"
                   % (short(welder_kx), num(pe_uv), num(p_uv), short(welder_kx), num(pe_vw),
                      num(p_vw), short(heat_kx), num(pe_u), num(u0), short(heat_kx), num(pe_v),
                      num(v0), short(heat_kx), num(pe_w), num(w0)),
                   left=2 * CJK_TWIPS, after=40)
    pa, pb, qa, qb = PUBLISHED[welder_cos]
    page.paragraph("cosφ = %s时查表：p_{(ab)a} = %s，p_{(ab)b} = %s，q_{(ab)a} = %s，"
                   "q_{(ab)b} = %s。" % (short(welder_cos), pa, signed(pb), qa, qb),
                   left=2 * CJK_TWIPS, after=40)
    pa, pb, qa, qb = (float(c) for c in (pa, pb, qa, qb))

    def term(coefficient, load):
        text = num(coefficient)
        return ("(%s)" % signed(text) if coefficient < 0 else text) + " × " + num(load)

    phases = [
        ("U", "%s + %s" % (term(pa, p_uv), num(u0)), pa * p_uv + u0, term(qa, p_uv), qa * p_uv),
        ("V", "%s + %s + %s" % (term(pa, p_vw), term(pb, p_uv), num(v0)),
         pa * p_vw + pb * p_uv + v0, "%s + %s" % (term(qa, p_vw), term(qb, p_uv)),
         qa * p_vw + qb * p_uv),
        ("W", "%s + %s" % (term(pb, p_vw), num(w0)), pb * p_vw + w0, term(qb, p_vw), qb * p_vw),
    ]
    rows = [["相", "有功负荷P（kW）", "无功负荷Q（kvar）"]]
    for name, p_text, p_value, q_text, q_value in phases:
        rows.append([name, "%s = %s" % (p_text, num(p_value)), "%s = %s" % (q_text, num(q_value))])
    page.table([700, 3700, 3300], rows)
    top = max(phases, key=lambda item: item[2])
    pd, qd = 3 * top[2], 3 * top[4]
    page.text("有功负荷最大的是%s相，等效三相负荷为" % top[0])
    page.formula("P_{d} = 3 × %s = %s kW，Q_{d} = 3 × %s = %s kvar"
                 % (num(top[2]), num(pd), num(top[4]), num(qd)))
    sd = math.hypot(pd, qd)
    cos_d = float(fixed(pd / sd, 3))
    page.formula("cosφ = P_{d} / √(P_{d}^{2} + Q_{d}^{2}) = %s / %s = %s"
                 % (num(pd), fixed(sd), fixed(cos_d, 3)))
    qjs = pd * math.sqrt(1 - cos_d * cos_d) / cos_d
    page.text("在本程序中把它作为一组设备输入：P_{s} = %s kW，K_{x} = 1（各组的需用系数已计入），"
              "cosφ = %s。程序算出P_{js} = %s kW，Q_{js} = %s kvar。"
              % (num(pd), fixed(cos_d, 3), fixed(pd), fixed(qjs)))

    page.heading("八、在本程序中")
    page.text("本程序的一次计算或者全部为三相（额定电压0.38 kV，I_{js} = S_{js}/(√3·U_{e})），"
              "或者全部为单相（0.22 kV，I_{js} = S_{js}/U_{e}），“用电设备”的三相、单相随所选"
              "电压而定。三相系统中的单相设备，应先按上述方法确定等效三相负荷，再作为一组设备"
              "输入：由计算功率换算时P_{s}填P_{d}，K_{x}填1，cosφ填P_{d}/S_{d}。")
    return page


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "res", "suite", "Image")
    os.makedirs(folder, exist_ok=True)
    for name, page in (("Rljs.RTF", capacity_page()), ("dxfhqd.RTF", single_phase_page())):
        with open(os.path.join(folder, name), "wb") as out:
            out.write(page.rtf())


if __name__ == "__main__":
    main()
