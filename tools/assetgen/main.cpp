// Builds every file the game opens from the sources under assets/:
//   pictures/<path>.svg          -> <path>.png     (palette tokens replaced, rendered by librsvg)
//   particles/<path>.plist       -> <path>.plist   (checked, copied)
//   sounds/<path>.<ext>.sound    -> <path>.<ext>   (synthesised, encoded as .wav or .mp3)
// Outputs are rebuilt only when their source, the palette or this program is newer. The list
// of every produced file is written to manifest.txt; files in the output folder that no source
// produces are removed, so the folder holds exactly what the pipeline makes.

#include "PageSounds.h"
#include "Palette.h"
#include "Particles.h"
#include "Pictures.h"
#include "Sounds.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One output file to make. The build function returns an empty string when it succeeds and the
// reason when it does not, and main calls it from several threads at once, so whatever it captures
// has to stay alive and unchanged until the threads are joined.
struct Job {
    fs::path source;
    fs::path target;  // absolute path in the output folder
    std::string name; // path relative to the output folder, as the game names it
    std::function<std::string(const fs::path&, const fs::path&)> build;
};

// What the normal build mode was asked to do. A jobs value of 0 means that main picks the thread
// count from the hardware.
struct Options {
    fs::path sourceRoot;
    fs::path outputRoot;
    bool force = false;
    unsigned jobs = 0;
};

void usage() {
    std::cerr << "usage: assetgen --src ASSETS_DIR --out OUTPUT_DIR [--force] [--jobs N]\n"
                 "       assetgen --palette PALETTE --preview IN.svg OUT.png\n"
                 "       assetgen --palette PALETTE --icon IN.svg SIDE OUT.png [--maskable COLOUR INSET]\n"
                 "       assetgen --palette PALETTE --resolved IN.svg OUT.svg\n"
                 "       assetgen --page-sound RECIPE OUT KBIT_PER_SECOND\n";
}

// Fills the options from the command line and returns false at the first unknown word or missing
// value, leaving the usage text to main.
bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Moves i on to the value it returns, so the loop does not read that value again as an
        // option; gives null when the command line ends first.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--src") {
            const char* v = value();
            if (!v)
                return false;
            options.sourceRoot = v;
        } else if (arg == "--out") {
            const char* v = value();
            if (!v)
                return false;
            options.outputRoot = v;
        } else if (arg == "--force") {
            options.force = true;
        } else if (arg == "--jobs") {
            const char* v = value();
            if (!v)
                return false;
            // Text that does not start with a number becomes 0, the same as leaving the option
            // out.
            options.jobs = static_cast<unsigned>(std::strtoul(v, nullptr, 10));
        } else {
            return false;
        }
    }
    return !options.sourceRoot.empty() && !options.outputRoot.empty();
}

// The size test has to come first: with a text shorter than the suffix, the subtraction would wrap
// round to a huge offset and compare would throw.
bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Walks one source folder and makes a job for every file with the given suffix; the output
// name is the relative path with the source suffix replaced.
void collect(const fs::path& folder, const std::string& sourceSuffix, const std::string& outputSuffix,
             const Options& options, std::function<std::string(const fs::path&, const fs::path&)> build,
             std::vector<Job>& jobs) {
    // A missing folder gives no jobs and is not an error, so a project can do without pictures,
    // particles or sounds.
    if (!fs::is_directory(folder))
        return;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        // The generic form uses forward slashes on every platform. removeStale builds its names
        // the same way, which lets it look them up in the set of produced names.
        const std::string relative = fs::relative(entry.path(), folder).generic_string();
        if (!endsWith(relative, sourceSuffix))
            continue;
        // With ".svg" and ".png", "ui/ok.svg" becomes "ui/ok.png". Sounds pass an empty output
        // suffix, so "click.wav.sound" becomes "click.wav" and the inner extension names the
        // format.
        const std::string name = relative.substr(0, relative.size() - sourceSuffix.size()) + outputSuffix;
        jobs.push_back({entry.path(), options.outputRoot / name, name, build});
    }
}

// Latest modification time among the files. A file whose time cannot be read is skipped; if none
// can be read, the result is the smallest possible time, which makes no output look old.
fs::file_time_type newest(const std::vector<fs::path>& files) {
    fs::file_time_type time = fs::file_time_type::min();
    for (const auto& file : files) {
        std::error_code ec;
        const auto t = fs::last_write_time(file, ec);
        if (!ec)
            time = std::max(time, t);
    }
    return time;
}

// An output that is missing or has no readable time counts as out of date. Equal times count as
// current, so a file written within the same clock tick as its source is not built again.
bool upToDate(const Job& job, fs::file_time_type sharedInputs) {
    std::error_code ec;
    const auto out = fs::last_write_time(job.target, ec);
    if (ec)
        return false;
    return out >= fs::last_write_time(job.source) && out >= sharedInputs;
}

// Deletes the regular files under the output folder whose names are not in the produced set. The
// manifest is spared by name because no job makes it, and folders that become empty stay.
void removeStale(const Options& options, const std::set<std::string>& produced) {
    if (!fs::is_directory(options.outputRoot))
        return;
    // Paths are gathered first and deleted after the walk, because it is unspecified whether a
    // directory iterator notices changes made while it runs.
    std::vector<fs::path> stale;
    for (const auto& entry : fs::recursive_directory_iterator(options.outputRoot)) {
        if (!entry.is_regular_file())
            continue;
        const std::string name = fs::relative(entry.path(), options.outputRoot).generic_string();
        if (name != "manifest.txt" && !produced.count(name))
            stale.push_back(entry.path());
    }
    for (const auto& file : stale)
        fs::remove(file);
}

} // namespace

// An icon of the web page: the source at another size, maskable on a colour of the palette.
std::string icon(int argc, char** argv, const assetgen::Palette& palette) {
    // Reads fixed argument positions, so preview must have checked that argc is 7 or 10 before
    // calling this.
    assetgen::IconLook look;
    look.side = std::atoi(argv[5]);
    if (argc == 10 && std::string(argv[7]) == "--maskable") {
        const auto colour = palette.colours().find(argv[8]);
        if (colour == palette.colours().end())
            return std::string("no colour '") + argv[8] + "' in the palette";
        look.background = colour->second;
        look.inset = std::atof(argv[9]);
    }
    return assetgen::renderIcon(argv[4], argv[6], palette, look);
}

// Preview mode: render one composition that may reference finished pictures; icon mode; the
// source with its palette written out (the desktop's scalable icon).
int preview(int argc, char** argv) {
    // With too few arguments the mode stays empty and matches nothing below, so the usage text is
    // printed before any later argument is read.
    const std::string mode = argc > 3 ? argv[3] : "";
    // The counts include the program name: "assetgen --palette P --preview IN OUT" is 6, an icon
    // is 7 with its side, and the maskable option adds 3 more to make 10.
    if (!(((mode == "--preview" || mode == "--resolved") && argc == 6) ||
          (mode == "--icon" && (argc == 7 || argc == 10)))) {
        usage();
        return 2;
    }
    std::string error;
    const auto palette = assetgen::Palette::load(argv[2], error);
    if (!palette) {
        std::cerr << "assetgen: " << error << "\n";
        return 1;
    }
    error = mode == "--icon"       ? icon(argc, argv, *palette)
            : mode == "--resolved" ? assetgen::writeResolvedSvg(argv[4], argv[5], *palette)
                                   : assetgen::renderPreview(argv[4], argv[5], *palette);
    if (!error.empty()) {
        std::cerr << argv[4] << ": " << error << "\n";
        return 1;
    }
    return 0;
}

int main(int argc, char** argv) {
    // The two single-file modes are recognised only as the first argument, and return before the
    // output folder is scanned or cleaned. Exit code 2 means wrong usage, 1 a failed build.
    if (argc > 1 && std::string(argv[1]) == "--palette")
        return preview(argc, argv);
    if (argc > 1 && std::string(argv[1]) == "--page-sound") {
        if (argc != 5) {
            usage();
            return 2;
        }
        const std::string error = assetgen::encodeForPage(argv[2], argv[3], std::atoi(argv[4]));
        if (!error.empty()) {
            std::cerr << "assetgen: " << error << "\n";
            return 1;
        }
        return 0;
    }
    Options options;
    if (!parse(argc, argv, options)) {
        usage();
        return 2;
    }
    std::string error;
    const fs::path paletteFile = options.sourceRoot / "palette.txt";
    const auto palette = assetgen::Palette::load(paletteFile, error);
    if (!palette) {
        std::cerr << "assetgen: " << error << "\n";
        return 1;
    }

    std::vector<Job> jobs;
    // The lambda holds the palette by reference. That works because main owns the palette and
    // joins the worker threads before it returns.
    collect(
        options.sourceRoot / "pictures", ".svg", ".png", options,
        [&](const fs::path& s, const fs::path& t) { return assetgen::renderPicture(s, t, *palette); }, jobs);
    collect(options.sourceRoot / "particles", ".plist", ".plist", options, assetgen::buildParticleFile, jobs);
    collect(
        options.sourceRoot / "sounds", ".sound", "", options,
        [](const fs::path& s, const fs::path& t) { return assetgen::buildSound(s, t); }, jobs);
    // Directory walks come in no specified order; sorting makes the order of work and the name
    // reported for a clash the same on each run.
    std::sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.name < b.name; });

    std::set<std::string> produced;
    for (const auto& job : jobs) {
        // Sources in different folders can claim one name: pictures/a.svg and sounds/a.png.sound
        // both make a.png. This must be caught before the threads start, or two workers could
        // write the same file.
        if (!produced.insert(job.name).second) {
            std::cerr << "assetgen: two sources make " << job.name << "\n";
            return 1;
        }
    }

    // On Linux this link leads to the running program, so rebuilding assetgen makes older outputs
    // stale. Both times apply to every job: a palette change rebuilds sounds as well as pictures.
    const auto sharedInputs = newest({paletteFile, fs::read_symlink("/proc/self/exe")});
    // Points into jobs, so that vector must not grow or be reordered from here on.
    std::vector<const Job*> pending;
    for (const auto& job : jobs)
        if (options.force || !upToDate(job, sharedInputs))
            pending.push_back(&job);

    // Index of the next job to hand out. The atomic increment gives each index to one worker only;
    // a worker that draws an index past the end stops.
    std::atomic<std::size_t> next{0};
    std::atomic<int> failures{0};
    std::mutex report;
    auto worker = [&]() {
        for (std::size_t i = next++; i < pending.size(); i = next++) {
            const Job& job = *pending[i];
            fs::create_directories(job.target.parent_path());
            const std::string reason = job.build(job.source, job.target);
            if (!reason.empty()) {
                // Keeps the messages of different workers from mixing within a line.
                std::lock_guard lock(report);
                std::cerr << job.source.string() << ": " << reason << "\n";
                ++failures;
                std::error_code ec;
                // upToDate looks only at existence and time, so a partial file left here would
                // pass as current on the next run and the failure would be forgotten.
                fs::remove(job.target, ec);
            }
        }
    };
    // hardware_concurrency may return 0 when it cannot tell, hence the lower bound of one.
    unsigned threads = options.jobs ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
    // No more threads than pending jobs, but at least one: 3 jobs on 8 cores start 3 threads, and
    // no job at all starts one that ends at once.
    threads = std::min<unsigned>(threads, static_cast<unsigned>(std::max<std::size_t>(1, pending.size())));
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < threads; ++i)
        pool.emplace_back(worker);
    for (auto& thread : pool)
        thread.join();
    // After any failure the old manifest and the stale files stay as they were; cleaning up
    // happens only after a complete build.
    if (failures)
        return 1;

    removeStale(options, produced);
    std::ofstream manifest(options.outputRoot / "manifest.txt", std::ios::trunc);
    // The set holds every job's name, rebuilt or not, and iterates in sorted order, so an
    // unchanged set of sources gives an identical manifest.
    for (const auto& name : produced)
        manifest << name << "\n";
    std::cout << "assetgen: " << jobs.size() << " files, " << pending.size() << " rebuilt\n";
    return 0;
}
