// Plays every script under tests/walkthroughs through the program and checks its trace.
//
// A walkthrough declares what it proves in header lines:
//   # start: CLASS              the scene it starts in (--start); the title screen if absent
//   # level: N                  SelectionScene::level before it starts (--level)
//   # expect-level: N           SelectionScene::level when the script ends; "after N": the level
//                               that finishing level N opens (its row of the level table)
//   # expect-scene-num: N       LoadingScene::sceneNum when the script ends
//   # expect-end: CLASS         the scene running when the script ends
//   # expect-running: A B ...   these scenes become running, in this order (others may come between)
//   # expect-effect: FILE       this effect is played at least once (one line each)
//   # expect-music: FILE        this music is started at least once (one line each)
//   # expect-host: METHOD       this host method is called at least once (one line each)
// Every walkthrough also must run to its end with exit status 0 and open no missing file.
#include "ProgramRunner.h"
#include "common/Levels.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

struct Walkthrough {
    std::string name;
    fs::path file;
    std::map<std::string, std::vector<std::string>> headers;

    const std::vector<std::string>& all(const std::string& key) const {
        static const std::vector<std::string> none;
        const auto found = headers.find(key);
        return found == headers.end() ? none : found->second;
    }
    std::string first(const std::string& key) const {
        const auto found = headers.find(key);
        return found == headers.end() || found->second.empty() ? std::string() : found->second.front();
    }
};

void PrintTo(const Walkthrough& w, std::ostream* out) { *out << w.name; }

// An expected level: a number, or "after N", the level that finishing level N opens.
int expectedLevel(const std::string& value) {
    const std::string after = "after ";
    if (value.rfind(after, 0) != 0)
        return std::stoi(value);
    const LevelRow* row = levels::find(std::stoi(value.substr(after.size())));
    return row ? row->opens : -1;
}

std::vector<Walkthrough> walkthroughs() {
    std::vector<Walkthrough> out;
    const fs::path folder = fs::path(QUILLMERE_SOURCE_DIR) / "tests" / "walkthroughs";
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".script")
            continue;
        Walkthrough w{entry.path().stem().string(), entry.path(), {}};
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("# ", 0) != 0)
                continue;
            const auto colon = line.find(':');
            if (colon == std::string::npos)
                continue;
            const std::string key = line.substr(2, colon - 2);
            std::istringstream values(line.substr(colon + 1));
            std::string value;
            if (key == "expect-running") {
                for (std::string v; values >> v;)
                    w.headers[key].push_back(v);
            } else {
                std::getline(values >> std::ws, value);
                while (!value.empty() && value.back() == ' ')
                    value.pop_back();
                w.headers[key].push_back(value);
            }
        }
        out.push_back(std::move(w));
    }
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return out;
}

class WalkthroughRun : public ::testing::TestWithParam<Walkthrough> {};

TEST_P(WalkthroughRun, PlaysToTheEnd) {
    const Walkthrough& w = GetParam();
    std::vector<std::string> args = {"--headless", "--seed", "7", "--script", w.file.string()};
    if (!w.first("start").empty()) {
        args.push_back("--start");
        args.push_back(w.first("start"));
    }
    if (!w.first("level").empty()) {
        args.push_back("--level");
        args.push_back(w.first("level"));
    }
    const ProgramRun run = runProgramBinary(QUILLMERE_PROGRAM, args);
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_FALSE(run.trace.empty());

    for (const auto& log : run.events("log"))
        EXPECT_EQ(log["text"].get<std::string>().find("cannot "), std::string::npos) << log["text"];

    const auto end = run.events("end");
    ASSERT_EQ(end.size(), 1u);
    if (!w.first("expect-level").empty()) {
        EXPECT_EQ(end[0]["level"].get<int>(), expectedLevel(w.first("expect-level")));
    }
    if (!w.first("expect-scene-num").empty()) {
        EXPECT_EQ(end[0]["sceneNum"].get<int>(), std::stoi(w.first("expect-scene-num")));
    }
    if (!w.first("expect-end").empty()) {
        EXPECT_EQ(run.trace.back()["class"], w.first("expect-end"));
    }

    std::vector<std::string> running;
    for (const auto& e : run.events("running"))
        running.push_back(e["class"]);
    std::size_t at = 0;
    for (const auto& wanted : w.all("expect-running")) {
        while (at < running.size() && running[at] != wanted)
            ++at;
        EXPECT_LT(at, running.size()) << wanted << " never became the running scene in order";
        ++at;
    }

    auto seen = [&](const std::string& kind, const std::string& field, const std::string& value) {
        for (const auto& e : run.events(kind))
            if (e.contains(field) && e[field] == value && (kind == "host" || e["op"] == "play"))
                return true;
        return false;
    };
    for (const auto& file : w.all("expect-effect"))
        EXPECT_TRUE(seen("effect", "file", file)) << "effect " << file;
    for (const auto& file : w.all("expect-music"))
        EXPECT_TRUE(seen("music", "file", file)) << "music " << file;
    for (const auto& method : w.all("expect-host"))
        EXPECT_TRUE(seen("host", "method", method)) << "host " << method;
}

INSTANTIATE_TEST_SUITE_P(Scripts, WalkthroughRun, ::testing::ValuesIn(walkthroughs()), [](const auto& test) {
    std::string n = test.param.name;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return n;
});

} // namespace
