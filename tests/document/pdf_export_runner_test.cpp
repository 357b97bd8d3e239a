// The window's PDF export on its worker: the searchable choice lays the recognised text over the pages
// (read back with pdftotext), and the wait dialog's Cancel stops it without leaving a file behind.
#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cstdio>

#include "../support/cli_runner.h"
#include "code_page.h"
#include "pdf_export_runner.h"
#include "recognition_language.h"
#include "wait_dialog.h"
#include "widget_test_support.h"

using namespace velloc;
using namespace velloc::testing;

namespace {

const std::string kPage = std::string(VELLOC_TEST_DATA_DIR) + "pdf/en.png";

std::string PdfText(const QString& pdf) {
    return test::ShellOutput("pdftotext -q " + test::ShellQuote(pdf.toStdString()) + " - 2>/dev/null");
}

QPushButton* WaitDialogCancel() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<CWaitDialog*>(w); dialog && dialog->isVisible())
            return dialog->findChild<QPushButton*>(QStringLiteral("cancel"));
    return nullptr;
}

}  // namespace

TEST(PdfExportRunner, SearchableExportCarriesTheTextAndCancelLeavesNoFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PdfExportRunner runner;
    runner.SetProgramFolder(FromUtf8(VELLOC_PROGRAM_DIR));
    QSignalSpy done(&runner, &PdfExportRunner::finished);

    // A plain export has no text; the searchable one has the page's words.
    const QString plain = dir.filePath(QStringLiteral("plain.pdf"));
    const QString searchable = dir.filePath(QStringLiteral("searchable.pdf"));
    ASSERT_TRUE(runner.Start({kPage}, plain.toStdString()));
    ASSERT_TRUE(WaitFor([&] { return done.size() == 1; }, 60000));
    EXPECT_TRUE(done[0][0].toBool()) << done[0][1].toString().toStdString();
    EXPECT_EQ(PdfText(plain).find("Searchable"), std::string::npos);
    ASSERT_TRUE(runner.Start({kPage}, searchable.toStdString(), kLanguageEnglish));
    ASSERT_TRUE(WaitFor([&] { return done.size() == 2; }, 60000));
    EXPECT_TRUE(done[1][0].toBool()) << done[1][1].toString().toStdString();
    EXPECT_NE(PdfText(searchable).find("Searchable pages"), std::string::npos);
    // Chinese goes into the text in the characters asked for.
    const struct {
        bool traditional;
        const char* copied;
    } chinese[] = {{false, "扫描的文件"}, {true, "掃描的文件"}};
    for (const auto& row : chinese) {
        const QString pdf = dir.filePath(QStringLiteral("zh-%1.pdf").arg(row.traditional));
        const qsizetype before = done.size();
        ASSERT_TRUE(runner.Start({std::string(VELLOC_TEST_DATA_DIR) + "pdf/zh.png"}, pdf.toStdString(),
                                 kLanguageChinese, row.traditional));
        ASSERT_TRUE(WaitFor([&] { return done.size() == before + 1; }, 60000));
        EXPECT_NE(PdfText(pdf).find(row.copied), std::string::npos)
            << row.traditional << ": " << PdfText(pdf);
    }

    // Cancel pressed while the first of several pages is recognised: failure, and no file.
    const QString cancelled = dir.filePath(QStringLiteral("cancelled.pdf"));
    ASSERT_TRUE(runner.Start({kPage, kPage, kPage, kPage}, cancelled.toStdString(), kLanguageEnglish));
    QPushButton* cancel = WaitDialogCancel();
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    ASSERT_TRUE(WaitFor([&] { return done.size() == 5; }, 60000));
    EXPECT_FALSE(done[4][0].toBool());
    EXPECT_FALSE(QFile::exists(cancelled));
    EXPECT_FALSE(runner.Running());
}
