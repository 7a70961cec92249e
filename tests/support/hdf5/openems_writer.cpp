// openEMS's NF2FF result file of the analytic feed, written with the HDF5
// library in the layout openEMS's nf2ff writes (single-precision angles in
// radians, /nf2ff's Frequency attribute, f0_real and f0_imag phi by theta),
// or with complex compound datasets theta by phi.
#include <hdf5.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "support/feed_files.h"

namespace {

constexpr double pi = 3.14159265358979323846;

hid_t group(hid_t file, const char* path) { return H5Gcreate2(file, path, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT); }

void write_floats(hid_t where, const char* name, const std::vector<float>& values) {
    const hsize_t dims[1] = {values.size()};
    const hid_t space = H5Screate_simple(1, dims, nullptr);
    const hid_t set = H5Dcreate2(where, name, H5T_IEEE_F32LE, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
    H5Dwrite(set, H5T_NATIVE_FLOAT, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data());
    H5Dclose(set);
    H5Sclose(space);
}

void write_doubles(hid_t where, const std::string& name, const std::vector<double>& values, hsize_t rows,
                   hsize_t columns) {
    const hsize_t dims[2] = {rows, columns};
    const hid_t space = H5Screate_simple(2, dims, nullptr);
    const hid_t set = H5Dcreate2(where, name.c_str(), H5T_IEEE_F64LE, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
    H5Dwrite(set, H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data());
    H5Dclose(set);
    H5Sclose(space);
}

void write_complex(hid_t where, const std::string& name, const std::vector<std::complex<double>>& values, hsize_t rows,
                   hsize_t columns) {
    const hid_t type = H5Tcreate(H5T_COMPOUND, 2 * sizeof(double));
    H5Tinsert(type, "r", 0, H5T_NATIVE_DOUBLE);
    H5Tinsert(type, "i", sizeof(double), H5T_NATIVE_DOUBLE);
    const hsize_t dims[2] = {rows, columns};
    const hid_t space = H5Screate_simple(2, dims, nullptr);
    const hid_t set = H5Dcreate2(where, name.c_str(), type, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
    H5Dwrite(set, type, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data());
    H5Dclose(set);
    H5Sclose(space);
    H5Tclose(type);
}

}  // namespace

bool write_openems_file(const analytic_feed& feed, const std::string& path, bool complex_layout) {
    const int n_theta = static_cast<int>(std::lround(180.0 / feed.step_deg)) + 1;
    const int n_phi = static_cast<int>(std::lround(360.0 / feed.step_deg));
    std::vector<float> theta, phi;
    for (int t = 0; t < n_theta; ++t) theta.push_back(static_cast<float>(t * feed.step_deg * pi / 180.0));
    for (int p = 0; p < n_phi; ++p) phi.push_back(static_cast<float>(p * feed.step_deg * pi / 180.0));
    const hid_t file = H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
    if (file < 0) return false;
    const hid_t mesh = group(file, "/Mesh");
    write_floats(mesh, "theta", theta);
    write_floats(mesh, "phi", phi);
    write_floats(mesh, "r", {1.0f});
    H5Gclose(mesh);
    const hid_t nf2ff = group(file, "/nf2ff");
    {
        const float frequency = static_cast<float>(feed.frequency_mhz * 1e6);
        const hsize_t one[1] = {1};
        const hid_t space = H5Screate_simple(1, one, nullptr);
        const hid_t attribute = H5Acreate2(nf2ff, "Frequency", H5T_IEEE_F32LE, space, H5P_DEFAULT, H5P_DEFAULT);
        H5Awrite(attribute, H5T_NATIVE_FLOAT, &frequency);
        H5Aclose(attribute);
        H5Sclose(space);
    }
    for (int k = 0; k < 2; ++k) {
        const hid_t component = group(file, k == 0 ? "/nf2ff/E_theta" : "/nf2ff/E_phi");
        const hid_t fd = group(component, "FD");
        std::vector<std::complex<double>> values;
        // phi by theta (openEMS), or theta by phi.
        const int outer = complex_layout ? n_theta : n_phi, inner = complex_layout ? n_phi : n_theta;
        for (int o = 0; o < outer; ++o)
            for (int i = 0; i < inner; ++i) {
                const int t = complex_layout ? o : i, p = complex_layout ? i : o;
                std::complex<double> e_theta, e_phi;
                feed.field(static_cast<double>(theta[static_cast<std::size_t>(t)]) * 180.0 / pi,
                           static_cast<double>(phi[static_cast<std::size_t>(p)]) * 180.0 / pi, e_theta, e_phi);
                values.push_back(k == 0 ? e_theta : e_phi);
            }
        if (complex_layout) {
            write_complex(fd, "f0", values, static_cast<hsize_t>(outer), static_cast<hsize_t>(inner));
        } else {
            std::vector<double> real, imag;
            for (const auto& value : values) {
                real.push_back(value.real());
                imag.push_back(value.imag());
            }
            write_doubles(fd, "f0_real", real, static_cast<hsize_t>(outer), static_cast<hsize_t>(inner));
            write_doubles(fd, "f0_imag", imag, static_cast<hsize_t>(outer), static_cast<hsize_t>(inner));
        }
        H5Gclose(fd);
        H5Gclose(component);
    }
    H5Gclose(nf2ff);
    H5Fclose(file);
    return true;
}

bool write_hdf5_without_far_field(const std::string& path) {
    const hid_t file = H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
    if (file < 0) return false;
    const hid_t mesh = group(file, "/Mesh");
    write_floats(mesh, "x", {0.0f, 1.0f});
    H5Gclose(mesh);
    H5Fclose(file);
    return true;
}

namespace {

std::vector<hsize_t> sizes(const std::vector<unsigned long long>& shape) {
    return std::vector<hsize_t>(shape.begin(), shape.end());
}

// A dataset of doubles of the given shape, written from values unless
// values is empty (then chunked and left at its fill value, zero).
void write_dataset(hid_t where, const std::string& name, hid_t file_type, hid_t memory_type,
                   const std::vector<hsize_t>& dims, const void* values, hid_t creation = H5P_DEFAULT) {
    const hid_t space = H5Screate_simple(static_cast<int>(dims.size()), dims.data(), nullptr);
    hid_t plist = creation;
    if (values == nullptr && creation == H5P_DEFAULT) {
        plist = H5Pcreate(H5P_DATASET_CREATE);
        std::vector<hsize_t> chunk(dims.size(), 1);
        chunk.back() = dims.back() < 4096 ? dims.back() : 4096;
        H5Pset_chunk(plist, static_cast<int>(chunk.size()), chunk.data());
    }
    const hid_t set = H5Dcreate2(where, name.c_str(), file_type, space, H5P_DEFAULT, plist, H5P_DEFAULT);
    if (values != nullptr) H5Dwrite(set, memory_type, H5S_ALL, H5S_ALL, H5P_DEFAULT, values);
    if (plist != creation) H5Pclose(plist);
    H5Dclose(set);
    H5Sclose(space);
}

}  // namespace

std::string nf2ff_image(const nf2ff_recipe& r) {
    const hid_t access = H5Pcreate(H5P_FILE_ACCESS);
    H5Pset_fapl_core(access, 1 << 20, 0);
    const hid_t file = H5Fcreate("nf2ff-recipe.h5", H5F_ACC_TRUNC, H5P_DEFAULT, access);
    H5Pclose(access);
    if (file < 0) return "";
    std::vector<double> theta, phi;
    for (double t : r.theta_deg) theta.push_back(t * pi / 180.0);
    for (double p : r.phi_deg) phi.push_back(p * pi / 180.0);
    const hid_t mesh = group(file, "/Mesh");
    const std::vector<hsize_t> theta_dims =
        r.theta_shape.empty() ? std::vector<hsize_t>{theta.size()} : sizes(r.theta_shape);
    if (!r.theta_external.empty()) {
        const hid_t plist = H5Pcreate(H5P_DATASET_CREATE);
        H5Pset_external(plist, r.theta_external.c_str(), 0, static_cast<hsize_t>(theta.size() * sizeof(double)));
        write_dataset(mesh, "theta", H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, theta_dims, theta.data(), plist);
        H5Pclose(plist);
    } else if (!r.theta_virtual.empty()) {
        const hid_t plist = H5Pcreate(H5P_DATASET_CREATE);
        const hid_t space = H5Screate_simple(static_cast<int>(theta_dims.size()), theta_dims.data(), nullptr);
        H5Pset_virtual(plist, space, r.theta_virtual.c_str(), "/theta", space);
        write_dataset(mesh, "theta", H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, theta_dims, nullptr, plist);
        H5Sclose(space);
        H5Pclose(plist);
    } else if (r.theta_declared > 0) {
        write_dataset(mesh, "theta", H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, {r.theta_declared}, nullptr);
    } else {
        write_dataset(mesh, "theta", H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, theta_dims, theta.data());
    }
    write_dataset(mesh, "phi", H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, {phi.size()}, phi.data());
    H5Gclose(mesh);
    if (!r.nf2ff_linked.empty()) {
        H5Lcreate_external(r.nf2ff_linked.c_str(), "/nf2ff", file, "/nf2ff", H5P_DEFAULT, H5P_DEFAULT);
    } else {
        const hid_t nf2ff = group(file, "/nf2ff");
        const hsize_t count[1] = {r.frequencies_hz.size()};
        const hid_t space = H5Screate_simple(1, count, nullptr);
        const hid_t attribute = H5Acreate2(nf2ff, "Frequency", H5T_IEEE_F64LE, space, H5P_DEFAULT, H5P_DEFAULT);
        H5Awrite(attribute, H5T_NATIVE_DOUBLE, r.frequencies_hz.data());
        H5Aclose(attribute);
        H5Sclose(space);
        const std::size_t n_theta = r.theta_deg.size(), n_phi = r.phi_deg.size();
        const std::vector<hsize_t> dims = !r.field_shape.empty() ? sizes(r.field_shape)
                                          : r.theta_by_phi       ? std::vector<hsize_t>{n_theta, n_phi}
                                                                 : std::vector<hsize_t>{n_phi, n_theta};
        const hid_t complex_type = H5Tcreate(H5T_COMPOUND, 2 * sizeof(double));
        H5Tinsert(complex_type, "r", 0, H5T_NATIVE_DOUBLE);
        H5Tinsert(complex_type, "i", sizeof(double), H5T_NATIVE_DOUBLE);
        for (int k = 0; k < 2; ++k) {
            const hid_t component = group(file, k == 0 ? "/nf2ff/E_theta" : "/nf2ff/E_phi");
            const hid_t fd = group(component, "FD");
            std::vector<std::complex<double>> values;
            const std::size_t outer = r.theta_by_phi ? n_theta : n_phi, inner = r.theta_by_phi ? n_phi : n_theta;
            if (!r.fields_unwritten)
                for (std::size_t o = 0; o < outer; ++o)
                    for (std::size_t i = 0; i < inner; ++i) {
                        const std::size_t t = r.theta_by_phi ? o : i, p = r.theta_by_phi ? i : o;
                        std::complex<double> e_theta, e_phi;
                        r.feed.field(r.theta_deg[t], r.phi_deg[p], e_theta, e_phi);
                        values.push_back(k == 0 ? e_theta : e_phi);
                    }
            if (r.complex_fields) {
                write_dataset(fd, "f0", complex_type, complex_type, dims, r.fields_unwritten ? nullptr : values.data());
            } else {
                std::vector<double> real, imag;
                for (const auto& value : values) {
                    real.push_back(value.real());
                    imag.push_back(value.imag());
                }
                write_dataset(fd, "f0_real", H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, dims,
                              r.fields_unwritten ? nullptr : real.data());
                write_dataset(fd, "f0_imag", H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, dims,
                              r.fields_unwritten ? nullptr : imag.data());
            }
            H5Gclose(fd);
            H5Gclose(component);
        }
        H5Tclose(complex_type);
        H5Gclose(nf2ff);
    }
    H5Fflush(file, H5F_SCOPE_GLOBAL);
    std::string image;
    const ssize_t size = H5Fget_file_image(file, nullptr, 0);
    if (size > 0) {
        image.resize(static_cast<std::size_t>(size));
        H5Fget_file_image(file, &image[0], image.size());
    }
    H5Fclose(file);
    return image;
}
