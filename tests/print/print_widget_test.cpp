// The stamp dialog, the print preview and the print job as widgets (offscreen).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include "preview_window.h"
#include "print_flow.h"
#include "stamp_dialog.h"

using namespace velloc;

namespace {

// Finds a widget by its object name, "c" followed by the numeric id; a missing child gives null.
template <class W>
W* Child(QWidget* parent, int id) {
    return parent->findChild<W*>(QStringLiteral("c%1").arg(id));
}

// Pumps the Qt event loop in slices of up to 20 ms until pred holds or ms milliseconds pass. It
// then checks pred once more, so a result that arrives at the deadline still counts.
bool WaitFor(const std::function<bool()>& pred, int ms = 20000) {
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return pred();
}

TEST(TextStampDialog, OpensOnTheSettingsAndOkStoresWhatWasChosen) {
    TextStampSettings s;
    s.text = u"First\r\nSecond";
    s.alignment = 7;
    s.backgroundColor = StampColor(10, 20, 30);
    s.transparency = 0.25f;
    s.rounding = 20;
    s.smooth = true;
    CTextStampDialog dialog(nullptr, s);
    EXPECT_TRUE(Child<QRadioButton>(&dialog, 1021)->isChecked());             // 7: the centre button
    EXPECT_EQ(dialog.Settings().backgroundColor, StampColor(255, 255, 255));  // white on every opening
    // The editor shows the stored \r\n line ends as \n, and OK turns each \n back into \r\n.
    EXPECT_EQ(Child<QPlainTextEdit>(&dialog, 1023)->toPlainText(), QStringLiteral("First\nSecond"));
    EXPECT_TRUE(Child<QCheckBox>(&dialog, 1077)->isChecked());
    // Transparency 0.25 and rounding 20 are shown as percentages.
    EXPECT_EQ(Child<QLabel>(&dialog, 1073)->text(), QStringLiteral("25%"));
    EXPECT_EQ(Child<QLabel>(&dialog, 1075)->text(), QStringLiteral("20%"));
    // The box controls follow the opaque check box.
    for (int id : {1071, 1072, 1073, 1074, 1075})
        EXPECT_FALSE(Child<QWidget>(&dialog, id)->isEnabled()) << id;
    // Checking this box sets opaque, as out.opaque shows after OK.
    Child<QCheckBox>(&dialog, 1031)->setChecked(true);
    for (int id : {1071, 1072, 1073, 1074, 1075})
        EXPECT_TRUE(Child<QWidget>(&dialog, id)->isEnabled()) << id;

    // This radio button gives alignment 2. The sliders are in percent: transparency 60 becomes
    // 0.6, and rounding 35 stays 35.
    Child<QRadioButton>(&dialog, 1076)->setChecked(true);
    Child<QSlider>(&dialog, 1072)->setValue(60);
    Child<QSlider>(&dialog, 1074)->setValue(35);
    EXPECT_EQ(Child<QLabel>(&dialog, 1073)->text(), QStringLiteral("60%"));
    Child<QCheckBox>(&dialog, 1077)->setChecked(false);
    Child<QPlainTextEdit>(&dialog, 1023)->setPlainText(QStringLiteral("Line 1\nLine 2\n日付"));
    // Button 1 accepts the dialog, after which Settings() holds what the controls show.
    Child<QPushButton>(&dialog, 1)->click();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    const TextStampSettings& out = dialog.Settings();
    EXPECT_EQ(out.text, u"Line 1\r\nLine 2\r\n日付");
    EXPECT_EQ(out.alignment, 2);
    EXPECT_FLOAT_EQ(out.transparency, 0.6f);
    EXPECT_EQ(out.rounding, 35);
    EXPECT_TRUE(out.opaque);
    EXPECT_FALSE(out.smooth);
}

TEST(PrintPreview, OrientationButtonsSetThePrinterForTheNextPrintAndModesRedraw) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageOrientation(QPageLayout::Portrait);
    QImage page(300, 200, QImage::Format_RGB888);
    page.fill(Qt::red);
    int mode = 94;
    std::vector<int> sent;
    // The preview takes two callbacks: one is asked for the current mode, and the other receives
    // each command id. Here 1046 and 1047 switch the mode between 94 and 96.
    auto* preview = new CPreviewView2(nullptr, printer, page,
                                      {[&] { return mode; },
                                       [&](int id) {
                                           sent.push_back(id);
                                           if (id == 1046 || id == 1047) mode = id == 1046 ? 94 : 96;
                                       }});
    EXPECT_FALSE(preview->Landscape());
    // The orientation buttons change both the printer used by the next print and the preview page,
    // and they never reach the command callback.
    Child<QToolButton>(preview, 1050)->click();
    EXPECT_TRUE(preview->Landscape());
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(preview->Preview()->orientation(), QPageLayout::Landscape);
    Child<QToolButton>(preview, 1051)->click();
    EXPECT_FALSE(preview->Landscape());
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
    Child<QToolButton>(preview, 1047)->click();
    // 1046 and 1047 act as one exclusive pair: checking one unchecks the other.
    EXPECT_TRUE(Child<QToolButton>(preview, 1047)->isChecked());
    EXPECT_FALSE(Child<QToolButton>(preview, 1046)->isChecked());
    Child<QToolButton>(preview, 57607)->click();  // closes and hands the print command on
    EXPECT_EQ(sent, (std::vector<int>{1047, 57607}));
    // The preview was created without a parent, so the test deletes it.
    delete preview;
}

RasterImage Large(uint32_t w, uint32_t h) {
    RasterImage img(w, h, 24, kFormatBmp);
    for (uint32_t y = 0; y < h; ++y)
        std::memset(img.Row(y), int(y % 251), img.Stride());
    return img;
}

TEST(PrintJob, PrintsALargeImageWhileTheWindowKeepsRunning) {
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("page.pdf")));
    QWidget window;
    PrintJob::Outcome outcome{};
    bool done = false;
    PrintJob* job = PrintJob::Start(&window, printer, Large(6000, 4000), 94);
    // Finished is connected only after Start returns, so the job must not finish inside Start.
    QObject::connect(job, &PrintJob::Finished, [&](PrintJob::Outcome o) { outcome = o, done = true; });
    EXPECT_TRUE(PrintJob::Running());
    int ticks = 0;  // the UI thread's own timer keeps firing while the page is made
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    ASSERT_TRUE(WaitFor([&] { return done; }, 60000));
    EXPECT_EQ(outcome, PrintJob::Outcome::Printed);
    EXPECT_FALSE(PrintJob::Running());
    // More than three 10 ms ticks show that the UI event loop kept running while the page was
    // being made.
    EXPECT_GT(ticks, 3);
    QFile pdf(dir.filePath(QStringLiteral("page.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // A written PDF starts with the %PDF- signature.
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
}

TEST(PrintJob, CancelPrintsNothing) {
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("page.pdf")));
    QWidget window;
    PrintJob::Outcome outcome{};
    bool done = false;
    PrintJob* job = PrintJob::Start(&window, printer, Large(6000, 4000), 96);
    QObject::connect(job, &PrintJob::Finished, [&](PrintJob::Outcome o) { outcome = o, done = true; });
    // The job shows a progress dialog named printProgress as a child of the window, and its push
    // button is taken as Cancel.
    auto* progress = window.findChild<QProgressDialog*>(QStringLiteral("printProgress"));
    ASSERT_TRUE(progress);
    QPushButton* cancel = progress->findChild<QPushButton*>();
    ASSERT_TRUE(cancel);
    cancel->click();
    ASSERT_TRUE(WaitFor([&] { return done; }));
    EXPECT_EQ(outcome, PrintJob::Outcome::Cancelled);
    // A cancelled job leaves no output file.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("page.pdf"))));
}

}  // namespace

// Test discovery runs the program without the test environment: the widgets are offscreen regardless.
int main(int argc, char** argv) {
    // The variable is set only when unset, and before QApplication, which picks the platform
    // plugin when it is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
