// Writes the hostile files into a folder, and each photo named after it stamped losslessly, as
// "stamped-NAME": seeds for fuzzing, and files to look at by hand.

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "stamping/drawing/text_rendering.h"
#include "support/hostile_files.h"
#include "support/test_support.h"

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::cerr << "usage: make_hostile_files FOLDER [PHOTO...]\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    // With FOLDER alone argc is 2, so both ends are argv + 2 and the list is empty.
    const std::vector<std::filesystem::path> photos(argv + 2, argv + argc);
    // Kept in a variable until main returns, since the stamping below draws text.
    const auto textRendering = stampora::StartTextRendering(argv[0]);
    namespace testing = stampora::testing;
    try {
        for (const auto& path : testing::WriteHostileFiles(folder)) {
            std::cout << path.string() << '\n';
        }
        for (const auto& photo : photos) {
            // Each photo has a try of its own: one that cannot be read or stamped is reported and
            // the next is taken, and the exit code stays 0. A failure while writing the hostile
            // files ends the run with 1.
            try {
                const auto stamped = testing::LosslesslyStamped(testing::ReadBytes(photo));
                // Only the file name is kept, so a/x.jpg and b/x.jpg both go to stamped-x.jpg.
                const auto path = folder / ("stamped-" + photo.filename().string());
                testing::WriteBytes(path, stamped);
                std::cout << path.string() << '\n';
            } catch (const std::exception& error) {
                std::cerr << photo.string() << ": " << error.what() << '\n';
            }
        }
    } catch (const std::exception& error) {
        std::cerr << "make_hostile_files: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
