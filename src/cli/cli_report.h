#pragma once

#include <cstdio>
#include <string>
#include <string_view>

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
