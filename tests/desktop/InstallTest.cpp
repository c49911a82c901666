// The game installed with cmake --install into a prefix of a test's own: the program, its
// pictures and sounds, its launcher and icon where desktops look, and the installed program
// finding its assets with no flag.
#include "ProgramRunner.h"

#include "desktop/Identity.h"
#include "sdl/SdlImageCodec.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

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

class Installed : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A space in the prefix: the launcher must still start the program.
        prefix = fs::path(tempDir()) / "installed game";
        fs::remove_all(prefix);
        ProgramLaunch quiet;
        quiet.traced = false;
        install = runProgramBinary(QUILLMERE_CMAKE, {"--install", QUILLMERE_BINARY_DIR, "--prefix", prefix.string()},
                                   {}, quiet);
    }
    static void TearDownTestSuite() { fs::remove_all(prefix); }
    void SetUp() override { ASSERT_EQ(install.status, 0) << install.errors << install.output; }

    static fs::path share() { return prefix / "share"; }
    static fs::path launcher() { return share() / "applications" / (std::string(desktop::kAppId) + ".desktop"); }

    static inline fs::path prefix;
    static inline ProgramRun install;
};

TEST_F(Installed, TheProgramAndEveryAssetAreInTheirPlaces) {
    struct stat info {};
    ASSERT_EQ(::stat((prefix / "bin" / "quillmere").c_str(), &info), 0);
    EXPECT_NE(info.st_mode & S_IXUSR, 0u) << "the program can run";
    std::istringstream manifest(contentOf(fs::path(QUILLMERE_ASSET_DIR) / "manifest.txt"));
    int files = 0;
    for (std::string name; std::getline(manifest, name);) {
        ++files;
        EXPECT_TRUE(fs::is_regular_file(share() / "quillmere" / "assets" / name)) << name;
    }
    EXPECT_GT(files, 100);
}

// The launcher names the installed program by its full path (quoted: the prefix has a space),
// the icon and the windows' class by the game's id; desktop-file-validate finds nothing wrong.
TEST_F(Installed, TheLauncherAndTheIconAreWhereDesktopsLook) {
    const std::string entry = contentOf(launcher());
    const std::string id = desktop::kAppId;
    EXPECT_NE(entry.find("\nExec=\"" + (prefix / "bin" / "quillmere").string() + "\"\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=" + id + "\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nStartupWMClass=" + id + "\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nName=Quillmere\n"), std::string::npos) << entry;
    ProgramLaunch quiet;
    quiet.traced = false;
    const auto validation = runProgramBinary("/usr/bin/desktop-file-validate", {launcher().string()}, {}, quiet);
    EXPECT_EQ(validation.status, 0) << "desktop-file-validate (scripts/setup installs it): " << validation.errors;
    EXPECT_EQ(validation.output + validation.errors, "");

    const engine::Image icon = picture(share() / "icons/hicolor/256x256/apps" / (id + ".png"));
    EXPECT_EQ(icon.width, 256);
    EXPECT_EQ(icon.height, 256);
    EXPECT_EQ(icon.rgba, picture(fs::path(QUILLMERE_ASSET_DIR) / "Desktop/icon.png").rgba);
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

} // namespace
