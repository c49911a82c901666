// Scripts and traces through pipes: a named pipe with nobody at its other end yet is waited
// for with a line that says so, a pipe with someone there works as a file does, and a live
// script's line is capped as a script file is.
#include "ProgramRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string kProgram = QUILLMERE_TEST_PROGRAM;
constexpr auto kPatience = std::chrono::seconds(20);

std::string contentOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Until the text shows in the file or the patience runs out.
bool waitForText(const std::string& file, const std::string& text) {
    const auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline) {
        if (contentOf(file).find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// The program at the other end of a pipe, giving up when the game never comes to its end: it
// writes the script into it, or reads the trace out of it.
void writeInto(const std::string& fifo, const std::string& text) {
    const auto deadline = Clock::now() + kPatience;
    int fd = -1;
    // Without a reader, a writer's open fails at once instead of waiting.
    while ((fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK)) < 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (fd < 0)
        return;
    ::fcntl(fd, F_SETFL, 0);
    EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(fd);
}

std::string readOutOf(const std::string& fifo) {
    const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    std::string text;
    const auto deadline = Clock::now() + kPatience;
    while (fd >= 0 && Clock::now() < deadline) {
        // Before a writer has come, the pipe reports nothing; after it has gone, a hang-up.
        pollfd wanted{fd, POLLIN, 0};
        if (::poll(&wanted, 1, 100) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    if (fd >= 0)
        ::close(fd);
    return text;
}

TEST(Pipes, ANamedPipeIsWaitedForWithALineAndWorksWithSomeoneAtItsEnd) {
    const std::string script = "echo through the pipe\nframes 3\n";
    const struct {
        const char* pipe; // "script" or "trace"
        bool peerFirst;   // the other end is there as the game starts
    } cases[] = {{"script", false}, {"script", true}, {"trace", false}, {"trace", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pipe) + (c.peerFirst ? ", someone there" : ", nobody there yet"));
        const std::string fifo = tempDir() + "/" + c.pipe + (c.peerFirst ? "-met" : "-awaited") + ".fifo";
        fs::remove(fifo);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        const bool scriptPipe = std::string(c.pipe) == "script";
        std::vector<std::string> args = {"--headless", "--start", "FrameTestSceneB"};
        if (scriptPipe) {
            args.insert(args.end(), {"--script", fifo});
        } else {
            args.insert(args.end(), {"--script", writeTempScript("piped.script", script), "--trace", fifo});
        }
        std::string traceText;
        auto playTheOtherEnd = [&] {
            if (scriptPipe)
                writeInto(fifo, script);
            else
                traceText = readOutOf(fifo);
        };
        const std::string waiting = scriptPipe ? "waiting for a program to write the script into " + fifo
                                               : "waiting for a program to read the trace from " + fifo;
        bool said = false;
        ProgramLaunch launch;
        launch.killAfterSeconds = 60;
        std::thread peer;
        if (c.peerFirst)
            peer = std::thread(playTheOtherEnd);
        else
            launch.whileRunning = [&](const std::string& errors) {
                said = waitForText(errors, waiting);
                playTheOtherEnd();
            };
        const auto run = runProgramBinary(kProgram, args, {}, launch);
        if (peer.joinable())
            peer.join();
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_FALSE(run.killed);
        EXPECT_TRUE(said || c.peerFirst) << "nothing said while waiting: " << run.errors;
        if (scriptPipe)
            traceText = run.traceText;
        EXPECT_NE(traceText.find("through the pipe"), std::string::npos) << traceText;
    }
}

// A live script's line is capped as a script file is: an endless one (a device) or one past
// the cap is refused with its line number, and nothing after it is read.
TEST(Pipes, AnOverlongLineOnStandardInputIsRefusedAndEndsTheScript) {
    const std::string longLine = tempDir() + "/long-line.script";
    std::ofstream(longLine, std::ios::binary) << "echo before\n"
                                              << std::string(17 * 1024 * 1024, 'x') << "\necho after\n";
    const struct {
        std::string input;
        const char* says;
        const char* played; // in the trace: what came before the long line
    } cases[] = {{"/dev/zero", "-:1: the line is longer than 16 MB", "\"ev\":\"end\""},
                 {longLine, "-:2: the line is longer than 16 MB", "before"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        ProgramLaunch launch;
        launch.stdinFile = c.input;
        launch.killAfterSeconds = 60;
        const auto run =
            runProgramBinary(kProgram, {"--headless", "--start", "FrameTestSceneB", "--script", "-"}, {}, launch);
        EXPECT_FALSE(run.killed) << "the endless line was read for good";
        EXPECT_EQ(run.status, 2) << run.errors;
        EXPECT_NE(run.errors.find(c.says), std::string::npos) << run.errors.substr(0, 300);
        EXPECT_LT(run.errors.size(), 300u) << "the line itself is not echoed";
        EXPECT_NE(run.traceText.find(c.played), std::string::npos);
        EXPECT_EQ(run.traceText.find("after"), std::string::npos) << "nothing past the long line is read";
    }
}

} // namespace
