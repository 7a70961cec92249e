// openEMS's NF2FF result file, read with the HDF5 library:
//   /Mesh/theta, /Mesh/phi       the angles, in radians
//   /nf2ff, attribute Frequency  the frequencies, in Hz
//   /nf2ff/E_theta/FD/f<n>, /nf2ff/E_phi/FD/f<n>
// where each field is either the pair f<n>_real and f<n>_imag, laid out phi
// by theta (as openEMS's nf2ff writes it), or one dataset of complex numbers
// (a compound of two floating-point members, real part first), laid out
// theta by phi (as openEMS's Python interface holds the fields). The order
// of the axes comes from that form alone, never from the counts of theta and
// phi, which may well be equal.
//
// The library is not safe on every file: read_openems reads the file in a
// child process with limits on its memory and time, which sends the samples
// back through a pipe, so that a file the library cannot survive ends only
// that process. Before anything is read, a file is refused that would have
// the library read other files (external storage, virtual datasets, external
// links) or declares a dataset larger than any far field.
#include "convert/hdf5/openems_reader.h"

#include <hdf5.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/constants.h"
#include "base/messages.h"
#include "convert/formats.h"
#include "text/number_text.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define TALVORIN_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TALVORIN_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

// The most samples of one dataset the reader takes: a whole sphere every
// 0.05 degree is 26 million.
constexpr hssize_t max_samples = 64 * 1024 * 1024;

const char* const memory_limit_text = messages::openems_memory_limit;

// Closes an HDF5 object when it goes out of scope.
class handle {
public:
    handle(hid_t id, herr_t (*closer)(hid_t)) : id_(id), close_(closer) {}
    ~handle() {
        if (id_ >= 0) close_(id_);
    }
    handle(const handle&) = delete;
    handle& operator=(const handle&) = delete;
    hid_t get() const { return id_; }
    bool ok() const { return id_ >= 0; }
    // Hands the object on, no longer closed here.
    hid_t release() {
        const hid_t id = id_;
        id_ = -1;
        return id;
    }
    // Closes it now: false when the library reports that it could not.
    bool close() {
        const hid_t id = id_;
        id_ = -1;
        return id < 0 || close_(id) >= 0;
    }

private:
    hid_t id_;
    herr_t (*close_)(hid_t);
};

// A number as a message quotes it: "nan", "inf", "-1e+09". A NaN is "nan"
// whatever its sign.
std::string value_text(double value) {
    if (std::isnan(value)) return "nan";
    return general_text(value);
}

// True when the library's last failure was one of its resources (memory).
herr_t note_resource(unsigned, const H5E_error2_t* error, void* found) {
    if (error->maj_num == H5E_RESOURCE) *static_cast<bool*>(found) = true;
    return 0;
}

bool out_of_resources() {
    bool found = false;
    H5Ewalk2(H5E_DEFAULT, H5E_WALK_DOWNWARD, note_resource, &found);
    return found;
}

// What a failed read says: the memory limit when the library ran out of it.
std::string read_failure(const std::string& otherwise) { return out_of_resources() ? memory_limit_text : otherwise; }

class nf2ff_file {
public:
    explicit nf2ff_file(hid_t file) : file_(file) {}

    // Whether path names an object, each link on the way checked first; a
    // link to another file is refused (wrong_ says so).
    bool exists(const std::string& path) {
        std::size_t pos = 0;
        for (;;) {
            pos = path.find('/', pos + 1);
            const std::string part = path.substr(0, pos);
            if (H5Lexists(file_, part.c_str(), H5P_DEFAULT) <= 0) return false;
            H5L_info_t info;
            if (H5Lget_info(file_, part.c_str(), &info, H5P_DEFAULT) < 0) return false;
            if (info.type != H5L_TYPE_HARD && info.type != H5L_TYPE_SOFT) {
                wrong_ = messages::fill(messages::openems_external_link, {part});
                return false;
            }
            if (pos == std::string::npos) return true;
        }
    }

    // Opens a dataset and checks, before anything is read, that its data
    // is in this file and of a size a far field has; -1 (wrong_ set when
    // the reason is that) when not.
    hid_t open_dataset(const std::string& path, hssize_t& samples) {
        const hid_t dataset = H5Dopen2(file_, path.c_str(), H5P_DEFAULT);
        if (dataset < 0) return -1;
        handle creation(H5Dget_create_plist(dataset), H5Pclose);
        handle space(H5Dget_space(dataset), H5Sclose);
        samples = space.ok() ? H5Sget_simple_extent_npoints(space.get()) : -1;
        if (!creation.ok() || H5Pget_external_count(creation.get()) != 0)
            wrong_ = messages::fill(messages::openems_external_storage, {path});
        else if (H5Pget_layout(creation.get()) == H5D_VIRTUAL)
            wrong_ = messages::fill(messages::openems_virtual_dataset, {path});
        else if (samples > max_samples)
            wrong_ = messages::fill(messages::openems_too_many_samples,
                                    {path, std::to_string(samples), std::to_string(max_samples)});
        if (!wrong_.empty() || samples < 0) {
            H5Dclose(dataset);
            return -1;
        }
        return dataset;
    }

    // The sizes of a dataset's dimensions, those of size 1 left out.
    static std::vector<hsize_t> extent(hid_t dataset) {
        std::vector<hsize_t> dims;
        handle space(H5Dget_space(dataset), H5Sclose);
        if (!space.ok()) return dims;
        const int rank = H5Sget_simple_extent_ndims(space.get());
        if (rank < 0 || rank > H5S_MAX_RANK) return dims;
        hsize_t all[H5S_MAX_RANK] = {};
        if (H5Sget_simple_extent_dims(space.get(), all, nullptr) < 0) return dims;
        for (int i = 0; i < rank; ++i)
            if (all[i] != 1) dims.push_back(all[i]);
        return dims;
    }

    // A whole dataset of numbers of any shape, as doubles, in one read.
    bool read_numbers(const std::string& path, std::vector<double>& values) {
        hssize_t samples = 0;
        handle dataset(open_dataset(path, samples), H5Dclose);
        if (!dataset.ok()) return false;
        values.assign(static_cast<std::size_t>(samples), 0.0);
        return samples == 0 ||
               H5Dread(dataset.get(), H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data()) >= 0;
    }

    bool read_attribute(const char* object, const char* name, std::vector<double>& values) {
        if (H5Aexists_by_name(file_, object, name, H5P_DEFAULT) <= 0) return false;
        handle attribute(H5Aopen_by_name(file_, object, name, H5P_DEFAULT, H5P_DEFAULT), H5Aclose);
        if (!attribute.ok()) return false;
        handle space(H5Aget_space(attribute.get()), H5Sclose);
        const hssize_t count = H5Sget_simple_extent_npoints(space.get());
        if (count < 1 || count > 1000000) return false;
        values.assign(static_cast<std::size_t>(count), 0.0);
        return H5Aread(attribute.get(), H5T_NATIVE_DOUBLE, values.data()) >= 0;
    }

    hid_t id() const { return file_; }
    const std::string& wrong() const { return wrong_; }

private:
    hid_t file_;
    std::string wrong_;
};

// One field component of one frequency, read whole: a complex dataset
// (theta by phi) or a real and an imaginary one (phi by theta).
struct component {
    bool absent = false;  // neither form of the dataset is in the file
    bool theta_outer = false;
    bool read = false;  // the complex dataset's values are in
    std::vector<hsize_t> dims;
    std::vector<field_value> values;
};

// The memory type of a complex dataset: two doubles under the file's
// member names; -1 when the dataset's type is not two numbers.
hid_t complex_memory_type(hid_t dataset) {
    handle type(H5Dget_type(dataset), H5Tclose);
    if (H5Tget_class(type.get()) != H5T_COMPOUND || H5Tget_nmembers(type.get()) != 2) return -1;
    handle memory(H5Tcreate(H5T_COMPOUND, 2 * sizeof(double)), H5Tclose);
    for (unsigned i = 0; i < 2; ++i) {
        const H5T_class_t member = H5Tget_member_class(type.get(), i);
        if (member != H5T_FLOAT && member != H5T_INTEGER) return -1;
        char* name = H5Tget_member_name(type.get(), i);
        if (name == nullptr) return -1;
        const herr_t inserted = H5Tinsert(memory.get(), name, i * sizeof(double), H5T_NATIVE_DOUBLE);
        H5free_memory(name);
        if (inserted < 0) return -1;
    }
    return memory.release();
}

// Reads the component at base; "" when read, else what is wrong (with
// part.absent set when it is not there).
std::string read_component(nf2ff_file& file, const std::string& base, component& part) {
    if (file.exists(base)) {
        hssize_t samples = 0;
        handle dataset(file.open_dataset(base, samples), H5Dclose);
        if (!dataset.ok())
            return file.wrong().empty() ? messages::fill(messages::openems_unreadable, {base}) : file.wrong();
        handle type(complex_memory_type(dataset.get()), H5Tclose);
        if (!type.ok()) return messages::fill(messages::openems_not_complex, {base});
        part.theta_outer = true;
        part.dims = nf2ff_file::extent(dataset.get());
        part.values.assign(static_cast<std::size_t>(samples), field_value());
        static_assert(sizeof(field_value) == 2 * sizeof(double), "a complex number is two doubles");
        // A failed read is reported by the caller, after the sizes.
        part.read =
            samples == 0 || H5Dread(dataset.get(), type.get(), H5S_ALL, H5S_ALL, H5P_DEFAULT, part.values.data()) >= 0;
        return "";
    }
    if (!file.wrong().empty()) return file.wrong();
    const std::string names[2] = {base + "_real", base + "_imag"};
    if (!file.exists(names[0]) || !file.exists(names[1])) {
        if (!file.wrong().empty()) return file.wrong();
        part.absent = true;
        return messages::fill(messages::openems_no_dataset, {base, names[0], names[1]});
    }
    std::vector<hsize_t> dims[2];
    hssize_t samples[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        handle dataset(file.open_dataset(names[k], samples[k]), H5Dclose);
        if (!dataset.ok())
            return file.wrong().empty() ? messages::fill(messages::openems_parts_unreadable, {base}) : file.wrong();
        dims[k] = nf2ff_file::extent(dataset.get());
    }
    if (dims[0] != dims[1] || samples[0] != samples[1]) return messages::fill(messages::openems_parts_differ, {base});
    part.theta_outer = false;
    part.dims = dims[0];
    return "";
}

// The two parts of a real and imaginary pair, read whole into part.values;
// false when the library cannot.
bool read_pair(nf2ff_file& file, const std::string& base, component& part) {
    std::vector<double> real, imag;
    if (!file.read_numbers(base + "_real", real) || !file.read_numbers(base + "_imag", imag) ||
        real.size() != imag.size())
        return false;
    part.values.resize(real.size());
    for (std::size_t i = 0; i < real.size(); ++i) part.values[i] = field_value(real[i], imag[i]);
    return true;
}

// The dimensions the fields must have in the order of their form: the outer
// and the inner count, those of 1 left out.
std::vector<hsize_t> expected_dims(bool theta_outer, hsize_t n_theta, hsize_t n_phi) {
    std::vector<hsize_t> dims;
    for (hsize_t n : theta_outer ? std::vector<hsize_t>{n_theta, n_phi} : std::vector<hsize_t>{n_phi, n_theta})
        if (n != 1) dims.push_back(n);
    return dims;
}

const char* const no_far_field = messages::openems_no_far_field;

// The angles of path, checked to be numbers.
std::string check_angles(const char* path, const std::vector<double>& angles) {
    for (double angle : angles)
        if (!std::isfinite(angle)) return messages::fill(messages::openems_not_an_angle, {path, value_text(angle)});
    return "";
}

std::string read_nf2ff(nf2ff_file& file, const openems_sink& sink) {
    if (!file.exists("/Mesh/theta") || !file.exists("/Mesh/phi") || !file.exists("/nf2ff"))
        return file.wrong().empty() ? no_far_field : file.wrong();
    std::vector<double> theta, phi, frequencies;
    if (!file.read_numbers("/Mesh/theta", theta) || !file.read_numbers("/Mesh/phi", phi)) {
        if (!file.wrong().empty()) return file.wrong();
        return read_failure(messages::openems_mesh_unreadable.text);
    }
    for (const std::string& wrong : {check_angles("/Mesh/theta", theta), check_angles("/Mesh/phi", phi)})
        if (!wrong.empty()) return wrong;
    if (!file.read_attribute("/nf2ff", "Frequency", frequencies)) return messages::openems_no_frequency_attribute.text;
    for (double hz : frequencies)
        if (!std::isfinite(hz) || hz <= 0.0) return messages::fill(messages::openems_not_a_frequency, {value_text(hz)});
    const hsize_t n_theta = theta.size(), n_phi = phi.size();
    // A whole sphere every 0.02 degree is 160 million directions.
    if (n_theta * n_phi > 200000000) return messages::openems_too_many_directions.text;
    for (std::size_t f = 0; f < frequencies.size(); ++f) {
        const std::string index = "f" + std::to_string(f);
        component parts[2];
        static const char* const names[2] = {"/nf2ff/E_theta/FD/", "/nf2ff/E_phi/FD/"};
        for (int k = 0; k < 2; ++k) {
            const std::string wrong = read_component(file, names[k] + index, parts[k]);
            if (!wrong.empty()) return f == 0 && parts[k].absent ? std::string(no_far_field) : wrong;
            if (parts[k].dims != expected_dims(parts[k].theta_outer, n_theta, n_phi)) {
                const std::string order =
                    parts[k].theta_outer ? messages::openems_complex_order.text : messages::openems_parts_order.text;
                const std::string counts = parts[k].theta_outer
                                               ? std::to_string(n_theta) + " by " + std::to_string(n_phi)
                                               : std::to_string(n_phi) + " by " + std::to_string(n_theta);
                return messages::fill(messages::openems_fields_shape, {index, counts, order});
            }
        }
        for (int k = 0; k < 2; ++k) {
            const bool read = parts[k].theta_outer ? parts[k].read : read_pair(file, names[k] + index, parts[k]);
            if (!read || parts[k].values.size() != n_theta * n_phi)
                return read_failure(messages::fill(messages::openems_fields_unreadable, {index}));
        }
        const double mhz = frequencies[f] / 1e6;
        // The samples in the order E_theta is laid out in.
        const bool theta_outer = parts[0].theta_outer;
        const std::size_t outer = theta_outer ? n_theta : n_phi, inner = theta_outer ? n_phi : n_theta;
        for (std::size_t o = 0; o < outer; ++o)
            for (std::size_t i = 0; i < inner; ++i) {
                const std::size_t t = theta_outer ? o : i, p = theta_outer ? i : o;
                const field_value e_theta = parts[0].values[parts[0].theta_outer ? t * n_phi + p : p * n_theta + t];
                const field_value e_phi = parts[1].values[parts[1].theta_outer ? t * n_phi + p : p * n_theta + t];
                if (!std::isfinite(e_theta.real()) || !std::isfinite(e_theta.imag()) || !std::isfinite(e_phi.real()) ||
                    !std::isfinite(e_phi.imag()))
                    return messages::fill(messages::openems_fields_not_numbers, {index});
                sink(mhz, theta[t] * 180.0 / pi, phi[p] * 180.0 / pi, e_theta, e_phi);
            }
    }
    if (frequencies.empty()) return messages::openems_no_frequency.text;
    return "";
}

// Reads the file that open_file opens, and closes it: a close that fails is
// a failure, as the library may otherwise try again at the end.
std::string read_opened(hid_t opened, const openems_sink& sink) {
    handle file(opened, H5Fclose);
    if (!file.ok()) return messages::openems_not_hdf5.text;
    std::string wrong;
    try {
        nf2ff_file nf2ff(file.get());
        wrong = read_nf2ff(nf2ff, sink);
    } catch (const std::bad_alloc&) {
        wrong = memory_limit_text;
    }
    if (!file.close() && wrong.empty()) wrong = messages::openems_not_closed.text;
    return wrong;
}

}  // namespace

std::string read_openems_in_process(const std::string& path, const openems_sink& sink) {
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);  // the library's own error report stays quiet
    return read_opened(H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT), sink);
}

std::string read_openems_image(const void* data, std::size_t size, const openems_sink& sink) {
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
    handle access(H5Pcreate(H5P_FILE_ACCESS), H5Pclose);
    if (!access.ok() || H5Pset_fapl_core(access.get(), 64 * 1024, 0) < 0 ||
        H5Pset_file_image(access.get(), const_cast<void*>(data), size) < 0)
        return messages::openems_not_hdf5.text;
    return read_opened(H5Fopen("in-memory.h5", H5F_ACC_RDONLY, access.get()), sink);
}

#ifdef _WIN32

std::string read_openems(const std::string& path, far_field_collector& collector) {
    return read_openems_in_process(
        path, [&collector](double mhz, double theta, double phi, field_value e_theta, field_value e_phi) {
            collector.add(mhz, theta, phi, e_theta, e_phi);
        });
}

#else

namespace {

// What the child sends: records of eight doubles, each a sample (kind 1:
// MHz, theta, phi, E(theta) and E(phi) as real and imaginary parts), then
// one answer (kind 2, with the length of its text in the second place)
// followed by that text, then the end of the pipe.
constexpr double sample_record = 1.0, answer_record = 2.0;
constexpr std::size_t record_size = 8;
constexpr std::size_t max_answer = 4096;

#ifndef TALVORIN_ADDRESS_SANITIZER
constexpr rlim_t memory_limit = rlim_t(1) << 30;  // bytes of address space
#endif
constexpr rlim_t time_limit = 60;                 // seconds of CPU time

bool write_all(int fd, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Lowers a limit of this process to at most value (never raises it).
void lower_limit(int resource, rlim_t value) {
    struct rlimit limit;
    if (getrlimit(resource, &limit) != 0) return;
    if (limit.rlim_max == RLIM_INFINITY || limit.rlim_max > value) limit.rlim_max = value;
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > limit.rlim_max) limit.rlim_cur = limit.rlim_max;
    setrlimit(resource, &limit);
}

[[noreturn]] void read_in_child(const std::string& path, int fd) {
    // A crash leaves no core file of its memory; the signal is its report.
    lower_limit(RLIMIT_CORE, 0);
#ifndef TALVORIN_ADDRESS_SANITIZER
    // AddressSanitizer's own memory map needs far more address space than
    // the reading does; its builds go without this limit.
    lower_limit(RLIMIT_AS, memory_limit);
#endif
    // The soft limit sends SIGXCPU; the hard one, a second later, SIGKILL.
    lower_limit(RLIMIT_CPU, time_limit + 1);
    {
        struct rlimit limit;
        if (getrlimit(RLIMIT_CPU, &limit) == 0 && limit.rlim_cur > time_limit) {
            limit.rlim_cur = time_limit;
            setrlimit(RLIMIT_CPU, &limit);
        }
    }
    std::vector<double> buffer;
    buffer.reserve(record_size * 1024);
    bool lost = false;
    const auto flush = [&]() {
        if (!buffer.empty() && !write_all(fd, buffer.data(), buffer.size() * sizeof(double))) lost = true;
        buffer.clear();
    };
    std::string answer;
    try {
        answer = read_openems_in_process(
            path, [&](double mhz, double theta, double phi, field_value e_theta, field_value e_phi) {
                const double record[record_size] = {sample_record,  mhz,          theta,       phi, e_theta.real(),
                                                    e_theta.imag(), e_phi.real(), e_phi.imag()};
                buffer.insert(buffer.end(), record, record + record_size);
                if (buffer.size() >= buffer.capacity()) flush();
            });
    } catch (const std::bad_alloc&) {
        answer = memory_limit_text;
    }
    if (answer.size() > max_answer) answer.resize(max_answer);
    const double record[record_size] = {answer_record, static_cast<double>(answer.size()), 0, 0, 0, 0, 0, 0};
    buffer.insert(buffer.end(), record, record + record_size);
    flush();
    if (lost || !write_all(fd, answer.data(), answer.size())) _exit(1);
    // Straight out: the library's exit handlers do not run in this copy of
    // the process, and nothing of the parent's buffers is written twice.
    _exit(0);
}

// Reads what the child sends, in pieces.
class pipe_reader {
public:
    explicit pipe_reader(int fd) : fd_(fd) {}
    // Exactly size bytes into out; false at the end of the pipe or a failure.
    bool read(void* out, std::size_t size) {
        char* bytes = static_cast<char*>(out);
        while (size > 0) {
            if (at_ == got_) {
                const ssize_t n = ::read(fd_, buffer_, sizeof buffer_);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) return false;
                at_ = 0;
                got_ = static_cast<std::size_t>(n);
            }
            const std::size_t take = size < got_ - at_ ? size : got_ - at_;
            std::memcpy(bytes, buffer_ + at_, take);
            at_ += take;
            bytes += take;
            size -= take;
        }
        return true;
    }

private:
    int fd_;
    char buffer_[64 * 1024];
    std::size_t at_ = 0, got_ = 0;
};

std::string library_failure(const std::string& why) { return messages::fill(messages::openems_library_failure, {why}); }

}  // namespace

std::string read_openems(const std::string& path, far_field_collector& collector) {
    int fds[2];
    if (::pipe(fds) != 0) return library_failure(messages::fill(messages::openems_no_pipe, {std::strerror(errno)}));
    const pid_t child = ::fork();
    if (child < 0) {
        const int error = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        return library_failure(messages::fill(messages::openems_no_process, {std::strerror(error)}));
    }
    if (child == 0) {
        ::close(fds[0]);
        read_in_child(path, fds[1]);
    }
    ::close(fds[1]);
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);

    std::string answer;
    bool answered = false, malformed = false;
    {
        auto reader = std::make_unique<pipe_reader>(fds[0]);
        double record[record_size];
        while (reader->read(record, sizeof record)) {
            if (record[0] == sample_record) {
                collector.add(record[1], record[2], record[3], field_value(record[4], record[5]),
                              field_value(record[6], record[7]));
                continue;
            }
            if (record[0] != answer_record || !(record[1] >= 0.0 && record[1] <= double(max_answer))) {
                malformed = true;
                break;
            }
            answer.resize(static_cast<std::size_t>(record[1]));
            char extra = 0;
            answered = reader->read(&answer[0], answer.size()) && !reader->read(&extra, 1);
            malformed = !answered;
            break;
        }
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        if (sig == SIGXCPU) return library_failure(messages::openems_cpu_limit.text);
        const char* name = strsignal(sig);
        return library_failure(
            messages::fill(messages::openems_ended_by_signal,
                           {std::to_string(sig) + (name != nullptr ? std::string(", ") + name : std::string())}));
    }
    if (malformed || !answered || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return library_failure(messages::openems_no_answer.text);
    return answer;
}

#endif
