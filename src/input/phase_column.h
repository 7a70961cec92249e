// The optional third number of a pattern file's data lines: the phase, in
// degrees, of that plane's co-polar field.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Collects the phases of one file, line by line. A file has phases only if
// every data line has a third white-space-separated word that is, as a
// whole, a decimal number; the words after it are ignored, as the rest of a
// data line always is.
class phase_column {
public:
    // Takes the data line line_no (whose angle and level have been read).
    void take(std::string_view line, long line_no);

    // True when every data line taken had a phase (and there was one).
    bool complete() const { return lines_without_ == 0 && !phases_.empty(); }
    // The phases in file order when complete, otherwise none.
    std::vector<double> phases() const { return complete() ? phases_ : std::vector<double>(); }

    // The warning for a file of fname whose data lines have phases on some
    // lines only, line end included; "" when all or none have one.
    std::string warning(const std::string& fname) const;

private:
    std::vector<double> phases_;
    long lines_without_ = 0;
    long first_line_without_ = 0;
};
