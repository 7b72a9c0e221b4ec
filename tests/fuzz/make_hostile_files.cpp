// Writes the hostile files into a folder, for the fuzzing corpus and for a look by hand.

#include <exception>
#include <iostream>

#include "stamping/text_rendering.h"
#include "support/hostile_files.h"

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::cerr << "usage: make_hostile_files FOLDER\n";
        return 2;
    }
    const auto textRendering = stampora::StartTextRendering(argc, argv);
    try {
        for (const auto& path : stampora::testing::WriteHostileFiles(argv[1])) {
            std::cout << path.string() << '\n';
        }
    } catch (const std::exception& error) {
        std::cerr << "make_hostile_files: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
