// The analytic feed's files written into a test's folder, one writer per
// format, for the tables of conversion cases.
#pragma once

#include <functional>
#include <string>

#include "support/feed_files.h"
#include "support/files.h"

// Writes the feed's file into dir as name; false when this build cannot
// (an openEMS file without HDF5).
using feed_writer = std::function<bool(const temp_dir& dir, const std::string& name, const analytic_feed& feed)>;

// A text format: the file is what make gives for the feed.
inline feed_writer text_writer(std::function<std::string(const analytic_feed&)> make) {
    return [make](const temp_dir& dir, const std::string& name, const analytic_feed& feed) {
        dir.write(name, make(feed));
        return true;
    };
}

// openEMS's HDF5 file, in either layout of its fields.
inline feed_writer openems_writer(bool complex_layout) {
    return [complex_layout](const temp_dir& dir, const std::string& name, const analytic_feed& feed) {
        return write_openems_file(feed, dir.file(name), complex_layout);
    };
}
