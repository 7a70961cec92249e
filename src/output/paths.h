// Names of files, as the output component and the drivers compare them.
#pragma once

#include <string>

// The folder part of path with its final separator ("dir/" of "dir/a.eps"),
// or "" for a name in the current folder.
std::string folder_of(const std::string& path);

// True when the two names are the same file: by identity where both exist
// (through "./", another spelling or a link), else when both lead to the
// same full path once every symbolic link is followed: two spellings of a
// file not yet made, or a link to a name not made yet and that name.
bool is_same_file(const std::string& first, const std::string& second);
