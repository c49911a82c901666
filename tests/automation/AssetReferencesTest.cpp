// Every file the game opens comes out of the asset pipeline: each picture, particle file and
// sound named in the game's sources, and each particle file's own picture, is in the generated
// manifest. (Names built at run time are covered by the walkthroughs, which fail on any
// "cannot load" line.)
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// A manifest that cannot be opened gives an empty set rather than an error, so a caller has to
// check for that itself. Blank lines are dropped, so the set never holds an empty name.
std::set<std::string> manifest() {
    std::set<std::string> names;
    std::ifstream in(fs::path(QUILLMERE_ASSET_DIR) / "manifest.txt");
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            names.insert(line);
    return names;
}

struct Reference {
    std::string name;
    // Source file name without its folder, a colon and the line number, used only in the failure
    // message.
    std::string where;
};

std::vector<Reference> referencesInSources() {
    // Group 1 is the text between the quotes. Excluding quotes keeps a match from running over
    // into a neighbouring literal, and excluding '%' leaves out format strings, whose real names
    // exist only at run time.
    static const std::regex literal(R"re("([^"%\n]*\.(png|plist|mp3|wav))")re");
    std::vector<Reference> out;
    for (const char* folder : {"app", "common", "scenes", "host"}) {
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(QUILLMERE_SOURCE_DIR) / folder)) {
            const auto ext = entry.path().extension();
            if (ext != ".cpp" && ext != ".h")
                continue;
            std::ifstream in(entry.path());
            int number = 0;
            for (std::string line; std::getline(in, line);) {
                // Counted before matching, so the first line is 1, as editors number it.
                ++number;
                for (std::sregex_iterator m(line.begin(), line.end(), literal), end; m != end; ++m) {
                    // "Sounds/mainmenu.mp3" is kept; ".png" and a name without a folder, such as
                    // "bg.png", are skipped below. The name holds at least its extension, so
                    // front() is always valid.
                    const std::string name = (*m)[1];
                    // A bare extension is the end of a name built at run time.
                    if (name.front() == '.' || name.find('/') == std::string::npos)
                        continue;
                    out.push_back({name, entry.path().filename().string() + ":" + std::to_string(number)});
                }
            }
        }
    }
    return out;
}

TEST(AssetReferences, EveryNamedFileIsGenerated) {
    const auto produced = manifest();
    ASSERT_FALSE(produced.empty()) << "no manifest in " << QUILLMERE_ASSET_DIR;
    const auto references = referencesInSources();
    // Without this floor, a scan that matched nothing would let the loop below pass without
    // checking a single name.
    EXPECT_GT(references.size(), 20u);
    for (const auto& r : references)
        EXPECT_TRUE(produced.count(r.name)) << r.where << " opens \"" << r.name << "\", which nothing generates";
}

TEST(AssetReferences, ParticleFilesNameGeneratedPictures) {
    const auto produced = manifest();
    int particleFiles = 0;
    for (const auto& name : produced) {
        if (fs::path(name).extension() != ".plist")
            continue;
        ++particleFiles;
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((fs::path(QUILLMERE_ASSET_DIR) / name).c_str())) << name;
        std::string texture;
        // A plist dict lists each key followed by its value as siblings, so the unnamed
        // next_sibling() is the value of the key just matched. Without a textureFileName key,
        // texture stays empty and the lookup below fails.
        for (auto key = doc.child("plist").child("dict").child("key"); key; key = key.next_sibling("key"))
            if (std::string(key.text().as_string()) == "textureFileName")
                texture = key.next_sibling().text().as_string();
        EXPECT_TRUE(produced.count(texture)) << name << " draws \"" << texture << "\", which nothing generates";
    }
    EXPECT_EQ(particleFiles, 3);
}

TEST(AssetReferences, GeneratedFilesAreWhatTheirExtensionSays) {
    for (const auto& name : manifest()) {
        std::ifstream in(fs::path(QUILLMERE_ASSET_DIR) / name, std::ios::binary);
        // Zero-filled, so a file that is missing or shorter than eight bytes fails its signature
        // comparison instead of reading indeterminate bytes.
        char head[8] = {};
        in.read(head, sizeof head);
        const std::string ext = fs::path(name).extension().string();
        // The PNG signature opens with a non-text byte, so the letters are compared from offset 1.
        // An MP3 starts with an ID3 tag or directly with a frame, whose first eleven bits are set:
        // 0xFF, then for example 0xFB, where 0xFB & 0xE0 is 0xE0.
        if (ext == ".png")
            EXPECT_EQ(std::string(head + 1, 3), "PNG") << name;
        else if (ext == ".wav")
            EXPECT_EQ(std::string(head, 4), "RIFF") << name;
        else if (ext == ".mp3")
            EXPECT_TRUE(std::string(head, 3) == "ID3" || (static_cast<unsigned char>(head[0]) == 0xFF &&
                                                          (static_cast<unsigned char>(head[1]) & 0xE0) == 0xE0))
                << name;
        else if (ext == ".plist")
            EXPECT_EQ(std::string(head, 5), "<?xml") << name;
        else
            ADD_FAILURE() << name << ": the game opens no such kind of file";
    }
}

} // namespace
