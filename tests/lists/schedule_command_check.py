#!/usr/bin/python3
"""zelk calc with a two-level project, as a designer hands one in: three boards of 5 to 20 named
groups feeding the main board, compensation and one transformer. The figures the program prints
are checked against a hand calculation written here from the formulas of the design handbooks
(each figure rounded as shown before the next is worked out); the same figures must be in the
text report, in the spreadsheet after a spreadsheet program has calculated it anew (LibreOffice
Calc, headless, on a copy that holds no cached results) and in the PDF.

Usage: schedule_command_check.py ZELK SCRATCH_DIR
"""
import csv
import math
import os
import random
import shutil
import subprocess
import sys
import unittest

import openpyxl

ZELK = sys.argv[1] if len(sys.argv) > 1 else "zelk"
SCRATCH = sys.argv[2] if len(sys.argv) > 2 else "/tmp/zelk-schedule-check"
MAIN = "变电所低压母线"
BOARDS = {"AP1": 5, "AP2": 12, "AP3": 20}
FACTORS = {"AP1": (0.9, 0.95), "AP2": (0.85, 0.9), "AP3": (0.95, 0.97), MAIN: (0.9, 0.95)}
COS_TARGET = 0.93
CAP_STEP = 20
NAMES = ["车床", "铣床", "通风机", "水泵", "空压机", "电阻炉", "照明", "插座", "电梯", "吊车"]


def run(*args):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    return subprocess.run([ZELK, *args], capture_output=True, text=True, env=env, timeout=120)


def path(name):
    return os.path.join(SCRATCH, name)


def fixed(value, decimals):
    """The figure as shown with that many decimals, read back."""
    return float(f"{value:.{decimals}f}")


def r2(value):
    return fixed(value, 2)


def current(s):
    return r2(s / (math.sqrt(3.0) * 0.38))


def make_rows():
    rng = random.Random(25)
    rows = []
    for board, count in BOARDS.items():
        for i in range(count):
            rows.append({"board": board, "name": f"{rng.choice(NAMES)}{i + 1}",
                         "count": rng.randint(1, 8), "unit": round(rng.uniform(0.5, 30), 1),
                         "kx": round(rng.uniform(0.2, 0.9), 2),
                         "cos": round(rng.uniform(0.5, 1.0), 2)})
    return rows


def write_list(rows):
    with open(path("project.csv"), "w", encoding="utf-8-sig", newline="") as f:
        out = csv.writer(f, lineterminator="\r\n")
        out.writerow(["配电箱", "设备名称", "台数", "单台功率(kW)", "需用系数Kx", "功率因数cosφ"])
        for r in rows:
            out.writerow([r["board"], r["name"], r["count"], f"{r['unit']:g}", f"{r['kx']:g}",
                          f"{r['cos']:g}"])


def group(ps, kx, cos):
    """A group's loads as the demand-factor method gives them, each rounded to two decimals."""
    pjs = kx * ps
    qjs = ((math.sqrt(1 - cos * cos) * kx) / cos) * ps
    sjs = pjs / cos
    return r2(pjs), r2(qjs), r2(sjs), r2(sjs / (math.sqrt(3.0) * 0.38))


def board_totals(groups, kp, kq):
    """ΣPe, ΣPjs, ΣQjs, then P = KΣp·ΣPjs, Q = KΣq·ΣQjs, S, I and cosφ from the rounded figures."""
    t = {"Pe": r2(sum(g[0] for g in groups)), "SumP": r2(sum(g[1] for g in groups)),
         "SumQ": r2(sum(g[2] for g in groups))}
    t["P"] = r2(kp * t["SumP"])
    t["Q"] = r2(kq * t["SumQ"])
    t["S"] = r2(math.sqrt(t["P"] ** 2 + t["Q"] ** 2))
    t["I"] = current(t["S"])
    t["cos"] = fixed(t["P"] / t["S"], 3)
    return t


def hand_calculation(rows):
    boards = {}
    for name in BOARDS:
        groups = []
        for r in (r for r in rows if r["board"] == name):
            ps = r2(r["count"] * r["unit"])
            pjs, qjs, _, _ = group(ps, r["kx"], r["cos"])
            groups.append((ps, pjs, qjs))
        boards[name] = board_totals(groups, *FACTORS[name])
    # The main board takes each board's load with Kx 1: Pe = Pjs = P.
    main = board_totals([(boards[b]["P"], boards[b]["P"], boards[b]["Q"]) for b in BOARDS],
                        *FACTORS[MAIN])
    tan1 = fixed(main["Q"] / main["P"], 4)
    tan2 = fixed(math.sqrt(1 - COS_TARGET ** 2) / COS_TARGET, 4)
    main["QcNeeded"] = max(0.0, r2(main["P"] * (tan1 - tan2)))
    main["Qc"] = r2(math.ceil(main["QcNeeded"] / CAP_STEP - 1e-9) * CAP_STEP)
    main["Q'"] = r2(main["Q"] - main["Qc"])
    main["S'"] = r2(math.sqrt(main["P"] ** 2 + main["Q'"] ** 2))
    main["I'"] = current(main["S'"])
    main["cos'"] = fixed(main["P"] / main["S'"], 3)
    ratings = [100, 125, 160, 200, 250, 315, 400, 500, 630, 800, 1000, 1250, 1600, 2000, 2500]
    main["Sr"] = next(sr for sr in ratings if fixed(main["S'"] / sr, 3) <= 0.85)
    main["beta"] = fixed(main["S'"] / main["Sr"], 3)
    main["dP"] = r2(0.01 * main["S'"])
    main["dQ"] = r2(0.05 * main["S'"])
    main["HvP"] = r2(main["P"] + main["dP"])
    main["HvQ"] = r2(main["Q'"] + main["dQ"])
    main["HvS"] = r2(math.sqrt(main["HvP"] ** 2 + main["HvQ"] ** 2))
    main["HvCos"] = fixed(main["HvP"] / main["HvS"], 3)
    boards[MAIN] = main
    return boards


def soffice():
    return shutil.which("soffice") or shutil.which("libreoffice")


def recalculated_rows(xlsx):
    """The sheet's values as LibreOffice Calc calculates them: the formulas of a copy without
    cached results (openpyxl writes none), converted to CSV."""
    bare = path("bare.xlsx")
    openpyxl.load_workbook(xlsx).save(bare)
    profile = "file://" + path("lo-profile")
    out = path("recalculated")
    result = subprocess.run(
        [soffice(), "--headless", f"-env:UserInstallation={profile}", "--convert-to",
         "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false", "--outdir",
         out, bare], capture_output=True, text=True, timeout=180)
    assert result.returncode == 0, result.stderr
    with open(os.path.join(out, "bare.csv"), encoding="utf-8") as f:
        return list(csv.reader(f))


class TwoLevelProject(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        shutil.rmtree(SCRATCH, ignore_errors=True)
        os.makedirs(SCRATCH)
        cls.rows = make_rows()
        write_list(cls.rows)
        cls.hand = hand_calculation(cls.rows)
        args = ["calc", path("project.csv"), "--cos-target", f"{COS_TARGET:g}", "--cap-step",
                str(CAP_STEP), "--transformer", "--txt", path("r.txt"), "--xlsx",
                path("t.xlsx"), "--pdf", path("p.pdf")]
        for board, (kp, kq) in FACTORS.items():
            prefix = "" if board == MAIN else board + "="
            args += ["--kp", f"{prefix}{kp:g}", "--kq", f"{prefix}{kq:g}"]
        cls.result = run(*args)

    def test_runs_without_a_display(self):
        self.assertEqual(self.result.returncode, 0, self.result.stderr)
        self.assertNotIn("zelk:", self.result.stderr)

    def printed(self):
        """Each board's figures as standard output gives them: {board: {label: value}}."""
        boards, current_board = {}, None
        for line in self.result.stdout.splitlines():
            if line.startswith("配电箱: "):
                current_board = line[len("配电箱: "):]
                boards[current_board] = {}
            elif line.startswith("  ") and current_board is not None:
                label, value = line.strip().split(": ", 1)
                boards[current_board][label] = float(value.split()[0]) \
                    if value.split()[0].replace(".", "").isdigit() else value
        return boards

    def test_standard_output_gives_the_hand_calculations_figures(self):
        printed = self.printed()
        self.assertEqual(list(printed), ["AP1", "AP2", "AP3", MAIN])
        for board, hand in self.hand.items():
            p = printed[board]
            for label, key in (("设备容量ΣPe", "Pe"), ("有功计算负荷之和ΣPjs", "SumP"),
                               ("无功计算负荷之和ΣQjs", "SumQ"), ("有功计算负荷P", "P"),
                               ("无功计算负荷Q", "Q"), ("视在计算负荷S", "S"),
                               ("计算电流I", "I"), ("功率因数cosφ", "cos")):
                self.assertEqual(p[label], hand[key], f"{board} {label}")
        main, hand = printed[MAIN], self.hand[MAIN]
        for label, key in (("需要补偿容量P(tanφ1-tanφ2)", "QcNeeded"), ("补偿容量Qc", "Qc"),
                           ("补偿后无功Q'", "Q'"), ("补偿后视在S'", "S'"),
                           ("补偿后电流I'", "I'"), ("补偿后功率因数cosφ'", "cos'"),
                           ("变压器额定容量Sr", "Sr"), ("负荷率β=S'/(n·Sr)", "beta"),
                           ("变压器有功损耗ΔP", "dP"), ("变压器无功损耗ΔQ", "dQ"),
                           ("高压侧有功P", "HvP"), ("高压侧无功Q", "HvQ"),
                           ("高压侧视在S", "HvS"), ("高压侧功率因数cosφ", "HvCos")):
            self.assertEqual(main[label], hand[key], label)

    def test_the_text_report_holds_the_same_figures(self):
        with open(path("r.txt"), encoding="gbk", newline="") as f:
            text = f.read()
        self.assertTrue(text.startswith("\r\n"))
        self.assertIn("负荷计算书", text)
        for board in BOARDS:
            hand = self.hand[board]
            line = next(l for l in text.split("\r\n")
                        if "计算负荷" in l and f"{hand['P']:.2f}" in l and f"{hand['I']:.2f}" in l)
            self.assertIn(f"{hand['Q']:.2f}", line)
        main = self.hand[MAIN]
        self.assertIn(f"补偿容量Qc                   = {main['Qc']:.2f} kvar", text)
        self.assertIn(f"高压侧视在S         = {main['HvS']:.2f} kVA", text)

    def test_a_spreadsheet_recalculating_the_table_gets_the_same_figures(self):
        if soffice() is None:
            self.skipTest("no spreadsheet program (LibreOffice Calc) installed")
        rows = recalculated_rows(path("t.xlsx"))
        formulas = openpyxl.load_workbook(path("t.xlsx")).active
        written = openpyxl.load_workbook(path("t.xlsx"), data_only=True).active
        self.assertEqual(len(rows), formulas.max_row)
        compared = 0
        for r, row in enumerate(rows):
            for c, value in enumerate(row):
                formula = formulas.cell(r + 1, c + 1).value
                if not (isinstance(formula, str) and formula.startswith("=")):
                    continue
                # The program's figure is the formula's cached result in the file it wrote.
                program = written.cell(r + 1, c + 1).value
                self.assertIsInstance(program, (int, float), f"row {r + 1} column {c + 1}")
                self.assertEqual(float(value), float(program),
                                 f"row {r + 1} column {c + 1}: {formula}")
                compared += 1
        self.assertGreater(compared, 60)
        # And the main board's figures are the hand calculation's.
        main = self.hand[MAIN]
        by_label = {row[1]: row[3] for row in rows if len(row) > 3 and row[1]}
        self.assertEqual(float(by_label["补偿容量Qc"]), main["Qc"])
        self.assertEqual(float(by_label["高压侧视在S"]), main["HvS"])
        self.assertEqual(float(by_label["变压器额定容量Sr"]), main["Sr"])

    def test_the_pdf_shows_the_same_figures(self):
        text = subprocess.run(["pdftotext", "-layout", path("p.pdf"), "-"], capture_output=True,
                              text=True, check=True).stdout
        self.assertIn("负荷计算书", text)
        for board in BOARDS:
            self.assertIn(f"配电箱：{board}", text)
            self.assertIn(f"{self.hand[board]['I']:.2f}", text)
        main = self.hand[MAIN]
        for key in ("Qc", "S'", "HvP", "HvS"):
            self.assertIn(f"{main[key]:.2f}", text, key)
        self.assertIn(f"{main['beta']:.3f}", text)

    def test_without_the_new_columns_and_options_nothing_changes(self):
        with open(path("plain.csv"), "w", encoding="utf-8") as f:
            f.write("Ps,Kx,cosφ\n100,0.8,0.8\n50,0.7,0.85\n")
        result = run("calc", path("plain.csv"), "--kt", "0.9")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout,
                         "设备组数: 2\n额定电压Ue: 0.38 kV (三相)\n同时系数Kt: 0.9\n"
                         "设备容量Ps: 150.00 kW\n有功计算负荷Pjs: 103.50 kW\n"
                         "无功计算负荷Qjs: 73.52 kvar\n视在计算负荷Sjs: 126.96 kVA\n"
                         "计算电流Ijs: 192.89 A\n")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
