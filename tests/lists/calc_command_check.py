#!/usr/bin/python3
"""zelk calc as a designer runs it, without a display: a 200-group list in, the spreadsheet read
back with openpyxl (numbers, formulas, and the formulas' totals equal to the program's), the
PDF's text read back with pdftotext, and the exit statuses of the program itself.

Usage: calc_command_check.py ZELK SCRATCH_DIR
"""
import math
import os
import random
import re
import shutil
import subprocess
import sys
import unittest
import zipfile

import openpyxl

ZELK = sys.argv[1] if len(sys.argv) > 1 else "zelk"
SCRATCH = sys.argv[2] if len(sys.argv) > 2 else "/tmp/zelk-calc-check"
GROUPS = 200
HEADER = ["序号", "设备容量Ps(kW)", "需用系数Kx", "功率因数cosφ", "tanφ",
          "有功Pjs(kW)", "无功Qjs(kvar)", "视在Sjs(kVA)", "电流Ijs(A)"]


def run(*args):
    """Runs zelk with no display at all, as on a build server."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    return subprocess.run([ZELK, *args], capture_output=True, text=True, env=env, timeout=120)


def run_broken_platform(*args):
    """Runs a copy of zelk whose qt.conf points Qt at a plugin folder without any platform, as on
    an installation that lacks the offscreen plugin."""
    folder = path("broken-qt")
    os.makedirs(os.path.join(folder, "plugins"), exist_ok=True)
    shutil.copy(ZELK, os.path.join(folder, "zelk"))
    with open(os.path.join(folder, "qt.conf"), "w") as f:
        f.write(f"[Paths]\nPlugins={os.path.join(folder, 'plugins')}\n")
    here = os.path.dirname(os.path.abspath(ZELK))
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_PLUGIN_PATH",
                        "QT_QPA_PLATFORM_PLUGIN_PATH")}
    env["LD_LIBRARY_PATH"] = os.pathsep.join(
        [here, os.path.join(here, "..", "lib"), env.get("LD_LIBRARY_PATH", "")])
    return subprocess.run([os.path.join(folder, "zelk"), *args], capture_output=True, text=True,
                          env=env, timeout=120)


def path(name):
    return os.path.join(SCRATCH, name)


def write_list():
    rng = random.Random(12)
    lines = ["设备容量Ps(kW),需用系数Kx,功率因数cosφ"]
    for _ in range(GROUPS):
        ps = round(rng.uniform(0.5, 300), rng.choice([0, 1, 2, 3]))
        kx = round(rng.uniform(0.1, 1), 2)
        cos = round(rng.uniform(0.5, 1), 2)
        lines.append(f"{ps:g},{kx:g},{cos:g}")
    with open(path("list.csv"), "w", encoding="utf-8-sig", newline="") as f:
        f.write("\r\n".join(lines) + "\r\n")


class Spreadsheet:
    """A formula of the totals row evaluated over the sheet's cells, as a spreadsheet would."""

    def __init__(self, sheet):
        self.sheet = sheet

    def value(self, ref):
        cell = self.sheet[ref].value
        if isinstance(cell, str) and cell.startswith("="):
            return self.evaluate(cell)
        return cell

    def evaluate(self, formula):
        expression = formula[1:]

        def total(match):
            column, first, last = match.group(1), int(match.group(2)), int(match.group(4))
            # Spreadsheets add in row order, as the program does.
            s = 0.0
            for row in range(first, last + 1):
                s += self.value(f"{column}{row}")
            return repr(s)

        expression = re.sub(r"SUM\(([A-Z])(\d+):([A-Z])(\d+)\)", total, expression)
        expression = expression.replace("SQRT", "math.sqrt").replace("^", "**")
        expression = re.sub(r"\b([A-Z]\d+)\b", lambda m: repr(self.value(m.group(1))), expression)
        if not re.fullmatch(r"[0-9eE.+\-*/() ]*", expression.replace("math.sqrt", "")):
            raise ValueError(f"unexpected formula {formula}")
        return eval(expression, {"math": math})  # only numbers and math.sqrt remain


class CalcCommand(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        shutil.rmtree(SCRATCH, ignore_errors=True)
        os.makedirs(SCRATCH)
        write_list()
        cls.result = run("calc", path("list.csv"), "--kt", "0.85", "--txt", path("r.txt"),
                         "--xlsx", path("t.xlsx"), "--csv", path("l.csv"), "--pdf", path("p.pdf"))
        cls.printed = dict(re.findall(r"^(\S+): (\S+)", cls.result.stdout, re.M))
        with open(path("l.csv"), encoding="utf-8-sig") as f:
            cls.rows = [line.split(",") for line in f.read().splitlines()[1:]]

    def test_runs_without_a_display(self):
        self.assertEqual(self.result.returncode, 0, self.result.stderr)
        self.assertEqual(self.printed["设备组数"], str(GROUPS))
        self.assertEqual(len(self.rows), GROUPS)

    def test_spreadsheet_holds_the_numbers_as_numbers(self):
        sheet = openpyxl.load_workbook(path("t.xlsx")).active
        self.assertIn("需用系数法负荷计算结果", sheet["A1"].value)
        self.assertEqual([c.value for c in sheet[2]], HEADER)
        for i, row in enumerate(self.rows):
            cells = sheet[3 + i]
            self.assertEqual(cells[0].value, i + 1)
            for column in range(1, 9):
                cell = cells[column]
                self.assertIsInstance(cell.value, (int, float))
                self.assertEqual(cell.number_format, "0.00")
                if column <= 3:  # inputs exactly as read
                    self.assertEqual(cell.value, float(row[column]))
                else:  # tanφ and the stored results, shown with two decimals
                    self.assertEqual(f"{cell.value:.2f}", row[column])

    def test_totals_are_live_formulas_that_give_the_programs_totals(self):
        sheet = openpyxl.load_workbook(path("t.xlsx")).active
        cached = openpyxl.load_workbook(path("t.xlsx"), data_only=True).active
        totals = GROUPS + 3
        self.assertEqual(sheet[f"A{totals}"].value, "总计")
        self.assertEqual(sheet[f"C{totals}"].value, 0.85)
        self.assertEqual([sheet[f"{c}{totals}"].value for c in "DE"], ["---", "---"])
        sheet_values = Spreadsheet(sheet)
        for column, printed in zip("BFGHI", ["设备容量Ps", "有功计算负荷Pjs", "无功计算负荷Qjs",
                                              "视在计算负荷Sjs", "计算电流Ijs"]):
            formula = sheet[f"{column}{totals}"].value
            self.assertTrue(formula.startswith("="), formula)
            value = sheet_values.value(f"{column}{totals}")
            self.assertEqual(f"{value:.2f}", self.printed[printed], (column, formula))
            self.assertAlmostEqual(value, cached[f"{column}{totals}"].value, delta=1e-9)
        # The formulas stand on the cells: a changed Kt changes the loads.
        sheet[f"C{totals}"].value = 0.5
        self.assertAlmostEqual(Spreadsheet(sheet).value(f"F{totals}"),
                               cached[f"F{totals}"].value / 0.85 * 0.5, delta=1e-6)

    def test_pdf_text_holds_every_groups_results(self):
        if shutil.which("pdftotext") is None:
            self.skipTest("pdftotext (poppler-utils) is not installed")
        text = subprocess.run(["pdftotext", "-layout", path("p.pdf"), "-"], capture_output=True,
                              text=True, check=True).stdout
        lines = text.splitlines()
        for heading in ["需用系数法负荷计算结果", "有功计算", "计算电流", "总计"]:
            self.assertIn(heading, text)
        for i, row in enumerate(self.rows):
            wanted = [str(i + 1)] + row[5:9]
            self.assertTrue(any(line.split()[:1] == [wanted[0]] and
                                all(w in line.split() for w in wanted) for line in lines),
                            f"group {i + 1}: {wanted}")

    def test_an_output_over_the_list_is_refused(self):
        shutil.copy(path("list.csv"), path("same.csv"))
        with open(path("same.csv"), "rb") as f:
            before = f.read()
        os.makedirs(path("u"), exist_ok=True)
        for option in ["--txt", "--xlsx", "--csv", "--pdf"]:
            with self.subTest(option):
                result = run("calc", path("same.csv"), option, path("u/../same.csv"))
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertIn("就是设备表", result.stderr)
                with open(path("same.csv"), "rb") as f:
                    self.assertEqual(f.read(), before)

    def test_a_pdf_that_cannot_be_written_names_its_cause(self):
        result = run("calc", path("list.csv"), "--pdf", path("no/such/p.pdf"))
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn("p.pdf”：文件或文件夹不存在。", result.stderr)
        self.assertIn("open: ", result.stderr)  # the step and its error code, for the log

    def test_a_platform_that_cannot_be_loaded_ends_with_status_one(self):
        result = run_broken_platform("calc", path("list.csv"), "--txt", path("broken.txt"),
                                     "--pdf", path("broken.pdf"))
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn("无法写入文件“" + path("broken.pdf") + "”：无法加载Qt的offscreen平台插件",
                      result.stderr)
        self.assertIn("设备组数: " + str(GROUPS), result.stdout)
        self.assertTrue(os.path.exists(path("broken.txt")))
        self.assertFalse(os.path.exists(path("broken.pdf")))

    def test_table_prints_as_designers_hand_it_in(self):
        with zipfile.ZipFile(path("t.xlsx")) as book:
            sheet = book.read("xl/worksheets/sheet1.xml").decode()
            workbook = book.read("xl/workbook.xml").decode()
        setup = re.search(r"<pageSetup [^>]*/>", sheet).group(0)
        self.assertIn('orientation="landscape"', setup)
        self.assertIn('paperSize="9"', setup)  # A4
        self.assertIn('fitToHeight="0"', setup)  # one page wide, as many long as it takes
        self.assertIn('<pageSetUpPr fitToPage="1"/>', sheet)
        self.assertRegex(workbook, r'<definedName name="_xlnm.Print_Titles"[^>]*>'
                                   r"'负荷计算表'!\$1:\$2</definedName>")
        self.assertRegex(sheet, r"<oddFooter>[^<]*&amp;P[^<]*</oddFooter>")

    def test_the_table_needs_no_temporary_folder_of_the_system(self):
        env = dict(os.environ, TMPDIR=path("no/such/tmp"))
        result = subprocess.run([ZELK, "calc", path("list.csv"), "--xlsx", path("tmp.xlsx")],
                                capture_output=True, text=True, env=env, timeout=120)
        self.assertEqual(result.returncode, 0, result.stderr)
        openpyxl.load_workbook(path("tmp.xlsx"))

    def test_a_pdf_name_that_is_not_utf8_is_written_under_its_bytes(self):
        name = os.fsencode(SCRATCH) + b"/p\xff\xb1\xed.pdf"  # 表 in GBK
        result = run("calc", path("list.csv"), "--pdf", os.fsdecode(name), "--txt",
                     os.fsdecode(name[:-4] + b".txt"))
        self.assertEqual(result.returncode, 0, result.stderr)
        names = os.listdir(os.fsencode(SCRATCH))
        self.assertIn(b"p\xff\xb1\xed.pdf", names)
        self.assertIn(b"p\xff\xb1\xed.txt", names)
        with open(name, "rb") as f:
            self.assertEqual(f.read(5), b"%PDF-")

    def test_totals_that_standard_output_does_not_take_end_with_status_one(self):
        with open("/dev/full", "w") as full:
            result = subprocess.run([ZELK, "calc", path("list.csv")], stdout=full,
                                    stderr=subprocess.PIPE, text=True, timeout=120)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn("无法把总计写到标准输出：磁盘已满。", result.stderr)

    def test_failures_are_told_in_chinese_before_the_log(self):
        cases = [
            ("pdf", run("calc", path("list.csv"), "--pdf", path("no/such/p.pdf")), "p.pdf"),
            ("xlsx", run("calc", path("list.csv"), "--xlsx", path("no/such/t.xlsx")), "t.xlsx"),
            ("list", run("calc", path("no/such.csv")), "such.csv"),
            ("platform", run_broken_platform("calc", path("list.csv"), "--pdf",
                                             path("broken2.pdf")), "broken2.pdf"),
        ]
        for name, result, file in cases:
            with self.subTest(name):
                self.assertEqual(result.returncode, 1, result.stderr)
                first = result.stderr.splitlines()[0]
                self.assertRegex(first, r"^zelk: .*(无法|设备表)", result.stderr)
                self.assertIn(file, first)
                self.assertRegex(first, "：[^：]+。$")  # with its cause

    def test_mistyped_options_do_not_start_the_windows(self):
        for args in (["--versoin"], ["--bogus"], ["-platform", "offscreen", "--bogus=1"]):
            with self.subTest(args[-1]):
                result = run(*args)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertRegex(result.stderr, r"^zelk: 未知的选项“--(versoin|bogus|bogus=1)”。")

    def test_qts_own_options_still_start_the_windows(self):
        home = path("home")
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                   XDG_DATA_HOME=os.path.join(home, "data"), ZELK_EXIT_WHEN_SHOWN="1")
        env.pop("OXLINIX_REGISTRY", None)
        for args in (["-platform", "offscreen"], ["--platform", "offscreen", "-style=fusion"]):
            with self.subTest(" ".join(args)):
                result = subprocess.run([ZELK, *args], capture_output=True, text=True, env=env,
                                        timeout=120)
                self.assertEqual(result.returncode, 0, result.stderr)

    def test_exit_statuses(self):
        cases = [
            ("help", ["--help"], 0, ""),
            ("version", ["--version"], 0, ""),
            ("wrong arguments", ["calc", "--kt"], 2, "缺少值"),
            ("a list that is missing", ["calc", path("none.csv")], 1, "none.csv"),
            ("a file that cannot be written", ["calc", path("list.csv"), "--xlsx",
                                               path("no/such/t.xlsx")], 1, "t.xlsx"),
        ]
        for name, args, status, message in cases:
            with self.subTest(name):
                result = run(*args)
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertIn(message, result.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
