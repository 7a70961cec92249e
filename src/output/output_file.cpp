// The atomic write: a temporary file beside the name, moved over it in one
// rename once complete, and removed on every failure, fatal stop and signal.
// The system calls it rests on are in output_file_posix.cpp and
// output_file_windows.cpp.
#include "output/output_file.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>
#include <vector>

#include "base/stop.h"
#include "output/output_system.h"
#include "output/paths.h"

namespace output_system {
pending_slot pending[max_pending];
}  // namespace output_system

using namespace output_system;

namespace {

// Letters for the unique part of a temporary name.
const char name_letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t letter_count = 6;

// Six letters that differ from call to call and from process to process
// (clock, process id, and the table slot and attempt the name is made for,
// mixed by splitmix64). O_EXCL, not the letters, makes the name ours; they
// only make a clash unlikely.
std::string unique_letters(int slot, int attempt) {
    const std::uint64_t salt = static_cast<std::uint64_t>(slot) * 101u + static_cast<std::uint64_t>(attempt) + 1u;
    std::uint64_t z = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                      (static_cast<std::uint64_t>(process_id()) << 32) ^ (salt * 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    z ^= z >> 31;
    std::string letters;
    for (std::size_t k = 0; k < letter_count; ++k) {
        letters += name_letters[z % (sizeof name_letters - 1)];
        z /= (sizeof name_letters - 1);
    }
    return letters;
}

// The start of the temporary names of the file base: ".NAME." beside it,
// hidden and plainly this file's; a long name gets a short one, within the
// system's name length.
std::string temporary_stem(const std::string& base) {
    return base.size() <= 200 ? "." + base + "." : std::string(".talvorin-");
}

// A new temporary name for the file at folder + base: stem, process id,
// "." and the unique letters for that slot and attempt.
std::string temporary_name(const std::string& folder, const std::string& base, int slot, int attempt) {
    return folder + temporary_stem(base) + std::to_string(process_id()) + "." + unique_letters(slot, attempt);
}

// The process number written as entry[begin, end): 1 to 9 decimal digits,
// as this component's names hold it; 0 when those characters are not one.
int process_number(const std::string& entry, std::size_t begin, std::size_t end) {
    if (end <= begin || end - begin > 9) return 0;
    int pid = 0;
    for (std::size_t k = begin; k < end; ++k) {
        if (entry[k] < '0' || entry[k] > '9') return 0;
        pid = pid * 10 + (entry[k] - '0');
    }
    return pid;
}

// The process number in the temporary name entry of stem, or 0 when entry
// is not one ("STEM" digits "." six letters).
int owner_of(const std::string& entry, const std::string& stem) {
    if (entry.size() < stem.size() + 2 + letter_count || entry.compare(0, stem.size(), stem) != 0) return 0;
    const std::size_t dot = entry.size() - letter_count - 1;
    if (entry[dot] != '.') return 0;
    for (std::size_t k = dot + 1; k < entry.size(); ++k)
        if (entry[k] == '\0' || std::strchr(name_letters, entry[k]) == nullptr) return 0;
    return process_number(entry, stem.size(), dot);
}

// The process number of entry when it is a temporary file of this
// component in any name's form (".NAME.PID.LETTERS" or ".talvorin-PID.LETTERS"),
// else 0: its stem is what comes before the digits in front of the last
// dot.
int temporary_owner(const std::string& entry) {
    if (entry.size() < 4 + letter_count || entry[0] != '.') return 0;
    const std::size_t dot = entry.size() - letter_count - 1;
    std::size_t digits = dot;
    while (digits > 0 && entry[digits - 1] >= '0' && entry[digits - 1] <= '9') --digits;
    const std::string stem = entry.substr(0, digits);
    if (stem != ".talvorin-" && (stem.size() < 3 || stem.back() != '.')) return 0;
    return owner_of(entry, stem);
}

// The journal of a commit of several files, beside them: ".talvorin.PID.journal",
// and the mark of its undoing, ".talvorin.PID.undo".
const char journal_prefix[] = ".talvorin.";
const char journal_suffix[] = ".journal";
const char undo_suffix[] = ".undo";
const char journal_heading[] = "TALVORIN commit journal\n";

// The process number of a journal's (or undo mark's) entry name, else 0.
int journal_owner(const std::string& entry, const char* suffix) {
    const std::size_t prefix = sizeof journal_prefix - 1, tail = std::strlen(suffix);
    if (entry.size() <= prefix + tail || entry.compare(0, prefix, journal_prefix) != 0 ||
        entry.compare(entry.size() - tail, tail, suffix) != 0)
        return 0;
    return process_number(entry, prefix, entry.size() - tail);
}

std::string journal_path(const std::string& folder, int pid, const char* suffix) {
    return folder + journal_prefix + std::to_string(pid) + suffix;
}

// One file of a commit as its journal names it: the name it goes under, the
// complete temporary file moved over it, and the old file kept as a second
// name (kept 'L'), or none because there was no old file ('N') or the file
// system keeps none ('U').
struct journal_entry {
    std::string target, temporary, backup;
    char kept = 'N';
};

// The journal's text: its heading, the count of files, each file's three
// paths as "LENGTH PATH" lines with its kind of kept file, and "end".
std::string journal_text(const std::vector<journal_entry>& entries) {
    std::string text = journal_heading + std::to_string(entries.size()) + "\n";
    for (const journal_entry& entry : entries) {
        text += entry.kept;
        text += "\n";
        for (const std::string* path : {&entry.target, &entry.temporary, &entry.backup})
            text += std::to_string(path->size()) + " " + *path + "\n";
    }
    return text + "end\n";
}

// Reads a journal; false when it is not complete (its process ended while
// writing it, before any name changed).
bool read_journal(const std::string& path, std::vector<journal_entry>& entries) {
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.size() > 1000000 || text.compare(0, sizeof journal_heading - 1, journal_heading) != 0) return false;
    std::size_t at = sizeof journal_heading - 1;
    const auto number = [&](std::size_t& value, char end) {
        value = 0;
        std::size_t digits = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 8) {
            value = value * 10 + static_cast<std::size_t>(text[at++] - '0');
            ++digits;
        }
        return digits > 0 && at < text.size() && text[at++] == end;
    };
    std::size_t count = 0;
    if (!number(count, '\n') || count > static_cast<std::size_t>(max_pending)) return false;
    for (std::size_t k = 0; k < count; ++k) {
        journal_entry entry;
        if (at + 2 > text.size() || text[at + 1] != '\n') return false;
        entry.kept = text[at];
        at += 2;
        for (std::string* field : {&entry.target, &entry.temporary, &entry.backup}) {
            std::size_t length = 0;
            if (!number(length, ' ') || at + length + 1 > text.size() || text[at + length] != '\n') return false;
            *field = text.substr(at, length);
            at += length + 1;
        }
        entries.push_back(entry);
    }
    return text.compare(at, std::string::npos, "end\n") == 0;
}

bool exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// Writes text as the new file path, through to the disk; false when it
// cannot (errno set).
bool write_durably(const std::string& path, const std::string& text) {
    target fresh;
    fresh.kind = target_kind::new_file;
    int fd = create_temporary(path, fresh);
    if (fd < 0) return false;
    if (!write_all(fd, text.data(), text.size(), false)) {
        const int error = errno;
        close_fd(fd);
        remove_file(path.c_str());
        errno = error;
        return false;
    }
    if (!sync_temporary(fd)) {
        const int error = errno;
        remove_file(path.c_str());
        errno = error;
        return false;
    }
    return true;
}

// Finishes the commit that the journal at path describes, of a process that
// has ended: forward, the temporaries not yet moved put under their names;
// or, when that process had begun to undo it (or a temporary is missing),
// back, the kept old files put back. Then the kept files, the undo mark and
// the journal are removed. What was done goes to done.
void finish_commit(const std::string& folder, int pid, const std::string& path, std::vector<recovered_commit>& done) {
    const std::string undo = journal_path(folder, pid, undo_suffix);
    std::vector<journal_entry> entries;
    if (!read_journal(path, entries)) {
        // Cut short while written: no name had changed yet.
        remove_file(path.c_str());
        remove_file(undo.c_str());
        return;
    }
    // The renames go in order: the files moved are those before the first
    // temporary still there.
    std::size_t moved = 0;
    while (moved < entries.size() && !exists(entries[moved].temporary)) ++moved;
    bool forward = !exists(undo);
    for (std::size_t k = moved; k < entries.size(); ++k) forward = forward && exists(entries[k].temporary);
    recovered_commit commit;
    commit.new_files = forward;
    for (const journal_entry& entry : entries) {
        commit.names.push_back(entry.target);
        if (forward) {
            if (exists(entry.temporary)) replace_file(entry.temporary.c_str(), entry.target.c_str());
        } else if (!exists(entry.temporary)) {
            // Moved in: the old file back, or none where there was none.
            if (entry.kept == 'L' && exists(entry.backup))
                replace_file(entry.backup.c_str(), entry.target.c_str());
            else if (entry.kept == 'N')
                remove_file(entry.target.c_str());
        }
    }
    for (const journal_entry& entry : entries) {
        if (exists(entry.temporary)) remove_file(entry.temporary.c_str());
        if (entry.kept == 'L' && exists(entry.backup)) remove_file(entry.backup.c_str());
    }
    for (const journal_entry& entry : entries) sync_folder(folder_of(entry.target));
    remove_file(path.c_str());
    remove_file(undo.c_str());
    done.push_back(commit);
}

// Finishes the commits of ended processes in folder, then removes every
// temporary file such a process left there.
std::vector<recovered_commit> recover_in(const std::string& folder, std::string* error) {
    std::vector<recovered_commit> done;
    std::error_code ec;
    std::vector<std::string> names;
    for (std::filesystem::directory_iterator entries(folder.empty() ? "." : folder, ec);
         !ec && entries != std::filesystem::directory_iterator(); entries.increment(ec))
        names.push_back(entries->path().filename().string());
    if (ec && error != nullptr) *error = ec.message();
    for (const std::string& entry : names) {
        const int pid = journal_owner(entry, journal_suffix);
        if (pid == 0 || pid == process_id() || process_exists(pid)) continue;
        finish_commit(folder, pid, folder + entry, done);
    }
    for (const std::string& entry : names) {
        int pid = temporary_owner(entry);
        if (pid == 0) pid = journal_owner(entry, undo_suffix);
        if (pid == 0 || pid == process_id() || process_exists(pid)) continue;
        std::error_code kind_ec;
        const std::filesystem::file_status status = std::filesystem::symlink_status(folder + entry, kind_ec);
        if (kind_ec || !std::filesystem::is_regular_file(status)) continue;
        remove_file((folder + entry).c_str());
    }
    return done;
}

int free_slot() {
    for (int k = 0; k < max_pending; ++k)
        if (!pending[k].used) return k;
    return -1;
}

void release_slot(int slot) {
    pending[slot].used = 0;
    pending[slot].owner = nullptr;
}

}  // namespace

output_file::output_file(std::string name) : name_(std::move(name)) {}

output_file::~output_file() { discard(); }

void output_file::fail(int error) { reason_ = std::strerror(error); }

void output_file::release() {
    release_slot(slot_);
    slot_ = -1;
    done_ = true;
}

bool output_file::begin() {
    discard();
    leftover_.clear();
    done_ = false;
    temporary_ = false;
    write_path_.clear();
    // A fatal stop from here on removes what this output has made.
    set_stop_cleanup(discard_pending_outputs);

    const target goal = resolve(name_);
    switch (goal.kind) {
    case target_kind::error:
        fail(goal.error);
        return false;
    case target_kind::direct: {
        // Written in place through its one open (a FIFO waits here for its
        // reader).
        const int fd = open_direct(name_);
        if (fd < 0) {
            fail(errno);
            return false;
        }
        fd_ = fd;
        direct_ = true;
        write_path_ = name_;
        return true;
    }
    case target_kind::new_file:
    case target_kind::replace:
        break;
    }

    const std::string folder = folder_of(goal.path);
    const std::string base = goal.path.substr(folder.size());
    if (base.empty()) {  // "dir/": a folder, not a file
        fail(EISDIR);
        return false;
    }
    // A file the user may not write stays as it is, as it would with a
    // plain open; the rename alone would not stop at that.
    if (goal.kind == target_kind::replace && !may_write(goal.path)) {
        fail(errno);
        return false;
    }
    recover_in(folder, nullptr);

    signals_held held;
    const int slot = free_slot();
    if (slot < 0) {
        fail(EMFILE);
        return false;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = temporary_name(folder, base, slot, attempt);
        if (candidate.size() >= max_path) {
            fail(ENAMETOOLONG);
            return false;
        }
        std::memcpy(pending[slot].path, candidate.c_str(), candidate.size() + 1);
        pending[slot].owner = this;
        pending[slot].used = 1;
        const int fd = create_temporary(candidate, goal);
        if (fd < 0) {
            const int error = errno;
            release_slot(slot);
            if (error == EEXIST) continue;
            fail(error);
            return false;
        }
        fd_ = fd;
        slot_ = slot;
        target_ = goal.path;
        write_path_ = candidate;
        temporary_ = true;
        return true;
    }
    fail(EEXIST);
    return false;
}

bool output_file::open(std::ofstream& file, std::ios::openmode mode) {
    errno = 0;
    file.open(write_path_, std::ios::out | mode);
    if (!file.is_open()) {
        fail(errno != 0 ? errno : EIO);
        return false;
    }
    return true;
}

bool output_file::write(const std::string& data, bool binary) {
    if (fd_ < 0) {
        fail(EBADF);
        return false;
    }
    if (!write_all(fd_, data.data(), data.size(), !binary)) {
        fail(errno != 0 ? errno : EIO);
        return false;
    }
    return true;
}

bool output_file::close_file() {
    if (fd_ < 0) return true;
    const int result = close_fd(fd_);
    fd_ = -1;
    if (result != 0) {
        fail(errno != 0 ? errno : EIO);
        return false;
    }
    return true;
}

bool output_file::commit() { return commit_together({this}) == nullptr; }

output_file* commit_together(std::initializer_list<output_file*> outputs) {
    // The temporaries to move, in order; each was begun and not yet ended.
    std::vector<output_file*> moving;
    for (output_file* output : outputs)
        if (output != nullptr && !output->done_ && output->temporary_) moving.push_back(output);

    // A file written directly is complete once closed, which can fail too
    // (a network file system reports a lost write there).
    for (output_file* output : outputs) {
        if (output == nullptr || output->done_ || !output->direct_) continue;
        if (!output->close_file()) return output;
        output->direct_ = false;
        output->done_ = true;
    }

    // Every byte on the disk before any name changes: the temporary file
    // through the descriptor begin() opened and write() wrote, then closed.
    for (output_file* output : moving) {
        if (!sync_temporary(output->fd_)) {
            output->fail(errno != 0 ? errno : EIO);
            return output;
        }
    }

    signals_held held;
    // The old file under each name but the last, as a second name beside it:
    // what a failed rename after it puts back. none: there was no old file;
    // unprotected: the file system cannot keep one.
    enum class kept { link, none, unprotected };
    std::vector<kept> old(moving.size(), kept::none);
    std::vector<std::string> backup(moving.size());
    auto drop_backups = [&]() {
        for (std::size_t k = 0; k < moving.size(); ++k)
            if (old[k] == kept::link) remove_file(backup[k].c_str());
    };
    for (std::size_t k = 0; k + 1 < moving.size(); ++k) {
        output_file& output = *moving[k];
        const std::string folder = folder_of(output.target_);
        int error = EEXIST;
        for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
            backup[k] = temporary_name(folder, output.target_.substr(folder.size()), output.slot_, 100 + attempt);
            error = link_file(output.target_.c_str(), backup[k].c_str()) ? 0 : errno;
        }
        if (error == 0)
            old[k] = kept::link;
        else if (link_unsupported(error))
            old[k] = kept::unprotected;
        else if (error != ENOENT) {  // ENOENT: no old file to keep
            drop_backups();
            output.fail(error);
            return &output;
        }
    }

    // The journal: before any name changes, each folder of the files holds,
    // on the disk, what is to be moved where and what was kept, so that a
    // run after a crash between two renames can finish or undo them.
    std::vector<std::string> folders;
    for (output_file* output : moving) {
        const std::string folder = folder_of(output->target_);
        bool seen = false;
        for (const std::string& other : folders) seen = seen || other == folder;
        if (!seen) folders.push_back(folder);
    }
    std::vector<std::string> journals;
    auto drop_journals = [&]() {
        for (const std::string& journal : journals) remove_file(journal.c_str());
        journals.clear();
    };
    if (moving.size() > 1) {
        std::vector<journal_entry> entries;
        std::error_code ec;
        const auto absolute = [&ec](const std::string& path) {
            const std::filesystem::path full = std::filesystem::absolute(path, ec);
            return ec ? path : full.string();
        };
        for (std::size_t k = 0; k < moving.size(); ++k) {
            journal_entry entry;
            entry.target = absolute(moving[k]->target_);
            entry.temporary = absolute(moving[k]->write_path_);
            entry.kept = k + 1 == moving.size() ? 'X' : old[k] == kept::link ? 'L' : old[k] == kept::none ? 'N' : 'U';
            if (old[k] == kept::link) entry.backup = absolute(backup[k]);
            entries.push_back(entry);
        }
        const std::string text = journal_text(entries);
        for (const std::string& folder : folders) {
            const std::string journal = journal_path(folder, process_id(), journal_suffix);
            remove_file(journal.c_str());  // one this process left before, were there one
            if (!write_durably(journal, text)) {
                const int error = errno != 0 ? errno : EIO;
                drop_journals();
                drop_backups();
                moving.front()->fail(error);
                return moving.front();
            }
            journals.push_back(journal);
            sync_folder(folder);
        }
    }

    for (std::size_t k = 0; k < moving.size(); ++k) {
        output_file& output = *moving[k];
        if (replace_file(output.write_path_.c_str(), output.target_.c_str())) continue;
        output.fail(errno);
        // The names already moved get back what they held; the journal says
        // first that they are being put back, for a run after a crash here.
        // (A put-back that fails too leaves the old file under its second
        // name, not removed.)
        std::vector<std::string> undo_marks;
        if (k > 0)
            for (const std::string& folder : folders) {
                const std::string mark = journal_path(folder, process_id(), undo_suffix);
                if (write_durably(mark, "undo\n")) undo_marks.push_back(mark);
            }
        for (std::size_t j = 0; j < k; ++j) {
            output_file& moved = *moving[j];
            if (old[j] == kept::link)
                replace_file(backup[j].c_str(), moved.target_.c_str());
            else if (old[j] == kept::none)
                remove_file(moved.target_.c_str());
            old[j] = kept::none;
            moved.release();
        }
        drop_backups();
        drop_journals();
        for (const std::string& mark : undo_marks) remove_file(mark.c_str());
        return &output;
    }

    // The renames on the disk, once for each folder; then the journal, and
    // the old files kept, are no longer needed.
    for (const std::string& folder : folders) sync_folder(folder);
    drop_journals();
    for (std::size_t k = 0; k < moving.size(); ++k) {
        if (old[k] != kept::link) continue;
        // Tried twice; a kept file that still stays is reported, and removed
        // by the next run in its folder.
        if (remove_file(backup[k].c_str()) != 0 && remove_file(backup[k].c_str()) != 0 && errno != ENOENT) {
            moving[k]->leftover_ = backup[k];
            moving[k]->leftover_reason_ = std::strerror(errno);
        }
    }
    for (output_file* output : moving) output->release();
    held.drop_arrived();
    return nullptr;
}

void output_file::discard() {
    if (done_) return;
    close_file();
    if (direct_) {
        direct_ = false;
        done_ = true;
        return;
    }
    if (!temporary_) return;
    signals_held held;
    remove_file(write_path_.c_str());
    release();
}

void discard_pending_outputs() {
    for (pending_slot& slot : pending)
        if (slot.used && slot.owner != nullptr) slot.owner->discard();
}

void install_output_signal_handlers() {
    set_stop_cleanup(discard_pending_outputs);
    install_signal_handlers();
}

std::vector<recovered_commit> recover_folder(const std::string& folder, std::string& error) {
    error.clear();
    std::string with_slash = folder;
    if (!with_slash.empty() && with_slash.back() != '/'
#ifdef _WIN32
        && with_slash.back() != '\\'
#endif
    )
        with_slash += '/';
    std::error_code ec;
    if (!std::filesystem::is_directory(with_slash.empty() ? "." : with_slash, ec)) {
        error = ec ? ec.message() : std::strerror(ENOTDIR);
        return {};
    }
    return recover_in(with_slash, &error);
}
