/*
 * Tests starting external programs and the message sink that the core uses to show messages.
 * MessageLog swaps in a sink that records each request and gives the default answer, and puts the
 * default sink back when it goes out of scope, so messages can be checked without a dialog. The
 * last test uses the default sink, which writes to standard error.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "message_sink.h"
#include "process.h"

using namespace velloc;

namespace {

// Collects the messages the core shows.
class MessageLog {
  public:
    MessageLog() {
        // Records the request and answers as the default sink would, so code that waits for an
        // answer goes on as usual.
        SetMessageSink([this](const MessageRequest& r) {
            messages.push_back(r);
            return DefaultAnswer(r.buttons);
        });
    }
    // An empty sink puts the default back, so later tests are not recorded.
    ~MessageLog() { SetMessageSink({}); }
    std::vector<MessageRequest> messages;
};

TEST(RunProcess, WaitsForTheExitCodeOrReturnsAtOnce) {
    // The argument text is split into words, and when waiting the program's exit code is returned.
    EXPECT_EQ(RunProcess(u"/bin/sh", u"-c \"exit 7\"", false, true, false), 7);
    // An empty program makes the first word of the arguments the program, looked up on the PATH.
    EXPECT_EQ(RunProcess(u"", u"true", false, true, false), 0);  // found on the PATH
    const auto start = std::chrono::steady_clock::now();
    // Without waiting the call returns 0 at once while sleep keeps running, so it must come back
    // well within the two seconds.
    EXPECT_EQ(RunProcess(u"/bin/sleep", u" 2", false, false, false), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST(RunProcess, MissingProgramGivesMinusOneAndReportsOnlyWhenAsked) {
    MessageLog log;
    // A program that cannot be started gives -1; a message is shown only when the last argument
    // asks for one.
    EXPECT_EQ(RunProcess(u"/no/such/program", u"", false, true, false), -1);
    EXPECT_TRUE(log.messages.empty());
    EXPECT_EQ(RunProcess(u"/no/such/program", u"", false, true, true), -1);
    ASSERT_EQ(log.messages.size(), 1u);
    // The text holds the failing call's name, the error number in hex (2 is ENOENT) and the
    // system's description, separated by "\n\r".
    EXPECT_EQ(log.messages[0].text, u"CreateProcess\n\rError code: 0x2\n\rNo such file or directory");
    EXPECT_EQ(log.messages[0].icon, MessageIcon::Stop);
}

TEST(CommandLine, SplitsAtBlanksAndKeepsQuotedGroups) {
    // A backslash before a quote gives a literal quote, and an empty quoted pair gives an empty
    // argument.
    EXPECT_EQ(SplitCommandLine("a  \"b c\" d\\\"e \"\""), (std::vector<std::string>{"a", "b c", "d\"e", ""}));
}

TEST(MessageSink, DefaultLogsAndAnswersTheFirstButton) {
    testing::internal::CaptureStderr();
    // The default sink answers the first button, so a Yes/No question gets Yes.
    EXPECT_EQ(ShowMessage(u"Size of image is exceeding!", MessageButtons::YesNo), kIdYes);
    EXPECT_EQ(ShowMessage(u"x", MessageButtons::Ok, MessageIcon::None, 61804), kIdOk);
    const std::string err = testing::internal::GetCapturedStderr();
    // Messages are logged as "message <id>: text", with "-" when no id is given.
    EXPECT_NE(err.find("message -: Size of image is exceeding!\n"), std::string::npos);
    EXPECT_NE(err.find("message 61804: x\n"), std::string::npos);
}

}  // namespace
