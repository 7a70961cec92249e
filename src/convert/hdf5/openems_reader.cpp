// openEMS's NF2FF result file, read with the HDF5 library:
//   /Mesh/theta, /Mesh/phi       the angles, in radians
//   /nf2ff, attribute Frequency  the frequencies, in Hz
//   /nf2ff/E_theta/FD/f<n>, /nf2ff/E_phi/FD/f<n>
// where each field is either one dataset of complex numbers (a compound of
// two floating-point members, real part first) or the pair f<n>_real and
// f<n>_imag, laid out phi by theta (as openEMS writes it) or theta by phi.
#include <hdf5.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/messages.h"
#include "convert/formats.h"

namespace {

constexpr double pi = 3.14159265358979323846;

// Closes an HDF5 object when it goes out of scope.
class handle {
public:
    handle(hid_t id, herr_t (*close)(hid_t)) : id_(id), close_(close) {}
    ~handle() {
        if (id_ >= 0) close_(id_);
    }
    handle(const handle&) = delete;
    handle& operator=(const handle&) = delete;
    hid_t get() const { return id_; }
    bool ok() const { return id_ >= 0; }

private:
    hid_t id_;
    herr_t (*close_)(hid_t);
};

bool exists(hid_t file, const std::string& path) {
    // Each link on the way must exist before the next is asked for.
    std::size_t pos = 0;
    while ((pos = path.find('/', pos + 1)) != std::string::npos)
        if (H5Lexists(file, path.substr(0, pos).c_str(), H5P_DEFAULT) <= 0) return false;
    return H5Lexists(file, path.c_str(), H5P_DEFAULT) > 0;
}

// The sizes of a dataset's dimensions, those of size 1 left out.
std::vector<hsize_t> extent(hid_t dataset) {
    handle space(H5Dget_space(dataset), H5Sclose);
    std::vector<hsize_t> dims;
    if (!space.ok()) return dims;
    const int rank = H5Sget_simple_extent_ndims(space.get());
    if (rank < 0 || rank > 8) return dims;
    hsize_t all[8] = {};
    H5Sget_simple_extent_dims(space.get(), all, nullptr);
    for (int i = 0; i < rank; ++i)
        if (all[i] != 1) dims.push_back(all[i]);
    return dims;
}

// A whole one-dimensional dataset of numbers, as doubles.
bool read_vector(hid_t file, const std::string& path, std::vector<double>& values) {
    handle dataset(H5Dopen2(file, path.c_str(), H5P_DEFAULT), H5Dclose);
    if (!dataset.ok()) return false;
    const std::vector<hsize_t> dims = extent(dataset.get());
    if (dims.size() > 1 || (dims.size() == 1 && dims[0] > 1000000)) return false;
    values.assign(dims.empty() ? 1 : static_cast<std::size_t>(dims[0]), 0.0);
    return H5Dread(dataset.get(), H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data()) >= 0;
}

bool read_attribute(hid_t file, const char* object, const char* name, std::vector<double>& values) {
    if (H5Aexists_by_name(file, object, name, H5P_DEFAULT) <= 0) return false;
    handle attribute(H5Aopen_by_name(file, object, name, H5P_DEFAULT, H5P_DEFAULT), H5Aclose);
    if (!attribute.ok()) return false;
    handle space(H5Aget_space(attribute.get()), H5Sclose);
    const hssize_t count = H5Sget_simple_extent_npoints(space.get());
    if (count < 1 || count > 1000000) return false;
    values.assign(static_cast<std::size_t>(count), 0.0);
    return H5Aread(attribute.get(), H5T_NATIVE_DOUBLE, values.data()) >= 0;
}

// One field component of one frequency: a complex dataset or a real and an
// imaginary one, read one row of the outer dimension at a time.
class component {
public:
    // "" when it opens, else what is missing.
    std::string open(hid_t file, const std::string& base) {
        if (exists(file, base)) {
            parts_[0] = H5Dopen2(file, base.c_str(), H5P_DEFAULT);
            handle type(H5Dget_type(parts_[0]), H5Tclose);
            if (H5Tget_class(type.get()) != H5T_COMPOUND || H5Tget_nmembers(type.get()) != 2)
                return messages::fill(messages::openems_not_complex, {base});
            // Memory type: two doubles under the file's member names.
            complex_type_ = H5Tcreate(H5T_COMPOUND, 2 * sizeof(double));
            for (unsigned i = 0; i < 2; ++i) {
                char* name = H5Tget_member_name(type.get(), i);
                if (name == nullptr) return messages::fill(messages::openems_not_complex, {base});
                const H5T_class_t member = H5Tget_member_class(type.get(), i);
                if (member != H5T_FLOAT && member != H5T_INTEGER) {
                    H5free_memory(name);
                    return messages::fill(messages::openems_not_complex, {base});
                }
                H5Tinsert(complex_type_, name, i * sizeof(double), H5T_NATIVE_DOUBLE);
                H5free_memory(name);
            }
            complex_ = true;
        } else if (exists(file, base + "_real") && exists(file, base + "_imag")) {
            parts_[0] = H5Dopen2(file, (base + "_real").c_str(), H5P_DEFAULT);
            parts_[1] = H5Dopen2(file, (base + "_imag").c_str(), H5P_DEFAULT);
            if (parts_[0] < 0 || parts_[1] < 0) return messages::fill(messages::openems_parts_unreadable, {base});
            if (extent(parts_[0]) != extent(parts_[1])) return messages::fill(messages::openems_parts_differ, {base});
        } else {
            return messages::fill(messages::openems_no_dataset, {base, base, base});
        }
        if (parts_[0] < 0) return messages::fill(messages::openems_unreadable, {base});
        dims_ = extent(parts_[0]);
        return "";
    }
    ~component() {
        for (hid_t part : parts_)
            if (part >= 0) H5Dclose(part);
        if (complex_type_ >= 0) H5Tclose(complex_type_);
    }
    const std::vector<hsize_t>& dims() const { return dims_; }
    // Row `row` of the outer dimension into values (inner size complex numbers).
    bool read_row(hsize_t row, std::vector<field_value>& values) {
        const hsize_t inner = dims_.size() == 2 ? dims_[1] : dims_[0];
        values.assign(static_cast<std::size_t>(inner), field_value());
        if (complex_) return read_part(parts_[0], complex_type_, row, inner, values.data());
        std::vector<double> real(static_cast<std::size_t>(inner)), imag(static_cast<std::size_t>(inner));
        if (!read_part(parts_[0], H5T_NATIVE_DOUBLE, row, inner, real.data()) ||
            !read_part(parts_[1], H5T_NATIVE_DOUBLE, row, inner, imag.data()))
            return false;
        for (std::size_t i = 0; i < values.size(); ++i) values[i] = field_value(real[i], imag[i]);
        return true;
    }

private:
    bool read_part(hid_t dataset, hid_t type, hsize_t row, hsize_t inner, void* out) {
        handle file_space(H5Dget_space(dataset), H5Sclose);
        const int rank = H5Sget_simple_extent_ndims(file_space.get());
        if (rank < 1 || rank > 8) return false;
        hsize_t all[8] = {}, start[8] = {}, count[8] = {};
        H5Sget_simple_extent_dims(file_space.get(), all, nullptr);
        // The first dimension of more than one element is the outer one
        // (when there are two), the next the inner one.
        int seen = 0;
        for (int i = 0; i < rank; ++i) {
            count[i] = 1;
            if (all[i] == 1) continue;
            if (dims_.size() == 2 && seen == 0) {
                start[i] = row;
            } else {
                count[i] = all[i];
            }
            ++seen;
        }
        if (H5Sselect_hyperslab(file_space.get(), H5S_SELECT_SET, start, nullptr, count, nullptr) < 0) return false;
        const hsize_t memory_size[1] = {inner};
        handle memory_space(H5Screate_simple(1, memory_size, nullptr), H5Sclose);
        return H5Dread(dataset, type, memory_space.get(), file_space.get(), H5P_DEFAULT, out) >= 0;
    }

    hid_t parts_[2] = {-1, -1};
    hid_t complex_type_ = -1;
    bool complex_ = false;
    std::vector<hsize_t> dims_;
};

}  // namespace

bool openems_supported() { return true; }

std::string read_openems(const std::string& path, far_field_collector& collector) {
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);  // the library's own error report stays quiet
    handle file(H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT), H5Fclose);
    if (!file.ok()) return messages::openems_not_hdf5.text;
    std::vector<double> theta, phi, frequencies;
    if (!exists(file.get(), "/Mesh/theta") || !exists(file.get(), "/Mesh/phi") || !exists(file.get(), "/nf2ff"))
        return messages::openems_no_far_field.text;
    if (!read_vector(file.get(), "/Mesh/theta", theta) || !read_vector(file.get(), "/Mesh/phi", phi))
        return messages::openems_mesh_unreadable.text;
    if (!read_attribute(file.get(), "/nf2ff", "Frequency", frequencies))
        return messages::openems_no_frequency_attribute.text;
    const hsize_t n_theta = theta.size(), n_phi = phi.size();
    // A whole sphere every 0.02 degree is 160 million directions.
    if (n_theta * n_phi > 200000000) return messages::openems_too_many_directions.text;
    for (std::size_t f = 0; f < frequencies.size(); ++f) {
        const std::string index = "f" + std::to_string(f);
        component parts[2];
        static const char* const names[2] = {"/nf2ff/E_theta/FD/", "/nf2ff/E_phi/FD/"};
        for (int k = 0; k < 2; ++k) {
            const std::string missing = parts[k].open(file.get(), names[k] + index);
            if (!missing.empty())
                return f == 0 && missing.rfind("no ", 0) == 0 ? std::string(messages::openems_no_far_field) : missing;
        }
        const std::vector<hsize_t>& dims = parts[0].dims();
        if (parts[1].dims() != dims) return messages::fill(messages::openems_fields_differ, {index});
        // openEMS writes phi by theta; a file of theta by phi is read too.
        bool phi_outer = true;
        if (dims.size() == 2 && dims[0] == n_phi && dims[1] == n_theta) {
            phi_outer = true;
        } else if (dims.size() == 2 && dims[0] == n_theta && dims[1] == n_phi) {
            phi_outer = false;
        } else if (dims.size() == 1 && (n_theta == 1 || n_phi == 1) && dims[0] == n_theta * n_phi) {
            phi_outer = n_phi == 1;  // one row: one phi of all theta, or one theta of all phi
        } else if (dims.empty() && n_theta * n_phi == 1) {
            phi_outer = true;
        } else {
            return messages::fill(messages::openems_fields_shape,
                                  {index, std::to_string(n_phi), std::to_string(n_theta), std::to_string(n_theta),
                                   std::to_string(n_phi)});
        }
        const double mhz = frequencies[f] / 1e6;
        const hsize_t outer = dims.size() == 2 ? dims[0] : 1;
        std::vector<field_value> e_theta, e_phi;
        for (hsize_t row = 0; row < outer; ++row) {
            if (!parts[0].read_row(row, e_theta) || !parts[1].read_row(row, e_phi))
                return messages::fill(messages::openems_fields_unreadable, {index});
            for (std::size_t i = 0; i < e_theta.size(); ++i) {
                std::size_t t = 0, p = 0;
                if (dims.size() == 2) {
                    t = phi_outer ? i : static_cast<std::size_t>(row);
                    p = phi_outer ? static_cast<std::size_t>(row) : i;
                } else {
                    t = n_theta == 1 ? 0 : i;
                    p = n_theta == 1 ? i : 0;
                }
                if (!std::isfinite(e_theta[i].real()) || !std::isfinite(e_theta[i].imag()) ||
                    !std::isfinite(e_phi[i].real()) || !std::isfinite(e_phi[i].imag()))
                    return messages::fill(messages::openems_fields_not_numbers, {index});
                collector.add(mhz, theta[t] * 180.0 / pi, phi[p] * 180.0 / pi, e_theta[i], e_phi[i]);
            }
        }
    }
    if (frequencies.empty()) return messages::openems_no_frequency.text;
    return "";
}
