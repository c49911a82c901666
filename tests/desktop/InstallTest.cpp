// The game installed with cmake --install into prefixes of a test's own: the program, its
// pictures and sounds, its launcher, icons, software-centre entry and manual page where desktops
// look; the launcher started as desktops start it; the installed program finding its assets with
// no flag; and the uninstall target taking it all away again.
#include "ProgramRunner.h"

#include "desktop/Identity.h"
#include "sdl/SdlImageCodec.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

// Last: X's headers define names (None) that others use.
#include "WatchedWindow.h"

namespace fs = std::filesystem;

namespace {

std::string contentOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

engine::Image picture(const fs::path& file) {
    const std::string bytes = contentOf(file);
    std::string error;
    auto image = platform::SdlImageCodec().decode(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), error);
    EXPECT_TRUE(image) << file << ": " << error;
    return image.value_or(engine::Image{});
}

ProgramRun tool(const std::string& program, const std::vector<std::string>& args,
                std::vector<std::pair<std::string, std::optional<std::string>>> environment = {}) {
    ProgramLaunch quiet;
    quiet.traced = false;
    quiet.killAfterSeconds = 120;
    quiet.environment = std::move(environment);
    return runProgramBinary(program, args, {}, quiet);
}

ProgramRun install(const fs::path& prefix, const std::vector<std::string>& more = {}) {
    std::vector<std::string> args = {"--install", QUILLMERE_BINARY_DIR, "--prefix", prefix.string()};
    args.insert(args.end(), more.begin(), more.end());
    return tool(QUILLMERE_CMAKE, args);
}

// The arguments an Exec value stands for, read by the Desktop Entry rules: the string's escapes
// first, then the quoting (reserved characters only inside double quotes, where \ escapes " ` $
// and \), then the field codes (%% is %; this launcher has no other). Nothing when it breaks a rule.
std::optional<std::vector<std::string>> execArguments(const std::string& value) {
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            text += value[i];
            continue;
        }
        if (++i == value.size())
            return std::nullopt;
        const std::string escapes = "sntr\\";
        const auto at = escapes.find(value[i]);
        if (at == std::string::npos)
            return std::nullopt;
        text += std::string(" \n\t\r\\")[at];
    }
    std::vector<std::string> arguments;
    std::string argument;
    bool inArgument = false, quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\') {
                if (++i == text.size() || std::string("\"`$\\").find(text[i]) == std::string::npos)
                    return std::nullopt;
                argument += text[i];
            } else {
                argument += c;
            }
        } else if (c == ' ') {
            if (inArgument)
                arguments.push_back(argument);
            argument.clear();
            inArgument = false;
        } else if (c == '"') {
            quoted = inArgument = true;
        } else if (std::string("\t\n'\\><~|&;$*?#()`").find(c) != std::string::npos) {
            return std::nullopt; // reserved: only inside quotes
        } else {
            argument += c;
            inArgument = true;
        }
    }
    if (quoted)
        return std::nullopt;
    if (inArgument)
        arguments.push_back(argument);
    for (auto& a : arguments) {
        std::string plain;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i] != '%') {
                plain += a[i];
            } else if (i + 1 < a.size() && a[i + 1] == '%') {
                plain += '%';
                ++i;
            } else {
                return std::nullopt;
            }
        }
        a = plain;
    }
    return arguments;
}

std::string execLine(const fs::path& launcher) {
    std::istringstream lines(contentOf(launcher));
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Exec=", 0) == 0)
            return line.substr(5);
    return "";
}

fs::path launcherIn(const fs::path& prefix) {
    return prefix / "share" / "applications" / (std::string(desktop::kAppId) + ".desktop");
}

TEST(ExecLine, TheDesktopEntryRulesAsThisTestReadsThem) {
    const struct {
        const char* value;
        std::optional<std::vector<std::string>> arguments;
    } cases[] = {
        {"/usr/bin/quillmere", std::vector<std::string>{"/usr/bin/quillmere"}},
        {"\"/a b/quillmere\"", std::vector<std::string>{"/a b/quillmere"}},
        {"\"/a\\\\$b/q\"", std::vector<std::string>{"/a$b/q"}},
        {"\"/a\\\\\\\\b/q\"", std::vector<std::string>{"/a\\b/q"}},
        {"\"/100%%/q\" %f", std::nullopt},
        {"\"/100%%/q\"", std::vector<std::string>{"/100%/q"}},
        {"/a b/quillmere", std::vector<std::string>{"/a", "b/quillmere"}},
        {"/a$b/q", std::nullopt},
        {"\"/a\\\\qb\"", std::nullopt},
        {"\"/open", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(execArguments(c.value), c.arguments) << c.value;
}

class Installed : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A space in the prefix: the launcher must still start the program.
        prefix = fs::path(tempDir()) / "installed game";
        fs::remove_all(prefix);
        installed = install(prefix);
    }
    static void TearDownTestSuite() { fs::remove_all(prefix); }
    void SetUp() override { ASSERT_EQ(installed.status, 0) << installed.errors << installed.output; }

    static fs::path share() { return prefix / "share"; }

    static inline fs::path prefix;
    static inline ProgramRun installed;
};

TEST_F(Installed, TheProgramAndEveryAssetAreInTheirPlaces) {
    struct stat info {};
    ASSERT_EQ(::stat((prefix / "bin" / "quillmere").c_str(), &info), 0);
    EXPECT_NE(info.st_mode & S_IXUSR, 0u) << "the program can run";
    EXPECT_FALSE(fs::is_symlink(share() / "quillmere" / "assets")) << "the files themselves, not a link to a build";
    std::istringstream manifest(contentOf(fs::path(QUILLMERE_ASSET_DIR) / "manifest.txt"));
    int files = 0;
    for (std::string name; std::getline(manifest, name);) {
        ++files;
        EXPECT_TRUE(fs::is_regular_file(share() / "quillmere" / "assets" / name)) << name;
    }
    EXPECT_GT(files, 100);
}

// The launcher names the installed program (its Exec line read by the Desktop Entry rules), the
// icon and the windows' class by the game's id; desktop-file-validate finds nothing wrong. The
// icon is there at each size desktops look for, and scalable.
TEST_F(Installed, TheLauncherAndTheIconsAreWhereDesktopsLook) {
    const std::string entry = contentOf(launcherIn(prefix));
    const std::string id = desktop::kAppId;
    EXPECT_EQ(execArguments(execLine(launcherIn(prefix))),
              std::vector<std::string>{(prefix / "bin/quillmere").string()})
        << entry;
    EXPECT_NE(entry.find("\nIcon=" + id + "\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nStartupWMClass=" + id + "\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nName=Quillmere\n"), std::string::npos) << entry;
    const auto validation = tool("/usr/bin/desktop-file-validate", {launcherIn(prefix).string()});
    EXPECT_EQ(validation.status, 0) << "desktop-file-validate (scripts/setup installs it): " << validation.errors;
    EXPECT_EQ(validation.output + validation.errors, "");

    const fs::path theme = share() / "icons" / "hicolor";
    for (const int side : {48, 64, 128, 256}) {
        const std::string size = std::to_string(side) + "x" + std::to_string(side);
        const engine::Image icon = picture(theme / size / "apps" / (id + ".png"));
        EXPECT_EQ(icon.width, side) << size;
        EXPECT_EQ(icon.height, side) << size;
    }
    EXPECT_EQ(picture(theme / "256x256/apps" / (id + ".png")).rgba,
              picture(fs::path(QUILLMERE_ASSET_DIR) / "Desktop/icon.png").rgba)
        << "the window's icon and the launcher's are one picture";
    const std::string scalable = contentOf(theme / "scalable/apps" / (id + ".svg"));
    EXPECT_NE(scalable.find("<svg"), std::string::npos);
    EXPECT_EQ(scalable.find("{{"), std::string::npos) << "every colour of the palette written out";
}

// What software centres show (AppStream, valid by appstreamcli) and the manual page (from
// --help) are installed with the program.
TEST_F(Installed, TheSoftwareCentreEntryAndTheManualPage) {
    const fs::path metainfo = share() / "metainfo" / (std::string(desktop::kAppId) + ".metainfo.xml");
    const auto validation = tool("/usr/bin/appstreamcli", {"validate", "--no-net", metainfo.string()});
    EXPECT_EQ(validation.status, 0) << "appstreamcli (scripts/setup installs it): " << validation.output
                                    << validation.errors;
    const std::string entry = contentOf(metainfo);
    for (const std::string& part :
         {"<id>" + std::string(desktop::kAppId) + "</id>", std::string("<summary>"), std::string("<description>"),
          "<release version=\"" + std::string(desktop::kVersion) + "\"",
          std::string("<content_rating type=\"oars-1.1\""),
          "<launchable type=\"desktop-id\">" + std::string(desktop::kAppId) + ".desktop</launchable>"})
        EXPECT_NE(entry.find(part), std::string::npos) << part;
    int shots = 0;
    for (const auto& level : fs::directory_iterator(fs::path(QUILLMERE_SOURCE_DIR) / "docs" / "levels")) {
        ++shots;
        EXPECT_NE(entry.find("/" + level.path().filename().string() + "</image>"), std::string::npos)
            << level.path().filename() << " is among the screenshots";
    }
    EXPECT_GT(shots, 0);

    const std::string manual = contentOf(share() / "man" / "man6" / "quillmere.6");
    EXPECT_NE(manual.find(".TH QUILLMERE \"6\""), std::string::npos) << manual.substr(0, 300);
    for (const char* flag : {"\\-\\-level", "\\-\\-new\\-player", "\\-\\-headless", "\\-\\-ads"})
        EXPECT_NE(manual.find(flag), std::string::npos) << flag;
    EXPECT_NE(manual.find("~/.local/share/quillmere/progress"), std::string::npos)
        << "the kept places as any player has them, not the builder's";
}

// Run from elsewhere with no --assets, the installed program draws the installed pictures.
TEST_F(Installed, TheInstalledProgramFindsItsAssetsByItself) {
    const std::string shots = (fs::path(tempDir()) / "installed-shots").string();
    const auto run = runProgramBinary(
        (prefix / "bin" / "quillmere").string(),
        {"--headless", "--script", writeTempScript("installed.script", "wait 4.5\nshot title\n"), "--shots", shots});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors.find("no asset folder"), std::string::npos) << run.errors;
    for (const auto& log : run.events("log"))
        EXPECT_EQ(log["text"].get<std::string>().find("cannot"), std::string::npos) << log["text"];
    const engine::Image shot = picture(fs::path(shots) / "title.png");
    const engine::Image background = picture(share() / "quillmere/assets/MainPage/bg.png");
    ASSERT_EQ(shot.width, background.width);
    const auto corner = static_cast<std::size_t>((10 * shot.width + 950) * 4);
    EXPECT_EQ(std::vector<std::uint8_t>(shot.rgba.begin() + corner, shot.rgba.begin() + corner + 3),
              std::vector<std::uint8_t>(background.rgba.begin() + corner, background.rgba.begin() + corner + 3));
}

// cmake --build build --target uninstall removes every file the install put down, and the game's
// own folders with them.
TEST_F(Installed, TheUninstallTargetRemovesWhatTheInstallPutDown) {
    const std::string manifest = contentOf(fs::path(QUILLMERE_BINARY_DIR) / "install_manifest.txt");
    const auto run = tool(QUILLMERE_CMAKE, {"--build", QUILLMERE_BINARY_DIR, "--target", "uninstall"});
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    std::istringstream listed(manifest);
    int files = 0;
    for (std::string file; std::getline(listed, file);) {
        ++files;
        EXPECT_FALSE(fs::exists(file)) << file;
    }
    EXPECT_GT(files, 100);
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(prefix))
        if (!entry.is_directory())
            left.push_back(entry.path().string());
    EXPECT_EQ(left, std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(share() / "quillmere")) << "the game's own folders go too";
}

// Installed into a prefix whose path holds characters the launcher's format reserves, the
// launcher still names the program exactly, passes desktop-file-validate, and gio (GLib, as
// GNOME and most desktops start programs) starts the installed program from it.
class Launcher : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(display.ready()) << display.error(); }
    VirtualDisplay display;
};

TEST_F(Launcher, StartsTheProgramFromAPrefixWithReservedCharacters) {
    const fs::path root = fs::path(tempDir()) / "prefixes";
    for (const char* name : {"with space", "dollar$HOME", "a \"quoted\" one", "tick`s", "it's", "semi;colon & more"}) {
        SCOPED_TRACE(name);
        const fs::path prefix = root / name;
        fs::remove_all(prefix);
        const auto installing = install(prefix, {"--component", "program"});
        ASSERT_EQ(installing.status, 0) << installing.output << installing.errors;
        const fs::path program = prefix / "bin" / "quillmere";
        EXPECT_EQ(execArguments(execLine(launcherIn(prefix))), std::vector<std::string>{program.string()})
            << execLine(launcherIn(prefix));
        const auto validation = tool("/usr/bin/desktop-file-validate", {launcherIn(prefix).string()});
        EXPECT_EQ(validation.output + validation.errors, "");

        const auto launched = tool("/usr/bin/gio", {"launch", launcherIn(prefix).string()},
                                   {{"DISPLAY", display.name()},
                                    {"WAYLAND_DISPLAY", std::nullopt},
                                    {"SDL_VIDEODRIVER", "x11"},
                                    {"SDL_AUDIODRIVER", "dummy"},
                                    {"XDG_CONFIG_HOME", (prefix / "config").string()},
                                    {"XDG_DATA_HOME", (prefix / "data").string()},
                                    {"ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1"}});
        EXPECT_EQ(launched.status, 0) << "gio (scripts/setup installs it): " << launched.errors;
        XWindows x(display.name());
        const Window w = x.find(desktop::kAppId, 30);
        ASSERT_NE(w, 0u) << "no window from the launcher: " << launched.errors;
        const long pid = x.pid(w);
        ASSERT_GT(pid, 0);
        std::error_code ec;
        EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec), program);
        // The game gone again before the next prefix's: asked to end as a desktop's close does.
        ::kill(static_cast<pid_t>(pid), SIGTERM);
        for (int i = 0; i < 200 && fs::exists("/proc/" + std::to_string(pid) + "/exe"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// A prefix no launcher can name, or that the install cannot write into, is refused with a
// message saying why, before anything is put down.
TEST(Install, APrefixTheLauncherCannotNameIsRefusedFirst) {
    const fs::path root = fs::path(tempDir()) / "refused";
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"line\nbreak", "control character"},
        {"tab\there", "control character"},
        {"back\\slash", "backslash"},
        {"per%cent %f", "holds a %"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root);
        const fs::path prefix = root / c.name;
        const auto run = install(prefix);
        EXPECT_NE(run.status, 0);
        EXPECT_NE((run.output + run.errors).find(c.reason), std::string::npos) << run.output << run.errors;
        EXPECT_FALSE(fs::exists(root)) << "nothing put down";
    }
}

} // namespace
