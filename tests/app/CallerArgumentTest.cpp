// The caller's command-line argument and the process launcher the data
// page uses.
#include <gtest/gtest.h>

#include "app/AppMessages.h"
#include "app/Caller.h"
#include "app/Hooks.h"
#include "db/MessageService.h"

namespace rendo::app {
namespace {

// One argument and the fields expected from it; for an invalid one the expected fields are not
// compared.
struct ArgumentCase {
    const char* argument;
    bool valid;
    std::uint64_t window;
    std::uint32_t message;
    std::int32_t param;
    const char* file;
};

// Only the first three commas separate fields, so the path may hold commas itself. The file field
// may be empty or absent, the three numbers may not. The limits are tried one step beyond:
// 4294967296 is 2^32, 2147483648 is 2^31.
TEST(CallerArgumentTest, FourFields) {
    const ArgumentCase cases[] = {
        {"1234,32768,0,/home/a/out.xml", true, 1234, 32768, 0, "/home/a/out.xml"},
        {"1234,32768,5", true, 1234, 32768, 5, ""},                             // no file field
        {"1234,32768,-3,/a,b/out.xml", true, 1234, 32768, -3, "/a,b/out.xml"},  // a comma in the path
        {"1234,32768,0,", true, 1234, 32768, 0, ""},
        {"1234,32768", false, 0, 0, 0, ""},  // no parameter
        {"abc,32768,0,/x", false, 0, 0, 0, ""},
        {"1234,,0,/x", false, 0, 0, 0, ""},
        {"1234,4294967296,0,/x", false, 0, 0, 0, ""},  // beyond a message number
        {"1234,1,2147483648,/x", false, 0, 0, 0, ""},  // beyond a 32-bit parameter
        {"", false, 0, 0, 0, ""},
    };
    for (const ArgumentCase& c : cases) {
        const std::optional<TCallerArgument> got = ParseCallerArgument(c.argument);
        ASSERT_EQ(got.has_value(), c.valid) << c.argument;
        if (!got) continue;
        EXPECT_EQ(got->Window, c.window) << c.argument;
        EXPECT_EQ(got->Message, c.message) << c.argument;
        EXPECT_EQ(got->Param, c.param) << c.argument;
        EXPECT_EQ(got->ExportFile, c.file) << c.argument;
    }
}

// Answers every message with Ok and keeps its text, so a test can tell a silent failure from a
// reported one.
class Recorder final : public db::IMessageService {
public:
    db::MsgAnswer Show(std::string_view text, db::MsgIcon, db::MsgButtons, std::string_view) override {
        shown.emplace_back(text);
        return db::MsgAnswer::Ok;
    }
    std::vector<std::string> shown;
};

// The launcher gets this object from the factory and the test never holds it, so it reports
// through pointers to the test's variables, which must outlive it.
class Process final : public IProcess {
public:
    Process(std::vector<std::string>* params, int* launches) : params_(params), launches_(launches) {}
    int RunProcess(bool modal) override {
        ++*launches_;
        // A launch while this one runs is refused.
        EXPECT_EQ(ShellProcessLaunch("test-process", 1, ""), -1);
        // The result repeats the flag, so the launcher's return value shows which mode arrived.
        return modal ? 1 : 0;
    }
    void SetProcessParams(const std::vector<std::string>& params) override { *params_ = params; }

private:
    std::vector<std::string>* params_;
    int* launches_;
};

TEST(ProcessLaunchTest, RegisteredProcessGetsItsParameters) {
    Recorder messages;
    db::SetMessageService(&messages);
    std::vector<std::string> params;
    int launches = 0;
    ASSERT_TRUE(RegisterProcess("test-process", [&] { return std::make_unique<Process>(&params, &launches); }));
    // This factory would yield no object; the launches below work only because the first one is
    // kept.
    EXPECT_FALSE(RegisterProcess("test-process", [] { return std::unique_ptr<IProcess>(); }));  // the first stays

    // Parameters are split at "\r" or "\r\n", and a break at the end adds no empty entry. The
    // launcher appends FormStyle itself: 2 for mode 1, 0 for mode 0.
    EXPECT_EQ(ShellProcessLaunch("test-process", 1, "SyoriType=3\rJyokenSet=1"), 1);
    EXPECT_EQ(params, (std::vector<std::string>{"SyoriType=3", "JyokenSet=1", "FormStyle=2"}));
    EXPECT_EQ(ShellProcessLaunch("test-process", 0, "A=1\r\nB=2\r"), 0);
    EXPECT_EQ(params, (std::vector<std::string>{"A=1", "B=2", "FormStyle=0"}));
    // A nested launch that got through would have raised this count above two.
    EXPECT_EQ(launches, 2);
    EXPECT_TRUE(messages.shown.empty());

    // An empty name fails without a message, while an unknown name, tried after unregistering,
    // also shows one.
    EXPECT_EQ(ShellProcessLaunch("", 1, ""), -1);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(UnregisterProcess("test-process"));
    EXPECT_EQ(ShellProcessLaunch("test-process", 1, ""), -1);
    EXPECT_EQ(messages.shown, (std::vector<std::string>{std::string(msg::kNoProcessInterface)}));
    // The recorder is local to this test, so the service must let go of it before the test
    // returns.
    db::SetMessageService(nullptr);
}

}  // namespace
}  // namespace rendo::app
