// nerilo-render-sounds FOLDER: makes every sound of the program, writes each as FOLDER/<name>.wav and
// prints its length, peak, loudness and loop seam, so the sounds can be listened to and compared.

#include "WavFile.h"
#include "content/audio/ClipStats.h"
#include "content/audio/Sounds.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

int main(int argc, char** argv) {
    CLI::App app{"Writes every sound the aquarium makes as a WAV file and prints peak and loudness of each."};
    std::filesystem::path folder;
    app.add_option("folder", folder, "Folder for the WAV files (created when missing)")->required();
    CLI11_PARSE(app, argc, argv);

    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "cannot create %s: %s\n", folder.string().c_str(), error.message().c_str());
        return 1;
    }
    std::printf("%-8s %8s %8s %9s %10s %10s %8s\n", "sound", "seconds", "rate", "peak dB", "RMS dB",
                "seam jump", "make ms");
    for (content::SoundId id : content::AllSounds()) {
        const auto start = std::chrono::steady_clock::now();
        const auto clip = content::MakeSound(id);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        const content::ClipStats stats = content::Measure(*clip);
        const std::string name(content::SoundName(id));
        const std::string problem = WriteWav(folder / (name + ".wav"), *clip);
        if (!problem.empty()) {
            std::fprintf(stderr, "%s\n", problem.c_str());
            return 1;
        }
        std::printf("%-8s %8.2f %8d %9.2f %10.2f %10.4f %8.0f\n", name.c_str(), stats.seconds,
                    clip->SampleRate(), stats.peakDb, stats.rmsDb,
                    content::IsLoop(id) ? stats.seamJump : 0.0f, ms);
    }
    return 0;
}
