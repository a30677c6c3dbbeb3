/*
 * Checks how a print job becomes a list of page numbers, and how the job is filled from a
 * QPrinter's settings. Neither test prints anything.
 */
#include "output/print_job.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include <QPrinter>

namespace {

struct JobCase {
    const char* Name;
    zelk::PrintJob Job;
    int PageCount;
    std::vector<int> Pages;
};

class JobPagesOf : public ::testing::TestWithParam<JobCase> {};

TEST_P(JobPagesOf, ComeInPrintOrder) {
    EXPECT_EQ(zelk::JobPages(GetParam().Job, GetParam().PageCount), GetParam().Pages);
}

// The job's values are first page, last page, copies, collate and reverse. A last page of 0 runs
// to the end. For {1, 2, 2, true, true} pages 1 and 2 are reversed to 2, 1 and the set repeated,
// giving 2, 1, 2, 1.
INSTANTIATE_TEST_SUITE_P(
    Jobs, JobPagesOf,
    ::testing::Values(JobCase{"AllPages", {}, 3, {1, 2, 3}},
                      JobCase{"ToTheEndWhenLastIsPastIt", {2, 9, 1, true, false}, 3, {2, 3}},
                      JobCase{"Reversed", {1, 0, 1, true, true}, 3, {3, 2, 1}},
                      JobCase{"CollatedCopiesReversed", {1, 2, 2, true, true}, 3, {2, 1, 2, 1}},
                      JobCase{"UncollatedCopiesReversed", {2, 3, 2, false, true}, 3, {3, 3, 2, 2}},
                      JobCase{"NoPages", {}, 0, {}}),
    [](const ::testing::TestParamInfo<JobCase>& info) { return std::string(info.param.Name); });

TEST(PrintJob, IsReadFromThePrintersSettings) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 4);
    printer.setCopyCount(3);
    printer.setCollateCopies(false);
    printer.setPageOrder(QPrinter::LastPageFirst);
    const zelk::PrintJob job = zelk::JobOf(printer);
    EXPECT_EQ(job.First, 2);
    EXPECT_EQ(job.Last, 4);
    // Where the printer makes the copies itself, the job must hold 1, or they would be multiplied.
    EXPECT_EQ(job.Copies, printer.supportsMultipleCopies() ? 1 : 3);
    EXPECT_FALSE(job.Collate);
    EXPECT_TRUE(job.Reverse);
}

}  // namespace
