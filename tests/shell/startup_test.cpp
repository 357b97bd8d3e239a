#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "program_folder.h"
#include "resource_set.h"
#include "single_instance.h"
#include "thread_events.h"

namespace {

const QDateTime kLongAgo = QDateTime(QDate(2001, 1, 1), QTime(0, 0));

void Age(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(kLongAgo, QFileDevice::FileModificationTime));
}
bool Rewritten(const QString& path) {
    return QFileInfo(path).lastModified() > kLongAgo.addDays(1);
}

QString MessageText(const QString& folder, const char* code, int id) {
    velloc::ResourceSet set;
    if (!set.Load(folder + QStringLiteral("resDll/%1ResDll.rcc").arg(code))) return {};
    return set.String(id);
}

TEST(Startup, MissingConfigurationEndsWithItsMessageAndWritesNothing) {
    ProgramFolder folder;
    ASSERT_TRUE(folder.Ok());
    ASSERT_TRUE(QFile::remove(folder.ConfigPath()));  // the config folder stays
    const auto result = folder.Run({});
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(
        result.errors.contains("message -: Failed to load config file !\r\nPath:\t" + folder.ConfigPath()))
        << result.errors.toStdString();
    // The exit steps do not save a store that was never loaded: no file holding only a byte-order mark.
    EXPECT_FALSE(QFile::exists(folder.ConfigPath()));
}

TEST(Startup, LanguageFailuresEndWithFailedToLoadResourceAndWriteTheStoreBack) {
    struct Row {
        const char* name;
        std::u16string language;
        const char* removeSet;  // resource set file to remove first, or null
    };
    const std::vector<Row> rows = {{"unknown code", u"xx", nullptr},
                                   {"empty code", u"", nullptr},
                                   {"longer word", u"english", nullptr},
                                   {"resource set missing", u"pg", "resDll/pgResDll.rcc"}};
    for (const Row& row : rows) {
        ProgramFolder folder;
        ASSERT_TRUE(folder.Ok());
        ASSERT_TRUE(folder.WriteConfig(row.language));
        if (row.removeSet) {
            ASSERT_TRUE(QFile::remove(folder.Path(row.removeSet)));
        }
        Age(folder.ConfigPath());
        const auto result = folder.Run({});
        ASSERT_TRUE(result.finished) << row.name;
        EXPECT_EQ(result.exitCode, 1) << row.name;
        EXPECT_TRUE(result.errors.contains("message -: Failed to load resource!")) << row.name;
        EXPECT_TRUE(Rewritten(folder.ConfigPath())) << row.name;
    }
}

// Each language's set is the one loaded for its code, also written in capitals: a button code sent to the
// running program shows that language's message 61453.
TEST(Startup, EveryLanguageStartsAndAnswersButtonCodes) {
    struct Row {
        std::u16string stored;
        const char* set;
    };
    for (const Row& row :
         std::vector<Row>{{u"en", "en"}, {u"CH", "ch"}, {u"cht", "cht"}, {u"Pg", "pg"}, {u"jp", "jp"}}) {
        ProgramFolder folder;
        ASSERT_TRUE(folder.Ok());
        ASSERT_TRUE(folder.WriteConfig(row.stored));
        auto running = folder.Start({});
        ASSERT_TRUE(running) << row.set;
        const auto sent = folder.Run({"--button", "4"});
        EXPECT_EQ(sent.exitCode, 0) << row.set;
        QString log;
        const QString expected = "message 61453: " + MessageText(folder.Path(), row.set, 61453);
        EXPECT_TRUE(ProgramFolder::WaitForLog(*running, log, expected))
            << row.set << ": " << log.toStdString();
        ProgramFolder::Stop(*running);
    }
}

TEST(Startup, SecondInstanceButtonCodesAndRestartFlag) {
    ProgramFolder folder;
    ASSERT_TRUE(folder.Ok());
    auto first = folder.Start({});
    ASSERT_TRUE(first);
    QString log;

    // A second start is refused with 61804 and still writes its loaded store back.
    Age(folder.ConfigPath());
    const auto second = folder.Run({});
    ASSERT_TRUE(second.finished);
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_TRUE(second.errors.contains("message 61804: " + MessageText(folder.Path(), "en", 61804)))
        << second.errors.toStdString();
    EXPECT_TRUE(Rewritten(folder.ConfigPath()));

    // Button codes from outside: take-photo in image mode, then a message with lParam 1 (ignored), then
    // zoom out in image mode without an image.
    EXPECT_EQ(folder.Run({"--button", "64"}).exitCode, 0);
    EXPECT_TRUE(ProgramFolder::WaitForLog(*first, log, "message 61456: ")) << log.toStdString();
    qputenv("XDG_RUNTIME_DIR", folder.RuntimeFolder().toUtf8());
    EXPECT_TRUE(velloc::SingleInstance::Send(velloc::ThreadEvent::kButton, 4, 1));
    EXPECT_TRUE(
        velloc::SingleInstance::Send(velloc::ThreadEvent::kRecognitionFinished, 0, 0));  // not from outside
    EXPECT_EQ(folder.Run({"--button", "0x202"}).exitCode, 0);  // low byte 2: zoom out
    EXPECT_TRUE(ProgramFolder::WaitForLog(*first, log, "message 61453: ")) << log.toStdString();
    // Codes are handled in the order they arrive: once a later code has shown its message, the ignored
    // ones would have shown theirs.
    EXPECT_EQ(folder.Run({"--button", "64"}).exitCode, 0);
    EXPECT_TRUE(ProgramFolder::WaitForLog(*first, log, "message 61456: ", 2)) << log.toStdString();
    EXPECT_EQ(log.count("message 61453: "), 1) << log.toStdString();
    EXPECT_EQ(folder.Run({"--button", "four"}).exitCode, 2);

    // "-r" anywhere lets another instance start.
    QProcess third;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", folder.RuntimeFolder());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VELLOC_UNATTENDED", "1");
    third.setProcessEnvironment(env);
    third.start(folder.Path("velloc"), {"-r"});
    ASSERT_TRUE(third.waitForStarted(5000));
    EXPECT_FALSE(third.waitForFinished(2000));
    EXPECT_FALSE(QString::fromUtf8(third.readAllStandardError()).contains("61804"));

    // When the first instance ends, the restarted one takes over the name and serves the buttons.
    ProgramFolder::Stop(*first);
    EXPECT_TRUE(QTest::qWaitFor([&] { return folder.Run({"--button", "4"}).exitCode == 0; }, 15000));
    QString thirdLog;
    EXPECT_TRUE(ProgramFolder::WaitForLog(third, thirdLog, "message 61453: ")) << thirdLog.toStdString();
    ProgramFolder::Stop(third);

    // Nobody runs: the button client says so.
    EXPECT_EQ(folder.Run({"--button", "4"}).exitCode, 1);
}

// A file named on the command line that cannot be opened says why, and the program stays up.
TEST(Startup, ACommandLineFileThatCannotBeOpenedSaysWhyAndTheWindowStays) {
    ProgramFolder folder;
    ASSERT_TRUE(folder.Ok());
    QTemporaryDir dir;
    QFile text(dir.filePath("notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture\n");
    text.close();
    ASSERT_TRUE(QFile::copy(dir.filePath("notes.txt"), dir.filePath("fake.jpg")));
    struct Row {
        QString file;
        QString says;
    };
    const Row rows[] = {
        {dir.filePath("notes.txt"), dir.filePath("notes.txt") + " cannot be opened: it is not a BMP"},
        {dir.filePath("fake.jpg"), "fake.jpg is not a picture the program can open"},
        {dir.filePath("gone.png"), "The picture does not exist, has been removed."},
    };
    for (const Row& r : rows) {
        auto running = folder.Start({r.file});
        ASSERT_TRUE(running) << r.file.toStdString();  // it came up and serves button codes
        QString log;
        EXPECT_TRUE(ProgramFolder::WaitForLog(*running, log, r.says)) << log.toStdString();
        EXPECT_EQ(running->state(), QProcess::Running);
        ProgramFolder::Stop(*running);
    }
}

// A second start with files (a file manager's "Open with") hands them to the running instance and ends
// without a word; without files it still says 61804.
TEST(Startup, ASecondStartHandsItsFilesToTheRunningInstance) {
    ProgramFolder folder;
    ASSERT_TRUE(folder.Ok());
    auto first = folder.Start({});
    ASSERT_TRUE(first);
    QTemporaryDir dir;
    const QString picture = dir.filePath("page one.png");
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(picture));

    const auto second = folder.Run({picture});
    ASSERT_TRUE(second.finished);
    EXPECT_EQ(second.exitCode, 0) << second.errors.toStdString();
    EXPECT_FALSE(second.errors.contains("61804")) << second.errors.toStdString();
    QString log;
    EXPECT_TRUE(ProgramFolder::WaitForLog(*first, log, "handed over: " + picture)) << log.toStdString();
    // The picture is open: zoom out (button 2) needs no "no image" message any more.
    EXPECT_EQ(folder.Run({"--button", "2"}).exitCode, 0);
    QTest::qWait(500);
    log += QString::fromUtf8(first->readAllStandardError());
    EXPECT_FALSE(log.contains("message 61453")) << log.toStdString();
    EXPECT_FALSE(log.contains("message -:")) << log.toStdString();

    const auto bare = folder.Run({});
    EXPECT_EQ(bare.exitCode, 1);
    EXPECT_TRUE(bare.errors.contains("message 61804: ")) << bare.errors.toStdString();
    ProgramFolder::Stop(*first);
}

}  // namespace
