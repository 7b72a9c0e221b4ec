#pragma once

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "batch/photo_walk.h"

#include "stamping/process_photo.h"

namespace stampora {

// One photo's line: a JSON object, or text for a person.
std::string DescribeAsJson(const PhotoOutcome& outcome);
std::string DescribeAsText(const PhotoOutcome& outcome, bool dryRun);

// A failed photo on one line: its path and why it failed.
std::string FailureText(const PhotoOutcome& outcome);

// The text with its control characters written as escapes (\n, \t, \x1b), so that a file name
// holding a newline cannot break a report into lines that seem to be about other photos.
std::string OnOneLine(std::string_view text);

// What a run's folder walks passed over, counted for the summary, and the hints they give.
class WalkNotes {
  public:
    void Add(const std::filesystem::path& path, PassOver why);

    // Lines ending in a newline; empty when there is nothing to say.
    std::string Summary() const;
    std::string Hints() const;

    size_t MarkedCopies = 0;

  private:
    size_t carryingRecord_ = 0;
    std::map<std::string, size_t> otherPictures_;  // by kind
    std::vector<std::string> foldersLeft_;
};

// A bar that redraws itself on one terminal line, once it knows the total.
class ProgressBar {
  public:
    explicit ProgressBar(std::FILE* terminal);
    void SetTotal(size_t total);
    void Show(size_t done);
    void Clear();

  private:
    std::FILE* terminal_;
    size_t total_ = 0;
    size_t done_ = 0;
};

}  // namespace stampora
